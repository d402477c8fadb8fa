#include "foundation/ui/wnd_subclass.h"

#include <map>
#include <memory>
#include <utility>

#include "platform/messages/messages.h"

namespace mivo {
namespace {

struct Hooks {
    WindowHook before;
    WindowHook after;
};

struct HookedWindow {
    WindowProcedure own;
    std::map<const CWndSubclass*, Hooks> hooks;
};

std::map<WindowHandle, std::shared_ptr<HookedWindow>>& HookedWindows() {
    static std::map<WindowHandle, std::shared_ptr<HookedWindow>> windows;
    return windows;
}

MessageResult RunHooks(const HookedWindow& hooked, WindowHook Hooks::*which, WindowHandle window,
                       const Message& message) {
    MessageResult result = kHookPass;
    // Any hook may remove any hook, itself included.
    for (const auto hooks = hooked.hooks; const auto& [owner, pair] : hooks) {
        if (result != kHookSwallow && pair.*which && hooked.hooks.contains(owner)) {
            result = (pair.*which)(window, message);
        }
    }
    return result;
}

} // namespace

MessageResult CqHookWndProc::HookWndProc(WindowHandle window, const Message& message) {
    const auto found = HookedWindows().find(window);
    if (found == HookedWindows().end()) {
        return 0;
    }
    // Kept alive, as a hook may unhook the last of them.
    const std::shared_ptr<HookedWindow> hooked = found->second;
    MessageResult result = RunHooks(*hooked, &Hooks::before, window, message);
    if (result == kHookPass && IsWindow(window)) {
        result = hooked->own(message);
    }
    RunHooks(*hooked, &Hooks::after, window, message);
    return result;
}

int CWndSubclass::Hook(WindowHandle window, WindowHook before, WindowHook after) {
    if (!IsWindow(window) || window_ != WindowHandle::None) {
        return -1;
    }
    std::shared_ptr<HookedWindow>& hooked = HookedWindows()[window];
    if (!hooked) {
        hooked = std::make_shared<HookedWindow>();
        hooked->own = ExchangeWindowProcedure(window, std::bind_front(&CqHookWndProc::HookWndProc, window));
    }
    hooked->hooks[this] = {std::move(before), std::move(after)};
    window_ = window;
    return 0;
}

void CWndSubclass::Unhook() {
    const auto found = HookedWindows().find(std::exchange(window_, WindowHandle::None));
    if (found == HookedWindows().end()) {
        return;
    }
    const auto& [window, hooked] = *found;
    hooked->hooks.erase(this);
    if (hooked->hooks.empty()) {
        ExchangeWindowProcedure(window, hooked->own);
        HookedWindows().erase(found);
    }
}

} // namespace mivo
