#include "online/pages/dlg_invite_comment.h"

#include <QTimer>

#include "features/settings/file_output_argument.h"
#include "foundation/ui/text_fitting.h"
#include "foundation/ui/window_helpers.h"
#include "resources/control_names.h"
#include "resources/resource_index.h"

namespace mivo {
namespace {

/// The room that the layout has for the text.
constexpr int kTextWidth = 195;
constexpr QPoint kGapToOwnerCorner{22, 50};

std::unique_ptr<SDlgInviteComment> instance;
bool neverAgain = false;

} // namespace

SDlgInviteComment* SDlgInviteComment::GetInstance() {
    if (!instance && !neverAgain) {
        instance = std::make_unique<SDlgInviteComment>();
    }
    return neverAgain ? nullptr : instance.get();
}

SDlgInviteComment::SDlgInviteComment() : SDlgBaseWnd(ResourceIndex::LAYOUTGLOBAL::XML_DLG_INVITE_COMMENT) {
    BindCommand(ControlName::btn_close, [this] {
        neverAgain = true;
        DestroyWindow();
    });
}

void SDlgInviteComment::SetTexts(std::wstring first, std::wstring second) {
    firstText_ = std::move(first);
    secondText_ = std::move(second);
}

void SDlgInviteComment::FollowWindow(WindowHandle owner) {
    ownerHook_.Unhook();
    ownerHook_.Hook(owner, {}, [this](WindowHandle window, const Message& message) {
        if (message.id == WM_WINDOWPOSCHANGED) {
            MoveToCornerOf(window);
        }
        return kHookPass;
    });
}

void SDlgInviteComment::MoveToCornerOf(WindowHandle owner) {
    if (const SHostWnd* host = FromHandle(owner)) {
        QRect place = GetWindowRect();
        place.moveBottomRight(host->GetWindowRect().bottomRight() - kGapToOwnerCorner);
        MoveWindow(place.topLeft());
    }
}

Handled SDlgInviteComment::ProcessMessage(const Message& message) {
    if (message.id == WM_INITDIALOG) {
        OnInitDialog();
        return 1;
    }
    if (message.id == WM_DESTROY && instance.get() == this) {
        ownerHook_.Unhook();
        // The timer's function holds the object until the handlers that are running have returned.
        QTimer::singleShot(0, [last = std::shared_ptr(std::move(instance))] {});
    }
    return SDlgBaseWnd::ProcessMessage(message);
}

void SDlgInviteComment::OnInitDialog() {
    SetWindowText(kProductName);
    SOUI::SWindow* text = FindChildByName(ControlName::txt_tip1);
    const int excess = std::max(MeasureWindowText(text, secondText_).width() - kTextWidth, 0);
    MoveWindow(GetWindowRect().adjusted(-excess, 0, 0, 0));
    text->SetWindowText(secondText_);
    ForceForegroundWindow(GetHwnd());
}

} // namespace mivo
