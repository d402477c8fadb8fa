#pragma once

#include "uikit/windows/caption_ex.h"

namespace mivo::SOUI {

class ISCtrlPartHandler;

/// "part": an area whose content is the layout named by its "src" attribute ("TYPE:name", or the name of a LAYOUT)
/// and whose behaviour is a handler's. Its host passes it messages once it is one of the host's notify windows.
class SCtrlPart : public SCaptionEx {
public:
    SCtrlPart();

    /// Not owned. The handler's OnInit runs at once.
    void SetHandler(ISCtrlPartHandler* handler);
    ISCtrlPartHandler* GetHandler() const { return handler_; }

    /// For the handler: the message that it is being given goes no further.
    void SetMsgHandled(bool handled) { handled_ = handled; }

    Handled ProcessMessage(const Message& message) override;

private:
    void LoadContent(std::string_view source);

    ISCtrlPartHandler* handler_ = nullptr;
    bool handled_ = false;
};

/// The behaviour of a part. A message stays unhandled unless the handler calls the part's SetMsgHandled.
class ISCtrlPartHandler {
public:
    /// Both may be null for a handler that its owner drives directly.
    ISCtrlPartHandler(SHostWnd* host, SCtrlPart* part) : host_(host), part_(part) {}
    virtual ~ISCtrlPartHandler() = default;

    virtual void OnInit() = 0;
    virtual void OnCommand(int notifyCode, int id) = 0;
    /// A message from WM_USER up.
    virtual MessageResult OnHostMessage(const Message& message) = 0;
    virtual void OnCopyData(const Message& message) = 0;
    virtual void OnTimer(TimerId /*id*/) {}

    SHostWnd* GetHost() const { return host_; }
    SCtrlPart* GetPart() const { return part_; }
    SWindow* FindChildByName(std::string_view name, int depth = SWindow::kAnyDepth) const;
    SWindow* FindChildByID(int id, int depth = SWindow::kAnyDepth) const;
    void Invalidate() const;

private:
    SHostWnd* host_;
    SCtrlPart* part_;
};

} // namespace mivo::SOUI
