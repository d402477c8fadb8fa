#include "foundation/net/url_encoding.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "foundation/text/encoding.h"
#include "foundation/text/format.h"

namespace mivo {
namespace {

constexpr std::size_t kEscapeLength = 3;

bool IsAlphanumericOr(std::string_view marks, char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || marks.find(c) != marks.npos;
}

/// The byte that the text stands for when it begins with an escape.
std::optional<char> LeadingEscape(std::string_view text) {
    if (text.size() < kEscapeLength || text.front() != '%') {
        return std::nullopt;
    }
    unsigned char value = 0;
    const char* end = text.data() + kEscapeLength;
    return std::from_chars(text.data() + 1, end, value, 16).ptr == end ? std::optional<char>(value) : std::nullopt;
}

std::string Encode(std::string_view text, bool keepReserved, bool keepEscapes) {
    std::string encoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsAlphanumericOr(keepReserved ? "._-*/:?&=" : "._-*", text[i]) ||
            (keepEscapes && LeadingEscape(text.substr(i)))) {
            encoded += text[i];
        } else {
            encoded += FormatString("%%%02X", static_cast<unsigned char>(text[i]));
        }
    }
    return encoded;
}

std::string AsUtf8(const std::string& text) {
    return WideToUtf8(DecodeText(text));
}

} // namespace

std::string UrlEncode(std::string_view text, bool keepReserved) {
    return Encode(text, keepReserved, keepReserved);
}

std::string UrlDecode(std::string_view text) {
    std::string decoded;
    while (!text.empty()) {
        const auto escaped = LeadingEscape(text);
        const bool decode = escaped && !IsAlphanumericOr("!$&'()*,-./:;=?_@", *escaped);
        const char byte = decode ? *escaped : text.front();
        decoded += byte == '+' ? ' ' : byte;
        text.remove_prefix(decode ? kEscapeLength : 1);
    }
    return decoded;
}

std::string UrlDecodeToUtf8(std::string_view text) {
    return AsUtf8(UrlDecode(text));
}

std::string NormalizeUrl(std::string_view text, bool keepReserved) {
    std::string utf8 = AsUtf8(std::string(text));
    std::ranges::replace(utf8, '+', ' ');
    return Encode(utf8, keepReserved, true);
}

std::string BuildQueryString(const QueryFields& fields, bool encode) {
    std::string query;
    for (const auto& [key, value] : fields) {
        if (!query.empty()) {
            query += '&';
        }
        query.append(encode ? UrlEncode(key, false) : key).append("=").append(encode ? UrlEncode(value, false) : value);
    }
    return query;
}

std::string BuildUrlWithQuery(const std::string& base, const QueryFields& fields, bool encode) {
    return base + '?' + BuildQueryString(fields, encode);
}

} // namespace mivo
