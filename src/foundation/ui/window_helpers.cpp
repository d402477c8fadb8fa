/*
 * Works on the program's host windows through handles, which are resolved again in each call
 * because a window may have gone in between. Searching goes through the list of hosts, and raising
 * goes through ForceForegroundWindow, on which the other activating functions build. The waiting
 * functions poll with WaitUntil, which runs a nested event loop between checks, so other code of
 * the program can run before they return.
 */
#include "foundation/ui/window_helpers.h"

#include <cxxabi.h>

#include <QTimer>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "foundation/text/encoding.h"
#include "platform/kit/host_wnd.h"

namespace mivo {
namespace {

using SOUI::SHostWnd;
using SOUI::ShowCommand;

constexpr size_t kMaxTextLength = 259;
// The intervals set how often a condition is checked, not how long a wait lasts.
constexpr std::chrono::milliseconds kFindInterval{100};
constexpr std::chrono::milliseconds kForegroundInterval{5};

/// What is waited for can only happen on this thread, so the wait must let events through.
template <class Condition>
bool WaitUntil(Condition met, std::chrono::milliseconds timeout, std::chrono::milliseconds interval,
               const std::stop_token& stop = {}) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so a time-out of 0 still gets one check. With 250
    // ms and an interval of 100, checks fall at about 0, 100, 200 and 300 ms: the deadline is
    // noticed only between pauses, and so is a stop request.
    while (!met()) {
        if (stop.stop_requested() || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        QEventLoop pause;
        QTimer::singleShot(interval, &pause, &QEventLoop::quit);
        // Input events stay queued for a later loop, so the user can't start another action in the
        // middle of the wait.
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

} // namespace

WindowHandle FindWindowByText(std::wstring_view className, std::wstring_view title) {
    for (const SHostWnd* host : SHostWnd::GetAll()) {
        // The class is compared as GetClassNameOf gives it, bare and cut to length, but the title
        // is compared in full.
        if ((className.empty() || className == GetClassNameOf(host->GetHwnd())) &&
            (title.empty() || title == host->GetWindowText())) {
            return host->GetHwnd();
        }
    }
    return WindowHandle::None;
}

WindowHandle WaitForWindow(std::wstring_view className, std::wstring_view title, std::chrono::milliseconds timeout) {
    WaitUntil([&] { return FindWindowByText(className, title) != WindowHandle::None; }, timeout, kFindInterval);
    // The wait reports only success or failure, so the handle is looked up once more; after a
    // time-out this gives None unless the window has just appeared.
    return FindWindowByText(className, title);
}

bool WaitAndActivateWindow(std::wstring_view className, std::wstring_view title, std::chrono::milliseconds timeout) {
    return ForceForegroundWindow(WaitForWindow(className, title, timeout));
}

bool ForceForegroundWindow(WindowHandle window) {
    SHostWnd* host = SHostWnd::FromHandle(window);
    if (host) {
        host->ShowWindow(host->IsIconic() ? ShowCommand::kRestore : ShowCommand::kShow);
        host->SetForegroundWindow();
    }
    return host != nullptr;
}

bool BringWindowToFront(WindowHandle window) {
    ActivateAndSetZOrder(window, ZOrder::kNotTopmost);
    return SHostWnd::FromHandle(window) != nullptr;
}

bool ShowAndSwitchToWindow(WindowHandle window) {
    ForceForegroundWindow(window);
    return true;
}

void ActivateAndSetZOrder(WindowHandle window, ZOrder order) {
    // kTop ends here and leaves the topmost setting as it was, whereas the other orders set or
    // clear it.
    if (!ForceForegroundWindow(window) || order == ZOrder::kTop) {
        return;
    }
    SHostWnd* host = SHostWnd::FromHandle(window);
    // No null check is needed, since ForceForegroundWindow returns true only for a handle that has
    // a host.
    host->SetTopmost(order == ZOrder::kTopmost);
    if (order == ZOrder::kBottom) {
        // Lowering comes last because the window has just been raised; in the other order it would
        // end up in front.
        host->GetRoot()->lower();
    }
}

bool ActivateAndWaitForeground(WindowHandle window, ZOrder order, std::chrono::milliseconds timeout,
                               const std::stop_token& stop) {
    ActivateAndSetZOrder(window, order);
    // Captures the handle, not the host pointer, because events handled during the wait may
    // destroy the window. A window that has gone counts as not in the foreground, so the wait goes
    // on to its time-out or stop request.
    const auto isForeground = [window] {
        const SHostWnd* host = SHostWnd::FromHandle(window);
        return host && host->IsForegroundWindow();
    };
    return WaitUntil(isForeground, timeout, kForegroundInterval, stop);
}

bool MinimizeAndHide(WindowHandle window) {
    SHostWnd* host = SHostWnd::FromHandle(window);
    // Read before the window is hidden, as afterwards the answer would be lost.
    const bool wasVisible = host && host->IsWindowVisible();
    if (host) {
        host->ShowWindow(ShowCommand::kMinimize);
        host->ShowWindow(ShowCommand::kHide);
    }
    return wasVisible;
}

std::wstring GetWindowTextOf(WindowHandle window) {
    const SHostWnd* host = SHostWnd::FromHandle(window);
    return host ? host->GetWindowText().substr(0, kMaxTextLength) : std::wstring();
}

std::wstring GetWindowTextTimeout(WindowHandle window, std::chrono::milliseconds) {
    return GetWindowTextOf(window);
}

std::wstring GetClassNameOf(WindowHandle window) {
    const SHostWnd* host = SHostWnd::FromHandle(window);
    if (!host) {
        return {};
    }
    // Dereferencing makes typeid look at the object's real class, so a derived window yields its
    // own name. For the main window the mangled "N4mivo8SDlgMainE" becomes "mivo::SDlgMain" and
    // then "SDlgMain".
    const char* mangled = typeid(*host).name();
    // The demangler allocates with malloc, so the buffer must go back through free. It returns
    // null on failure, and the mangled name is used instead. The views below point into this
    // buffer, which has to live until the text is converted.
    const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, nullptr),
                                                                &std::free);
    const std::string_view name = demangled ? demangled.get() : mangled;
    // Searching back from the first "<" ignores scopes inside template arguments:
    // "mivo::A<mivo::B>" gives "A<mivo::B>". Without a "<", the whole name is searched.
    const std::size_t scope = name.rfind("::", name.find('<'));
    const std::string_view bare = scope == std::string_view::npos ? name : name.substr(scope + 2);
    return Utf8ToWide(std::string(bare)).substr(0, kMaxTextLength);
}

std::string GetWindowTextOfA(WindowHandle window) {
    return WideToUtf8(GetWindowTextOf(window));
}

std::string GetClassNameOfA(WindowHandle window) {
    return WideToUtf8(GetClassNameOf(window));
}

bool CenterWindow(WindowHandle reference, WindowHandle window, bool asynchronous) {
    const SHostWnd* over = SHostWnd::FromHandle(reference);
    SHostWnd* host = SHostWnd::FromHandle(window);
    if (!over || !host) {
        return false;
    }
    // The corner is worked out now, so a delayed move uses the positions and sizes of this moment,
    // even if either window changes before it runs.
    const auto move = [host, corner = SOUI::CenteredIn(over->GetWindowRect(), host->GetWindowRect().size())] {
        host->MoveWindow(corner);
    };
    // The root is the timer's context object: if it is destroyed before the loop gets there, Qt
    // drops the call and the captured host isn't touched.
    asynchronous ? QTimer::singleShot(0, host->GetRoot(), move) : move();
    return true;
}

WindowHandle SetParentIfDifferent(WindowHandle window, WindowHandle parent) {
    SHostWnd* host = SHostWnd::FromHandle(window);
    // The former owner must be read before the change. An unknown window yields None, the same
    // answer as for a window without an owner.
    const WindowHandle previous = host ? host->GetOwner() : WindowHandle::None;
    if (host && previous != parent) {
        host->SetOwner(parent);
    }
    return previous;
}

bool SendCopyData(std::any record, WindowHandle target, std::uintptr_t wParam) {
    return SendMessage(target, {.id = WM_COPYDATA, .wParam = wParam, .payload = std::move(record)}) != 0;
}

} // namespace mivo
