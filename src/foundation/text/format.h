#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace mivo {

/// One value for a format. It knows its own type, so no format can read a value as something it is not.
class FormatValue {
public:
    struct Integer {
        std::uint64_t bits;
        /// The bits that "%u" and "%x" show: a negative int is 32 bits wide.
        std::uint64_t mask;
    };
    using Value = std::variant<Integer, double, std::string_view, std::wstring_view>;

    template <class T>
    explicit FormatValue(const T& value) {
        if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            value_ = Integer{static_cast<std::uint64_t>(value), sizeof(T) > 4 ? UINT64_MAX : UINT32_MAX};
        } else if constexpr (std::is_floating_point_v<T>) {
            value_ = static_cast<double>(value);
        } else {
            using View =
                std::conditional_t<std::is_convertible_v<T, std::string_view>, std::string_view, std::wstring_view>;
            if constexpr (std::is_pointer_v<T>) {
                value_ = value != nullptr ? View(value) : View();
            } else {
                value_ = View(value);
            }
        }
    }

    const Value& Get() const { return value_; }

private:
    Value value_;
};

std::wstring FormatValues(std::wstring_view format, std::initializer_list<FormatValue> values);
std::string FormatValues(std::string_view format, std::initializer_list<FormatValue> values);

/// Formats like printf, whatever the locale. "%s" takes any text, wide or UTF-8, as a string or a pointer; "%p" an
/// address as an integer, shown with all the digits of a pointer, in capitals and without "0x"; length modifiers,
/// "%I64i" included, are accepted and not needed; "%2$d" picks a value by position. The result is empty when the
/// format is malformed or a value is missing or of the wrong kind.
template <class... Values>
std::wstring FormatWString(std::wstring_view format, const Values&... values) {
    return FormatValues(format, {FormatValue(values)...});
}

/// The same for UTF-8 text.
template <class... Values>
std::string FormatString(std::string_view format, const Values&... values) {
    return FormatValues(format, {FormatValue(values)...});
}

} // namespace mivo
