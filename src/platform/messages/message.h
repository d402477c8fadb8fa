#pragma once

#include <any>
#include <cstdint>
#include <functional>

namespace mivo {

/// Names a window of this process. A handle is never used again, so a stale one reaches nobody.
enum class WindowHandle : std::uint64_t { None = 0 };

using MessageId = unsigned;
using MessageResult = std::intptr_t;
using TimerId = std::uintptr_t;

inline constexpr MessageId WM_CLOSE = 0x0010;
inline constexpr MessageId WM_COPYDATA = 0x004A; ///< The payload is the sender's record.
inline constexpr MessageId WM_COMMAND = 0x0111;  ///< wParam: the command id, and a notification code in bits 16-31.
inline constexpr MessageId WM_TIMER = 0x0113;    ///< wParam: the TimerId.
inline constexpr MessageId WM_USER = 0x0400;     ///< The first number of the program's own messages.

struct Message {
    MessageId id = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    /// What travels with the message. It is owned, so a message that is never delivered leaks nothing.
    std::any payload;

    /// The payload when it is a T, else null.
    template <class T>
    const T* PayloadAs() const {
        return std::any_cast<T>(&payload);
    }
};

/// Handles the messages of one window, on the thread that pumps them.
using WindowProcedure = std::function<MessageResult(const Message&)>;

} // namespace mivo
