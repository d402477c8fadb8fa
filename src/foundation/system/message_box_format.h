#pragma once

#include "foundation/text/format.h"
#include "platform/messages/message.h"
#include "platform/os/alert.h"

namespace mivo {

// The buttons of a message box, as the desktop's message-box types number them.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_TYPEMASK = 0xF;

/// Shows a message whose text holds one number, over `owner` when that is a window. Returns at once.
inline void MessageBoxFormat(WindowHandle owner, std::wstring_view format, const std::wstring& caption, unsigned type,
                             int value) {
    os::ShowAlert({.caption = caption,
                   .text = FormatWString(format, value),
                   .owner = static_cast<std::uint64_t>(owner),
                   .cancelButton = (type & MB_TYPEMASK) == MB_OKCANCEL});
}

} // namespace mivo
