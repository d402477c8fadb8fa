#pragma once

#include "platform/messages/message.h"

namespace mivo {

using WindowHook = std::function<MessageResult(WindowHandle, const Message&)>;

/// A hook's answers. Any other becomes the window's answer, unless a later hook gives one of these.
inline constexpr MessageResult kHookSwallow = 0; ///< Neither later hooks nor the window see the message.
inline constexpr MessageResult kHookPass = 1;

/// Hooks a window's procedure. Any number of these may hook one window; they run in the order of their addresses,
/// and the window gets its own procedure back when the last has left. On the window's thread only.
class CWndSubclass {
public:
    CWndSubclass() = default;
    CWndSubclass(const CWndSubclass&) = delete;
    CWndSubclass& operator=(const CWndSubclass&) = delete;
    ~CWndSubclass() { Unhook(); }

    /// Either hook may be empty. An `after` hook can only stop later ones. 0, or -1 if there is no such window or
    /// this object already holds one.
    int Hook(WindowHandle window, WindowHook before, WindowHook after);
    void Unhook();

private:
    WindowHandle window_ = WindowHandle::None;
};

/// Watches and filters the messages of one window for the rest of its life.
class CqHookWndProc {
public:
    CqHookWndProc() = default;
    explicit CqHookWndProc(WindowHandle window) { AttachSelf(window); }
    virtual ~CqHookWndProc() { Detach(); }

    /// 0, or -1 if there is no such window or this object is already attached.
    int Attach(WindowHandle window, WindowHook hook) { return subclass_.Hook(window, std::move(hook), {}); }
    /// Attaches OnHookWndProc.
    int AttachSelf(WindowHandle window) { return Attach(window, std::bind_front(&CqHookWndProc::OnHookWndProc, this)); }

    /// The procedure that every hooked window gets, whether CqHookWndProc or CWndSubclass hooked it. 0 for a window
    /// that has no hooks.
    static MessageResult HookWndProc(WindowHandle window, const Message& message);

protected:
    virtual MessageResult OnHookWndProc(WindowHandle /*window*/, const Message& /*message*/) { return kHookPass; }

private:
    void Detach() { subclass_.Unhook(); }

    CWndSubclass subclass_;
};

} // namespace mivo
