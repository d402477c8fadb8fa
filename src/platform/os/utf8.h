#pragma once

#include <string>
#include <string_view>

namespace mivo::os {

/// UTF-8 to wide text, whatever the locale. A file name may hold any bytes, so each byte that is not part of
/// a valid sequence becomes the lone surrogate U+DC80 to U+DCFF, which EncodeUtf8 turns back into that byte.
std::wstring DecodeUtf8(std::string_view bytes);

/// Wide text to UTF-8. Any other value that is no character becomes U+FFFD.
std::string EncodeUtf8(std::wstring_view text);

/// True when every byte is part of a valid sequence.
bool IsValidUtf8(std::string_view bytes);

} // namespace mivo::os
