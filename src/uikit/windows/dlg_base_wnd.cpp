#include "uikit/windows/dlg_base_wnd.h"

#include "foundation/tasks/main_thread_dispatcher.h"

namespace mivo::SOUI {

Handled SDlgBaseWnd::ProcessMessage(const Message& message) {
    if (message.id == UM_MAIN_THREAD_TASK) {
        return OnMainThreadTask(message);
    }
    if (message.id == WM_INITDIALOG) {
        CMainThreadDispatcher::Instance().FlushPending();
    }
    return SHostServices::ProcessMessage(message);
}

Handled SDlgBaseWnd::OnMainThreadTask(const Message& message) {
    CMainThreadDispatcher::Instance().OnMessage(GetHwnd(), message);
    return 0;
}

} // namespace mivo::SOUI
