#include "shell/desktop/alert_presenter.h"

#include "platform/kit/translator.h"
#include "uikit/windows/tip_dialog.h"

namespace mivo {
namespace {

MessageResult ShowAlertDialog(const Message& message) {
    if (const auto* alert = message.PayloadAs<os::Alert>()) {
        AlertPresenter::Show(*alert);
    }
    return 0;
}

} // namespace

AlertPresenter::AlertPresenter() : window_(ShowAlertDialog) {
    // Kept alerts come at once, from the time before there was a display; the loop shows them when it runs.
    os::SetAlertHandler([window = window_.Handle()](const os::Alert& alert) {
        PostMessage(window, {.id = WM_USER, .payload = alert});
    });
}

void AlertPresenter::Show(const os::Alert& alert) {
    SOUI::SMyDlgTipChina dialog(SOUI::Translate(alert.caption), SOUI::Translate(L"确定"),
                                alert.cancelButton ? SOUI::Translate(L"取消") : std::wstring());
    dialog.AddLine(SOUI::Translate(alert.text));
    const WindowHandle owner{alert.owner};
    IsWindow(owner) ? dialog.DoModal(owner) : dialog.DoModalAuto();
}

AlertPresenter::~AlertPresenter() {
    os::SetAlertHandler({});
}

} // namespace mivo
