#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mivo {

/// The two are inverses for any bytes, so a file name that is not valid UTF-8 survives the trip through wide text.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

/// For formats that allow nothing but UTF-8, such as JSON: the stray bytes of a file name become U+FFFD. The text ends
/// at its first zero.
std::string WideToValidUtf8(std::wstring text);

/// Use these in place of the conversions of std::filesystem::path, which depend on the locale and can throw.
std::filesystem::path ToPath(std::wstring_view path);
std::wstring FromPath(const std::filesystem::path& path);

/// The system's narrow ("ANSI") encoding is UTF-8.
inline std::wstring AnsiToWide(std::string_view text) {
    return Utf8ToWide(text);
}
inline std::string WideToAnsi(std::wstring_view text) {
    return WideToUtf8(text);
}
inline std::string Utf8ToAnsi(std::string_view text) {
    return std::string(text);
}
inline std::string AnsiToUtf8(std::string_view text) {
    return std::string(text);
}
inline std::wstring WideToWide(std::wstring_view text) {
    return std::wstring(text);
}
inline std::wstring Utf8ToWString(std::string_view text) {
    return Utf8ToWide(text);
}
inline std::wstring Utf8ToWideStr(std::string_view text) {
    return Utf8ToWide(text);
}
inline std::string WideToAnsiStr(std::wstring_view text) {
    return WideToUtf8(text);
}
inline std::string WideToUtf8Str(std::wstring_view text) {
    return WideToUtf8(text);
}

/// The forms with an output argument. Every input has a conversion, so they return true and leave `error` alone.
bool Utf82Unicode(std::string_view input, std::wstring& output, std::wstring* error = nullptr);
bool Unicode2Utf8(std::wstring_view input, std::string& output, std::wstring* error = nullptr);
bool Acsi2WideByte(std::string_view input, std::wstring& output, std::wstring* error = nullptr);
bool WideByte2Acsi(std::wstring_view input, std::string& output, std::wstring* error = nullptr);
bool Utf82Acsi(std::string_view input, std::string& output, std::wstring* error = nullptr);
bool Acsi2Utf8(std::string_view input, std::string& output, std::wstring* error = nullptr);

/// Whether the bytes are shaped like UTF-8 and are more than plain ASCII. Only the shape is checked: os::IsValidUtf8 is
/// the strict test.
bool IsUtf8Text(std::string_view bytes);

/// Nothing when the bytes are not GBK.
std::optional<std::wstring> GbkToWide(std::string_view bytes);

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeMark = "\xFF\xFE";

/// Neither adds nor drops a byte-order mark. Lone surrogates pass, so any file name survives; an odd last byte is
/// dropped.
std::wstring Utf16LeToWide(std::string_view bytes);
std::string WideToUtf16Le(std::wstring_view text);

/// Reads stored text of unknown age: by its byte-order mark, which is dropped; else as UTF-8; else as GBK. Bytes that
/// are none of these are kept as Utf8ToWide keeps them.
std::wstring DecodeText(std::string_view bytes);

std::wstring ExceptionTextUtf8(const std::exception& exception);
inline std::wstring ExceptionTextAnsi(const std::exception& exception) {
    return ExceptionTextUtf8(exception);
}

} // namespace mivo
