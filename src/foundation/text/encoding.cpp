#include "foundation/text/encoding.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <memory>

#include "platform/os/utf8.h"

namespace mivo {
namespace {

constexpr char32_t kHighSurrogate = 0xD800;
constexpr char32_t kLowSurrogate = 0xDC00;
constexpr char32_t kFirstPairedCharacter = 0x10000;
constexpr char32_t kLastCharacter = 0x10FFFF;
constexpr char32_t kReplacement = 0xFFFD;
constexpr int kSurrogateBits = 10;
constexpr char32_t kSurrogateMask = (1 << kSurrogateBits) - 1;

struct ConverterDeleter {
    void operator()(iconv_t converter) const noexcept { iconv_close(converter); }
};
using ConverterPtr = std::unique_ptr<void, ConverterDeleter>;

ConverterPtr OpenConverter(const char* to, const char* from) {
    iconv_t converter = iconv_open(to, from);
    return ConverterPtr(reinterpret_cast<std::intptr_t>(converter) == -1 ? nullptr : converter);
}

bool IsSurrogate(char32_t unit, char32_t kind) {
    return (unit & ~kSurrogateMask) == kind;
}

void AppendUnit(std::string& bytes, char32_t unit) {
    bytes += {static_cast<char>(unit), static_cast<char>(unit >> 8)};
}

} // namespace

std::wstring Utf8ToWide(std::string_view text) {
    return os::DecodeUtf8(text);
}

std::string WideToUtf8(std::wstring_view text) {
    return os::EncodeUtf8(text);
}

std::string WideToValidUtf8(std::wstring text) {
    const auto isStrayByte = [](wchar_t c) { return IsSurrogate(static_cast<char32_t>(c), kLowSurrogate); };
    std::ranges::replace_if(text, isStrayByte, static_cast<wchar_t>(kReplacement));
    return WideToUtf8(text.c_str());
}

std::filesystem::path ToPath(std::wstring_view path) {
    return WideToUtf8(path);
}

std::wstring FromPath(const std::filesystem::path& path) {
    return Utf8ToWide(path.native());
}

bool Utf82Unicode(std::string_view input, std::wstring& output, std::wstring* /*error*/) {
    output = Utf8ToWide(input);
    return true;
}

bool Unicode2Utf8(std::wstring_view input, std::string& output, std::wstring* /*error*/) {
    output = WideToUtf8(input);
    return true;
}

bool Acsi2WideByte(std::string_view input, std::wstring& output, std::wstring* error) {
    return Utf82Unicode(input, output, error);
}

bool WideByte2Acsi(std::wstring_view input, std::string& output, std::wstring* error) {
    return Unicode2Utf8(input, output, error);
}

bool Utf82Acsi(std::string_view input, std::string& output, std::wstring* /*error*/) {
    output = input;
    return true;
}

bool Acsi2Utf8(std::string_view input, std::string& output, std::wstring* error) {
    return Utf82Acsi(input, output, error);
}

bool IsUtf8Text(std::string_view bytes) {
    constexpr int kLongestSequence = 6;
    int continuations = 0;
    bool beyondAscii = false;
    for (const char byte : bytes) {
        const int ones = std::countl_one(static_cast<unsigned char>(byte));
        if ((ones == 1) != (continuations > 0)) {
            return false;
        }
        if (ones == 1) {
            --continuations;
        } else if (ones > 1) {
            continuations = (ones > kLongestSequence ? kLongestSequence - 1 : ones) - 1;
            beyondAscii = true;
        }
    }
    return beyondAscii && continuations == 0;
}

std::optional<std::wstring> GbkToWide(std::string_view bytes) {
    const ConverterPtr converter = OpenConverter("WCHAR_T", "GBK");
    std::wstring text(bytes.size(), L'\0');
    char* input = const_cast<char*>(bytes.data());
    char* output = reinterpret_cast<char*>(text.data());
    std::size_t inputLeft = bytes.size();
    std::size_t outputLeft = text.size() * sizeof(wchar_t);
    if (!converter ||
        iconv(converter.get(), &input, &inputLeft, &output, &outputLeft) == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    text.resize(text.size() - outputLeft / sizeof(wchar_t));
    return text;
}

std::wstring Utf16LeToWide(std::string_view bytes) {
    std::wstring text;
    char32_t previous = 0;
    for (; bytes.size() >= 2; bytes.remove_prefix(2)) {
        const char32_t unit = static_cast<unsigned char>(bytes[0]) + static_cast<unsigned char>(bytes[1]) * 256U;
        if (IsSurrogate(previous, kHighSurrogate) && IsSurrogate(unit, kLowSurrogate)) {
            const char32_t offset = (previous & kSurrogateMask) << kSurrogateBits | (unit & kSurrogateMask);
            text.back() = static_cast<wchar_t>(kFirstPairedCharacter + offset);
        } else {
            text += static_cast<wchar_t>(unit);
        }
        previous = unit;
    }
    return text;
}

std::string WideToUtf16Le(std::wstring_view text) {
    std::string bytes;
    for (const wchar_t character : text) {
        const auto value = static_cast<char32_t>(character);
        if (value > kLastCharacter) {
            AppendUnit(bytes, kReplacement);
        } else if (value >= kFirstPairedCharacter) {
            AppendUnit(bytes, kHighSurrogate | (value - kFirstPairedCharacter) >> kSurrogateBits);
            AppendUnit(bytes, kLowSurrogate | (value & kSurrogateMask));
        } else {
            AppendUnit(bytes, value);
        }
    }
    return bytes;
}

std::wstring DecodeText(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LeMark)) {
        return Utf16LeToWide(bytes.substr(kUtf16LeMark.size()));
    }
    if (bytes.starts_with(kUtf8Mark)) {
        return Utf8ToWide(bytes.substr(kUtf8Mark.size()));
    }
    std::optional<std::wstring> old = os::IsValidUtf8(bytes) ? std::nullopt : GbkToWide(bytes);
    return old ? std::move(*old) : Utf8ToWide(bytes);
}

std::wstring ExceptionTextUtf8(const std::exception& exception) {
    return Utf8ToWide(exception.what());
}

} // namespace mivo
