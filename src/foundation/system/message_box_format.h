#pragma once

#include "foundation/text/format.h"
#include "platform/os/alert.h"

namespace mivo {

/// Shows a message whose text holds one number.
inline void MessageBoxFormat(std::wstring_view format, const std::wstring& caption, int value) {
    os::ShowAlert(caption, FormatWString(format, value));
}

} // namespace mivo
