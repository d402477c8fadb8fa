#include "foundation/text/format.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <optional>
#include <span>

#include "foundation/text/encoding.h"

namespace mivo {
namespace {

/// Widths and precisions beyond this are taken for a broken format.
constexpr int kLargestNumber = 1 << 20;

/// What stands between a percent sign and its conversion letter, and the letter.
struct Conversion {
    std::optional<int> position;
    std::string flags;
    int width = 0;
    int precision = -1;
    char letter = 0;
};

bool Take(std::wstring_view& text, std::wstring_view prefix) {
    const bool found = text.starts_with(prefix);
    text.remove_prefix(found ? prefix.size() : 0);
    return found;
}

std::wstring_view TakeAnyOf(std::wstring_view& text, std::wstring_view set) {
    const auto taken = text.substr(0, text.find_first_not_of(set));
    text.remove_prefix(taken.size());
    return taken;
}

int TakeNumber(std::wstring_view& text) {
    int number = 0;
    for (const wchar_t digit : TakeAnyOf(text, L"0123456789")) {
        number = std::min(number * 10 + (digit - L'0'), kLargestNumber);
    }
    return number;
}

std::optional<Conversion> TakeConversion(std::wstring_view& format) {
    Conversion conversion;
    auto rest = format;
    if (const int position = TakeNumber(rest); Take(rest, L"$")) {
        conversion.position = position;
        format = rest;
    }
    conversion.flags = WideToUtf8(TakeAnyOf(format, L"-+ #0"));
    conversion.width = TakeNumber(format);
    if (Take(format, L".")) {
        conversion.precision = TakeNumber(format);
    }
    if (!Take(format, L"I64") && !Take(format, L"I32")) {
        TakeAnyOf(format, L"hlLjztI");
    }
    if (format.empty() || format.front() > L'z' || std::max(conversion.width, conversion.precision) == kLargestNumber) {
        return std::nullopt;
    }
    conversion.letter = static_cast<char>(format.front());
    format.remove_prefix(1);
    return conversion;
}

template <class Number>
std::wstring PrintNumber(const Conversion& conversion, const char* length, Number number) {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string format = '%' + conversion.flags + "*.*" + length + conversion.letter;
    const auto print = [&](char* buffer, std::size_t size) {
        return std::snprintf(buffer, size, format.c_str(), conversion.width, conversion.precision, number);
    };
    const locale_t previous = uselocale(classic);
    std::string text(std::max(print(nullptr, 0), 0), '\0');
    print(text.data(), text.size() + 1);
    uselocale(previous);
    return Utf8ToWide(text);
}

std::wstring PrintText(const Conversion& conversion, std::wstring_view whole) {
    std::wstring text(conversion.precision < 0 ? whole : whole.substr(0, conversion.precision));
    if (const auto width = static_cast<std::size_t>(conversion.width); text.size() < width) {
        const bool alignLeft = conversion.flags.find('-') != std::string::npos;
        text.insert(alignLeft ? text.size() : 0, width - text.size(), L' ');
    }
    return text;
}

/// An address, as the system's own formats expect it: every hexadecimal digit of a pointer, in capitals.
Conversion PointerConversion(Conversion conversion) {
    conversion.flags = "0";
    conversion.width = std::max(conversion.width, static_cast<int>(2 * sizeof(void*)));
    conversion.precision = -1;
    conversion.letter = 'X';
    return conversion;
}

std::optional<std::wstring> Print(const Conversion& conversion, const FormatValue::Value& value) {
    const auto isOneOf = [&](std::string_view letters) { return letters.find(conversion.letter) != letters.npos; };
    if (const auto* integer = std::get_if<FormatValue::Integer>(&value)) {
        if (isOneOf("di")) {
            return PrintNumber(conversion, "ll", static_cast<long long>(integer->bits));
        }
        if (isOneOf("uoxX")) {
            return PrintNumber(conversion, "ll", static_cast<unsigned long long>(integer->bits & integer->mask));
        }
        if (isOneOf("c")) {
            return PrintText(conversion, std::wstring(1, static_cast<wchar_t>(integer->bits)));
        }
        if (isOneOf("p")) {
            return PrintNumber(PointerConversion(conversion), "ll",
                               static_cast<unsigned long long>(integer->bits & integer->mask));
        }
    } else if (const auto* real = std::get_if<double>(&value)) {
        if (isOneOf("fFeEgG")) {
            return PrintNumber(conversion, "", *real);
        }
    } else if (isOneOf("sS")) {
        const auto* narrow = std::get_if<std::string_view>(&value);
        return narrow != nullptr ? PrintText(conversion, Utf8ToWide(*narrow))
                                 : PrintText(conversion, std::get<std::wstring_view>(value));
    }
    return std::nullopt;
}

} // namespace

std::wstring FormatValues(std::wstring_view format, std::initializer_list<FormatValue> values) {
    std::wstring text;
    std::size_t next = 0;
    for (auto percent = format.find(L'%'); percent != format.npos; percent = format.find(L'%')) {
        text += format.substr(0, percent);
        format.remove_prefix(percent + 1);
        if (Take(format, L"%")) {
            text += L'%';
            continue;
        }
        const auto conversion = TakeConversion(format);
        if (!conversion) {
            return {};
        }
        const std::size_t index = conversion->position ? *conversion->position - 1 : next++;
        const auto printed = index < values.size() ? Print(*conversion, std::span(values)[index].Get()) : std::nullopt;
        if (!printed) {
            return {};
        }
        text += *printed;
    }
    return text += format;
}

std::string FormatValues(std::string_view format, std::initializer_list<FormatValue> values) {
    return WideToUtf8(FormatValues(Utf8ToWide(format), values));
}

} // namespace mivo
