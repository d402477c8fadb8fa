#include "platform/os/utf8.h"

#include <array>
#include <bit>
#include <optional>

namespace mivo::os {
namespace {

constexpr char32_t kEscapeBase = 0xDC00;
constexpr char32_t kReplacement = 0xFFFD;

/// The smallest character that needs a sequence of 1, 2, 3 and 4 bytes.
constexpr std::array<char32_t, 4> kSmallestOfLength = {0, 0x80, 0x800, 0x10000};

bool IsCharacter(char32_t value) {
    return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

/// Takes one character off the front; leaves the bytes alone when they don't start with a valid sequence.
std::optional<char32_t> TakeCharacter(std::string_view& bytes) {
    const auto lead = static_cast<unsigned char>(bytes.front());
    const auto length = static_cast<std::size_t>(std::countl_one(lead));
    if (length == 0) {
        bytes.remove_prefix(1);
        return lead;
    }
    if (length == 1 || length > kSmallestOfLength.size() || length > bytes.size()) {
        return std::nullopt;
    }
    char32_t value = lead & (0x7FU >> length);
    for (const char next : bytes.substr(1, length - 1)) {
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        value = value << 6 | (next & 0x3F);
    }
    if (value < kSmallestOfLength[length - 1] || !IsCharacter(value)) {
        return std::nullopt;
    }
    bytes.remove_prefix(length);
    return value;
}

void AppendCharacter(std::string& bytes, char32_t value) {
    std::size_t length = kSmallestOfLength.size();
    while (value < kSmallestOfLength[length - 1]) {
        --length;
    }
    const unsigned leadBits = length == 1 ? 0 : 0xFF00U >> length;
    bytes += static_cast<char>(leadBits | value >> 6 * (length - 1));
    while (--length > 0) {
        bytes += static_cast<char>(0x80 | (value >> 6 * (length - 1) & 0x3F));
    }
}

} // namespace

std::wstring DecodeUtf8(std::string_view bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        if (const auto character = TakeCharacter(bytes)) {
            text += static_cast<wchar_t>(*character);
        } else {
            text += static_cast<wchar_t>(kEscapeBase + static_cast<unsigned char>(bytes.front()));
            bytes.remove_prefix(1);
        }
    }
    return text;
}

std::string EncodeUtf8(std::wstring_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (const wchar_t unit : text) {
        const auto value = static_cast<char32_t>(unit);
        if (value >= kEscapeBase + 0x80 && value <= kEscapeBase + 0xFF) {
            bytes += static_cast<char>(value - kEscapeBase);
        } else {
            AppendCharacter(bytes, IsCharacter(value) ? value : kReplacement);
        }
    }
    return bytes;
}

bool IsValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        if (!TakeCharacter(bytes)) {
            return false;
        }
    }
    return true;
}

} // namespace mivo::os
