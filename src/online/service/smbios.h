#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mivo {

/// As the firmware stores it: the first three groups are little-endian.
using SystemUuid = std::array<std::uint8_t, 16>;

/// In lower case, such as "00112233-4455-6677-8899-aabbccddeeff".
std::wstring FormatUuid(const SystemUuid& uuid);

/// What the firmware's tables say of the computer. What they don't say is empty or zero.
class SMBIOS {
public:
    struct Bios {
        std::wstring vendor;
        std::wstring version;
        std::wstring releaseDate;
        std::int32_t release = 0; ///< The major number is the upper half, as in the next.
        std::int32_t controllerRelease = 0;
    };

    /// What the system and its board both have.
    struct Product {
        std::wstring manufacturer;
        std::wstring productName;
        std::wstring version;
        std::wstring serialNumber;
    };

    struct System : Product {
        SystemUuid uuid{};
        std::wstring skuNumber;
        std::wstring family;
    };

    struct Board : Product {
        std::wstring assetTag;
        std::wstring location;
    };

    /// This computer's, loaded if it can be. UI thread only.
    static SMBIOS& GetInstance();

    /// Does nothing once it has succeeded.
    void Load();
    /// Takes the fields from a run of structures, which may be cut off anywhere.
    void Parse(std::string_view structures);

    Bios GetBios() const { return bios_; }
    System GetSystem() const { return system_; }
    Board GetBoard() const { return board_; }
    SystemUuid GetSystemUuid() const { return system_.uuid; }

private:
    Bios bios_;
    System system_;
    Board board_;
    bool loaded_ = false;
};

} // namespace mivo
