#pragma once

namespace mivo {

namespace SOUI {
class SApplication;
}

/// Makes the program's own controls elements of its layouts.
void RegisterControls(SOUI::SApplication& application);

} // namespace mivo
