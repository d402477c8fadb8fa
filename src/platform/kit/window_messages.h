#pragma once

#include <optional>

#include "platform/messages/message.h"

/// The messages that the kit sends to its host windows, and the ids that end a dialog.
namespace mivo {

/// A message map's answer: nothing when the message is left unhandled.
using Handled = std::optional<MessageResult>;

inline constexpr MessageId WM_CREATE = 0x0001; ///< The kit's handler loads the layout; -1 refuses the window.
inline constexpr MessageId WM_DESTROY = 0x0002;
inline constexpr MessageId WM_SIZE = 0x0005;             ///< wParam: a SIZE_ constant.
inline constexpr MessageId WM_WINDOWPOSCHANGED = 0x0047; ///< The window has moved or changed its size.
inline constexpr MessageId WM_DISPLAYCHANGE = 0x007E;    ///< The payload is the screen's new QSize.
inline constexpr MessageId WM_INITDIALOG = 0x0110;       ///< Sent by DoModal; a plain host's creator sends it.
inline constexpr MessageId WM_SYSCOMMAND = 0x0112;       ///< wParam: an SC_ constant.
inline constexpr MessageId WM_LBUTTONDBLCLK = 0x0203;    ///< Unless a control took the clicks.
inline constexpr MessageId WM_RBUTTONUP = 0x0205;        ///< Unless a control took the click.

inline constexpr std::uintptr_t SIZE_RESTORED = 0;
inline constexpr std::uintptr_t SIZE_MINIMIZED = 1;
inline constexpr std::uintptr_t SIZE_MAXIMIZED = 2;

inline constexpr std::uintptr_t SC_MINIMIZE = 0xF020;
inline constexpr std::uintptr_t SC_MAXIMIZE = 0xF030;
inline constexpr std::uintptr_t SC_RESTORE = 0xF120;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDCLOSE = 8;

/// As an owner, the same as no owner.
inline constexpr WindowHandle kDesktopWindow{~std::uint64_t{0}};

constexpr int CommandId(const Message& command) {
    return static_cast<int>(command.wParam & 0xFFFF);
}

constexpr int CommandNotifyCode(const Message& command) {
    return static_cast<int>(command.wParam >> 16 & 0xFFFF);
}

} // namespace mivo
