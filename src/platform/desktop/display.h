#pragma once

namespace mivo::desktop {

/// Picks the window system before the application object is made: X11 where it answers, because hot keys and placing
/// windows need it, else Wayland. A choice that the user made in QT_QPA_PLATFORM stands. False when there is no
/// display, where Qt would abort the process.
bool ChooseDisplay();

} // namespace mivo::desktop
