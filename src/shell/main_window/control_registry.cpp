#include "shell/main_window/control_registry.h"

#include "features/meters/ctrl_audio.h"
#include "platform/kit/application.h"
#include "shell/desktop/shell_notify_icon.h"
#include "uikit/controls/extended_controls.h"
#include "uikit/windows/ctrl_part.h"

namespace mivo {

void RegisterControls(SOUI::SApplication& application) {
    SOUI::RegisterExtendedControls(application);
    application.RegisterWindow<SOUI::SCtrlPart>("part");
    application.RegisterWindow<SOUI::SCaptionEx>("captionex");
    application.RegisterWindow<SCtrlAudio>(SCtrlAudio::kClassName);
    application.RegisterWindow<SOUI::SShellNotifyIcon>("shellnotifyicon");
}

} // namespace mivo
