#pragma once

#include <cstdint>
#include <string>

/// Lenient readers of the number that a text starts with, after any white space; 0 when there is none. A whole number
/// that does not fit gives the nearest one that does. The decimal mark is a point in every locale.
namespace mivo {

int ParseInt(const std::wstring& text);
std::int64_t ParseInt64(const std::wstring& text, int base = 10);
double ParseDouble(const std::wstring& text);

} // namespace mivo
