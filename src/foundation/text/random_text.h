#pragma once

#include <cstdint>
#include <string>

namespace mivo {

/// From the system's cryptographic generator; below `limit` unless that is 0. `reseed` also seeds `std::rand` from the
/// clock, which has no bearing on the result.
std::uint32_t RandomNumber(std::uint32_t limit, bool reseed = false);

/// Upper-case letters, lower-case letters and digits, each kind equally likely.
std::string RandomStringA(std::size_t length);
std::wstring RandomString(std::size_t length);

} // namespace mivo
