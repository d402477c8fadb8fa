/*
 * Reads the BIOS, system and board details from the firmware's SMBIOS tables. Load fetches the raw
 * bytes, and Parse walks them structure by structure, where each is a formatted area followed by
 * its strings. Text fields in an area hold only string numbers, which Structure resolves.
 */
#include "online/service/smbios.h"

#include "foundation/text/encoding.h"
#include "foundation/text/format.h"
#include "platform/os/system_info.h"

namespace mivo {
namespace {

constexpr int kTypeBios = 0;
constexpr int kTypeSystem = 1;
constexpr int kTypeBoard = 2;
constexpr int kTypeEnd = 127;
constexpr std::size_t kHeaderSize = 4;
constexpr std::string_view kStringsEnd{"\0\0", 2};

/// A formatted area and the strings that follow it. A field beyond the area reads as zero or empty.
struct Structure {
    std::string_view area;
    std::string_view strings;

    std::uint8_t Byte(std::size_t offset) const { return offset < area.size() ? area[offset] : 0; }
    // Major 2 and minor 5 give 0x00020005.
    std::int32_t Release(std::size_t offset) const { return Byte(offset) << 16 | Byte(offset + 1); }

    // The byte at the offset is a string number that counts from 1: with the strings "A\0B",
    // number 2 gives "B". Zero means no string; it matches none and so gives an empty text.
    std::wstring Text(std::size_t offset) const {
        std::string_view rest = strings;
        for (int number = 1; !rest.empty(); ++number) {
            const std::string_view text = rest.substr(0, rest.find('\0'));
            if (number == Byte(offset)) {
                return AnsiToWide(text);
            }
            rest.remove_prefix(std::min(text.size() + 1, rest.size()));
        }
        return {};
    }

    SystemUuid Uuid(std::size_t offset) const {
        SystemUuid uuid{};
        for (std::uint8_t& byte : uuid) {
            byte = Byte(offset++);
        }
        return uuid;
    }

    SMBIOS::Product Product() const { return {Text(4), Text(5), Text(6), Text(7)}; }
};

} // namespace

std::wstring FormatUuid(const SystemUuid& uuid) {
    std::wstring text;
    // The indexes turn the little-endian groups round, so that the bytes 33 22 11 00 print as
    // "00112233"; -1 stands for a hyphen.
    for (const int index : {3, 2, 1, 0, -1, 5, 4, -1, 7, 6, -1, 8, 9, -1, 10, 11, 12, 13, 14, 15}) {
        text += index < 0 ? L"-" : FormatWString(L"%02x", int{uuid[index]});
    }
    return text;
}

SMBIOS& SMBIOS::GetInstance() {
    static SMBIOS instance;
    // A failed load is tried again at the next call.
    instance.Load();
    return instance;
}

void SMBIOS::Load() {
    if (!loaded_) {
        const std::string structures = os::ReadFirmwareTables();
        Parse(structures);
        loaded_ = !structures.empty();
    }
}

void SMBIOS::Parse(std::string_view structures) {
    while (structures.size() >= kHeaderSize) {
        const std::size_t length = static_cast<std::uint8_t>(structures[1]);
        // Without a usable length the next structure can't be found, so parsing stops and keeps
        // the fields read so far.
        if (length < kHeaderSize || length > structures.size()) {
            return;
        }
        // The search starts behind the area, which may itself hold pairs of zeros. A structure
        // without strings has the pair right there, so its strings are empty.
        const std::size_t end = std::min(structures.find(kStringsEnd, length), structures.size());
        const Structure entry{structures.substr(0, length), structures.substr(length, end - length)};
        switch (entry.Byte(0)) {
        case kTypeBios:
            bios_ = {entry.Text(4), entry.Text(5), entry.Text(8), entry.Release(20), entry.Release(22)};
            break;
        case kTypeSystem:
            system_ = {entry.Product(), entry.Uuid(8), entry.Text(25), entry.Text(26)};
            break;
        case kTypeBoard:
            board_ = {entry.Product(), entry.Text(8), entry.Text(10)};
            break;
        case kTypeEnd:
            return;
        default:
            break;
        }
        structures.remove_prefix(std::min(end + kStringsEnd.size(), structures.size()));
    }
}

} // namespace mivo
