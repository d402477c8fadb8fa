#pragma once

#include <map>
#include <string>
#include <string_view>

namespace mivo {

using QueryFields = std::map<std::string, std::string>;

/// Percent-encodes all but letters, digits and `._-*`. With `keepReserved`, `/:?&=` and existing escapes stay too.
std::string UrlEncode(std::string_view text, bool keepReserved);

/// Decodes for display: escapes of characters that are safe or meaningful in a URL stay, and a plus sign, raw or
/// escaped, becomes a blank.
std::string UrlDecode(std::string_view text);

/// UrlDecode, with legacy (GBK) text converted to UTF-8.
std::string UrlDecodeToUtf8(std::string_view text);

/// Makes a URL fit to send: raw characters are encoded as UTF-8, a raw plus sign counts as a blank, and existing
/// escapes stay as they are.
std::string NormalizeUrl(std::string_view text, bool keepReserved);

/// "key=value" pairs in key order, joined by "&".
std::string BuildQueryString(const QueryFields& fields, bool encode);

std::string BuildUrlWithQuery(const std::string& base, const QueryFields& fields, bool encode);

} // namespace mivo
