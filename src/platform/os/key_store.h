#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/os/folders.h"

namespace mivo::os {

enum class ValueType : std::uint32_t { None = 0, Text = 1, ExpandableText = 2, Binary = 3, Dword = 4, TextList = 7 };

/// Texts are UTF-8 and end with a zero byte; numbers are little-endian.
struct StoredValue {
    ValueType type = ValueType::None;
    std::string bytes;
};

/// A node of the key store: a tree of keys that hold named, typed values. A key is a folder under the configuration
/// folder and a value is a file, replaced atomically, so processes can share the store without a lock.
///
/// Names ignore the case of A to Z and may hold any character. In a key path, either slash separates the names. What
/// is missing is reported as `std::errc::no_such_file_or_directory`.
class Key {
public:
    /// No key.
    Key() = default;
    static Key Root(ConfigScope scope);

    explicit operator bool() const { return !folder_.empty(); }

    std::error_code Open(std::string_view path, Key& subKey) const;

    /// Opens the key, creating it and its ancestors where they are missing.
    std::error_code Create(std::string_view path, Key& subKey) const;

    /// Without `recursive`, only a key that has neither values nor sub keys.
    std::error_code Remove(std::string_view path, bool recursive) const;

    /// The empty name is the key's default value.
    std::error_code Read(std::string_view name, StoredValue& value) const;
    std::error_code Write(std::string_view name, const StoredValue& value) const;
    std::error_code RemoveValue(std::string_view name) const;

private:
    explicit Key(std::filesystem::path folder) : folder_(std::move(folder)) {}

    /// Both are empty, and so name nothing, when this is no key.
    std::filesystem::path KeyFolder(std::string_view path) const;
    std::filesystem::path ValueFile(std::string_view name) const;

    std::filesystem::path folder_;
};

} // namespace mivo::os
