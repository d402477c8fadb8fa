#include "foundation/text/random_text.h"

#include <array>
#include <cstdlib>
#include <ctime>

#include "foundation/text/encoding.h"

namespace mivo {

std::uint32_t RandomNumber(std::uint32_t limit, bool reseed) {
    if (reseed) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
    }
    return limit == 0 ? arc4random() : arc4random_uniform(limit);
}

std::string RandomStringA(std::size_t length) {
    constexpr std::array<std::string_view, 3> kKinds = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
                                                        "0123456789"};
    std::string text(length, '\0');
    for (char& c : text) {
        const std::string_view kind = kKinds[RandomNumber(kKinds.size())];
        c = kind[RandomNumber(static_cast<std::uint32_t>(kind.size()))];
    }
    return text;
}

std::wstring RandomString(std::size_t length) {
    return Utf8ToWide(RandomStringA(length));
}

} // namespace mivo
