#include "shell/desktop/alert_presenter.h"

#include "platform/kit/translator.h"
#include "platform/os/alert.h"
#include "uikit/windows/tip_dialog.h"

namespace mivo {
namespace {

struct Alert {
    std::wstring caption;
    std::wstring text;
};

MessageResult ShowAlertDialog(const Message& message) {
    if (const auto* alert = message.PayloadAs<Alert>()) {
        AlertPresenter::Show(alert->caption, alert->text);
    }
    return 0;
}

} // namespace

AlertPresenter::AlertPresenter() : window_(ShowAlertDialog) {
    os::SetAlertHandler([window = window_.Handle()](const std::wstring& caption, const std::wstring& text) {
        PostMessage(window, {.id = WM_USER, .payload = Alert{caption, text}});
    });
}

void AlertPresenter::Show(const std::wstring& caption, const std::wstring& text) {
    SOUI::SMyDlgTipChina(SOUI::Translate(caption), SOUI::Translate(L"确定"), {})
        .AddLine(SOUI::Translate(text))
        .DoModalAuto();
}

AlertPresenter::~AlertPresenter() {
    os::SetAlertHandler({});
}

} // namespace mivo
