#include "uikit/windows/ctrl_part.h"

#include <QScopedValueRollback>

namespace mivo::SOUI {

SCtrlPart::SCtrlPart() {
    BindAttribute("src", [this](std::string_view source) {
        LoadContent(source);
        return true;
    });
}

void SCtrlPart::LoadContent(std::string_view source) {
    if (source.empty()) {
        return;
    }
    for (SWindow* child : GetChildren()) {
        DestroyChild(child);
    }
    IncludeLayout(source.find(':') == source.npos ? "LAYOUT:" + std::string(source) : std::string(source));
}

void SCtrlPart::SetHandler(ISCtrlPartHandler* handler) {
    handler_ = handler;
    ProcessMessage({WM_INITDIALOG});
}

Handled SCtrlPart::ProcessMessage(const Message& message) {
    if (!handler_) {
        return std::nullopt;
    }
    // A handler may run a modal dialog, whose loop brings further messages here.
    const QScopedValueRollback thisMessage(handled_, false);
    MessageResult result = 0;
    if (message.id == WM_COPYDATA) {
        handler_->OnCopyData(message);
    } else if (message.id == WM_COMMAND) {
        handler_->OnCommand(CommandNotifyCode(message), CommandId(message));
    } else if (message.id == WM_TIMER) {
        handler_->OnTimer(message.wParam);
    } else if (message.id == WM_INITDIALOG) {
        handler_->OnInit();
    } else if (message.id >= WM_USER) {
        result = handler_->OnHostMessage(message);
    }
    return handled_ ? Handled(result) : std::nullopt;
}

SWindow* ISCtrlPartHandler::FindChildByName(std::string_view name, int depth) const {
    return part_ ? part_->FindChildByName(name, depth) : nullptr;
}

SWindow* ISCtrlPartHandler::FindChildByID(int id, int depth) const {
    return part_ ? part_->FindChildByID(id, depth) : nullptr;
}

void ISCtrlPartHandler::Invalidate() const {
    if (part_) {
        part_->Invalidate();
    }
}

} // namespace mivo::SOUI
