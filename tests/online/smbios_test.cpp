/*
 * Builds firmware tables byte by byte and checks what SMBIOS reads from them. Structure makes a
 * single entry, kTables joins several into a whole table, and the tests parse it complete, too
 * short and cut off at each length.
 */
#include "online/service/smbios.h"

#include <gtest/gtest.h>

#include <vector>

namespace mivo {
namespace {

using namespace std::string_literals;

/// `fields` begins at offset 4.
std::string Structure(char type, const std::string& fields, const std::string& strings) {
    // The length byte counts the header and the fields but not the strings: 20 bytes of fields
    // give 24. The two zeros end the last string and the list.
    return std::string{type, static_cast<char>(fields.size() + 4), 0, 0} + fields + strings + "\0\0"s;
}

// The first three groups are stored with their low byte first: 33 22 11 00 reads as 00112233. The
// last eight bytes keep their order.
const std::string kUuid = "\x33\x22\x11\x00\x55\x44\x77\x66\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF"s;
// Fields name their strings by number, counted from 1, and 0 means none. Type 127 ends the table,
// so the second board must not replace the first.
const std::string kTables = Structure(0, "\1\0\0\0\2"s + std::string(11, '\0') + "\5\21\1\2",
                                      "Vendor\0"
                                      "2024"s) +
                            Structure(4, "\1", "ignored") +
                            Structure(1, "\1\2\0\7"s + kUuid + "\0\2\1"s, "Maker\0型号"s) +
                            Structure(2, "\1\0\0\0\2\0\3"s, "Boards\0Tag\0Slot"s) + Structure(127, "", "") +
                            Structure(2, "\1\0\0\0"s, "after the end");

TEST(Smbios, ReadsEachFieldFromItsStructure) {
    SMBIOS firmware;
    firmware.Parse(kTables);
    EXPECT_EQ(FormatUuid(firmware.GetSystemUuid()), L"00112233-4455-6677-8899-aabbccddeeff");
    const auto [vendor, version, date, release, controllerRelease] = firmware.GetBios();
    // The version has string number 0 and is empty. The octal bytes \5\21 are 5 and 17, packed as
    // 0x50011.
    EXPECT_EQ(std::tie(vendor, version, date, release, controllerRelease),
              std::tuple(L"Vendor", L"", L"2024", 0x50011, 0x10002));
    const SMBIOS::System system = firmware.GetSystem();
    // The serial number asks for string 7 of two and comes out empty.
    EXPECT_EQ(std::tie(system.productName, system.serialNumber, system.skuNumber, system.family),
              std::tuple(L"型号", L"", L"型号", L"Maker"));
    const SMBIOS::Board board = firmware.GetBoard();
    EXPECT_EQ(std::tie(board.manufacturer, board.assetTag, board.location), std::tuple(L"Boards", L"Tag", L"Slot"));
}

TEST(Smbios, AShortOrCutOffStructureLeavesItsFieldsEmpty) {
    SMBIOS firmware;
    // The structure ends before its UUID would begin. The long string fills that place, so a
    // reader that ignores the length would return its letters.
    firmware.Parse(Structure(1, "\1\0\0\0"s, "A maker with a name longer than a UUID"));
    EXPECT_EQ(firmware.GetSystemUuid(), SystemUuid{});

    for (std::size_t size = 0; size < kTables.size(); ++size) {
        // A copy of exactly this size, so that no table bytes follow the cut.
        const std::vector<char> cut(kTables.begin(), kTables.begin() + static_cast<std::ptrdiff_t>(size));
        SMBIOS partial;
        partial.Parse({cut.data(), cut.size()});
        // A cut within the name may leave a part of it, such as "Mak", or nothing.
        EXPECT_TRUE(L"Maker"s.starts_with(partial.GetSystem().manufacturer)) << size;
    }
}

} // namespace
} // namespace mivo
