#pragma once

#include <string_view>

namespace mivo {

/// Whether the text of a "number" edit is free of the marks that it lets through besides digits. An empty one is.
inline bool IsWholeNumberText(std::wstring_view text) {
    return text.find_first_of(L".,-") == std::wstring_view::npos;
}

} // namespace mivo
