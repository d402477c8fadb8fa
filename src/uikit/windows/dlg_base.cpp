#include "uikit/windows/dlg_base.h"

#include <string>

#include "platform/kit/application.h"
#include "resources/control_names.h"
#include "resources/resource_index.h"

namespace mivo::SOUI {
namespace {

constexpr TimerId kMaskFollowTimer = 2022072717;
constexpr std::chrono::milliseconds kMaskFollowInterval{500};
/// The border that our windows keep for their shadow, and that the mask's layout leaves free.
constexpr int kShadowWidth = 7;

ShadowInfo AskShadowInfo(const SHostWnd& owner) {
    ShadowInfo info;
    SendMessage(owner.GetHwnd(), {.id = UM_GET_SHADOW_INFO, .payload = &info});
    return info;
}

QRect GetShadowRect(const SHostWnd& owner, const ShadowInfo& info) {
    if (info.hasShadow) {
        return owner.GetWindowRect() + info.shadow;
    }
    const bool holdsItsShadow = owner.IsTranslucent() && !owner.IsZoomed();
    return owner.GetWindowRect() + (QMargins() + (holdsItsShadow || info.answered ? 0 : kShadowWidth));
}

} // namespace

int SDlgBase::DoModal(WindowHandle owner) {
    CMgrModalDlg& stack = CMgrModalDlg::GetInstance();
    SHostWnd* const covered = FromHandle(owner);
    const bool ownerWasEnabled = covered && covered->IsWindowEnabled(); // Not under an earlier dialog.
    const bool ownerHadFocus = covered && covered->IsForegroundWindow();
    stack.PushDlg(this);
    if (covered && wantsMask_) {
        ShowMask(*covered);
    }

    modal_ = true;
    const int code = SHostDialog::DoModal(HasMask() ? mask_->GetHwnd() : owner);
    modal_ = false;
    stack.PopDlg(this); // EndDialog hasn't, if the window couldn't be made or the application quit.

    const bool wasMasked = std::exchange(mask_, nullptr) != nullptr;
    if (SHostWnd* ownerHost = FromHandle(owner); ownerHost && wasMasked && ownerWasEnabled) {
        ownerHost->EnableWindow(true);
        // It comes to the front, and asks for the focus only if it had it.
        ownerHadFocus ? ownerHost->SetForegroundWindow() : ownerHost->GetRoot()->raise();
    }
    if (!stack.IsEmpty()) {
        stack.EnableOwners(false); // Another dialog is still open.
    }
    return code;
}

int SDlgBase::DoModalAuto() {
    return DoModal(CMgrModalDlg::GetInstance().GetTopWnd());
}

void SDlgBase::EndDialog(int code) {
    KillTimer(GetHwnd(), kMaskFollowTimer);
    CMgrModalDlg::GetInstance().PopDlg(this);
    SHostDialog::EndDialog(code);
}

SMessageLoop& SDlgBase::GetMsgLoop() {
    return modal_ ? SHostDialog::GetMsgLoop() : SApplication::Instance().GetMsgLoop();
}

int SDlgBase::CloseDlg() {
    EndDialog(kDlgClosed);
    return kDlgClosed;
}

Handled SDlgBase::ProcessMessage(const Message& message) {
    if (message.id == WM_INITDIALOG && HasMask()) {
        SetTimer(GetHwnd(), kMaskFollowTimer, kMaskFollowInterval);
    } else if (message.id == WM_TIMER && message.wParam == kMaskFollowTimer && HasMask()) {
        FollowOwnerWithMask();
        return 0;
    }
    return SHostServices::ProcessMessage(message);
}

void SDlgBase::ShowMask(SHostWnd& owner) {
    const ShadowInfo info = AskShadowInfo(owner);
    auto mask = std::make_unique<SDlgBaseWnd>(ResourceIndex::LAYOUTGLOBAL::dlg_mask);
    if (!mask->CreateOverlay(owner, GetShadowRect(owner, info))) {
        return;
    }
    if (const QSize radii = info.cornerRadii; radii != QSize(-1, -1)) {
        mask->FindChildByName(ControlName::bg_mask)
            ->SetAttribute("round", std::to_string(radii.width()) + ',' + std::to_string(radii.height()));
    }
    mask->ShowWindow(ShowCommand::kShowNoActivate);
    owner.EnableWindow(false);
    mask->EnableWindow(false);
    mask_ = std::move(mask);
}

void SDlgBase::FollowOwnerWithMask() {
    if (const SHostWnd* owner = FromHandle(mask_->GetOwner())) {
        if (const QRect rect = GetShadowRect(*owner, AskShadowInfo(*owner)); rect != mask_->GetWindowRect()) {
            mask_->MoveWindow(rect);
        }
    }
}

} // namespace mivo::SOUI
