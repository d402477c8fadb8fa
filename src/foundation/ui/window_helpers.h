#pragma once

#include <any>
#include <chrono>
#include <stop_token>
#include <string>

#include "platform/messages/message.h"

/// Finds, raises and places the program's own top-level windows by handle. UI thread only.
namespace mivo {

/// The places in the stacking order that a desktop lets a program ask for.
enum class ZOrder { kTop, kBottom, kTopmost, kNotTopmost };

/// The oldest window of that class and title; an empty text matches any.
WindowHandle FindWindowByText(std::wstring_view className, std::wstring_view title);
/// Tries at least once. The program's messages, but no input, are handled meanwhile.
WindowHandle WaitForWindow(std::wstring_view className, std::wstring_view title, std::chrono::milliseconds timeout);
bool WaitAndActivateWindow(std::wstring_view className, std::wstring_view title, std::chrono::milliseconds timeout);

/// Shows the window, restores it if it is minimised, raises it and asks for the keyboard. False for no window.
bool ForceForegroundWindow(WindowHandle window);
/// The same, and the window doesn't stay topmost.
bool BringWindowToFront(WindowHandle window);
/// ForceForegroundWindow that always answers true.
bool ShowAndSwitchToWindow(WindowHandle window);
void ActivateAndSetZOrder(WindowHandle window, ZOrder order);
/// Whether the window has the keyboard within `timeout` and before `stop` is requested.
bool ActivateAndWaitForeground(WindowHandle window, ZOrder order, std::chrono::milliseconds timeout,
                               const std::stop_token& stop = {});
/// Whether the window was visible.
bool MinimizeAndHide(WindowHandle window);

/// These are cut to 259 characters, and empty for no window.
std::wstring GetWindowTextOf(WindowHandle window);
/// A window of this thread can't hang its caller, so the time-out never runs out.
std::wstring GetWindowTextTimeout(WindowHandle window, std::chrono::milliseconds timeout);
/// A host window's class is that of its object, without the namespace: "SDlgMain" for the main window.
std::wstring GetClassNameOf(WindowHandle window);
std::string GetWindowTextOfA(WindowHandle window);
std::string GetClassNameOfA(WindowHandle window);

/// Centres `window` over `reference`, now or when the loop next runs.
bool CenterWindow(WindowHandle reference, WindowHandle window, bool asynchronous);
/// Gives the window another owner; returns the one it had.
WindowHandle SetParentIfDifferent(WindowHandle window, WindowHandle parent);

/// Sends WM_COPYDATA with the record as its payload. True if the window answers with anything but 0.
bool SendCopyData(std::any record, WindowHandle target, std::uintptr_t wParam);

} // namespace mivo
