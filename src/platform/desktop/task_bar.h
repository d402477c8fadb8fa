#pragma once

class QWidget;

namespace mivo::desktop {

/// From now on the top-level window has no button on the task bar and is left out when the user switches windows.
void KeepOffTaskBar(QWidget& window);

} // namespace mivo::desktop
