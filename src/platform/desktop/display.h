#pragma once

namespace mivo::desktop {

/// Call it before the application object is made, which prefers X11: where no X server answers, this has it use
/// Wayland. A choice that the user made in QT_QPA_PLATFORM stands. False when there is no
/// display, where Qt would abort the process.
bool ChooseDisplay();

} // namespace mivo::desktop
