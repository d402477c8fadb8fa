/*
 * Keeps a tree of keys and typed values as folders and files below the configuration folder. A key
 * is a folder and a value is a file in it, with names made fit for the file system on the way.
 * Opening and creating turn a path into a folder and hand back a key for it, on which values are
 * then read, written and removed. Failures come back as error codes, in part worked out
 * afterwards, because the file helpers tell only that they failed.
 */
#include "platform/os/key_store.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/os/file_io.h"

namespace mivo::os {
namespace {

namespace fs = std::filesystem;

constexpr char kStoreFolder[] = "mivo-recorder/keys";

/// Dots are escaped too, so no key is ".." and none clashes with a value's file.
std::string FileName(std::string_view name) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string file;
    for (const unsigned char c : name) {
        // The percent sign is escaped so that a name holding "%2e" cannot meet an escaped dot.
        // "A.b" becomes "a%2eb".
        if (c < ' ' || c == '.' || c == '/' || c == '%') {
            file += {'%', kDigits[c / kDigits.size()], kDigits[c % kDigits.size()]};
        } else {
            // Capital ASCII letters are lowered, so names that differ only in their case share one
            // file.
            file += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    return file;
}

/// Why a file could not be used: what `access` objects to, else a fault of the device.
std::error_code Obstacle(const fs::path& path, int mode) {
    return {access(path.c_str(), mode) != 0 ? errno : EIO, std::generic_category()};
}

std::error_code RemoveEntry(const fs::path& path, bool recursive) {
    std::error_code error;
    const bool removed = recursive ? fs::remove_all(path, error) > 0 : fs::remove(path, error);
    // Removing something that is not there sets no error by itself, so it is reported here.
    // Without `recursive`, a key that still has values or subkeys fails as a folder that is not
    // empty.
    return error || removed ? error : std::make_error_code(std::errc::no_such_file_or_directory);
}

} // namespace

Key Key::Root(ConfigScope scope) {
    const fs::path config = ConfigFolder(scope);
    return config.empty() ? Key() : Key(config / kStoreFolder);
}

fs::path Key::KeyFolder(std::string_view path) const {
    fs::path folder = folder_;
    while (*this && !path.empty()) {
        const std::string_view name = path.substr(0, path.find_first_of("/\\"));
        if (!name.empty()) {
            folder /= FileName(name);
        }
        // Skips the name and its separator; the minimum covers the last name, which has none.
        // "A\B//c" leads to a/b/c, as empty names are passed over.
        path.remove_prefix(std::min(path.size(), name.size() + 1));
    }
    return folder;
}

fs::path Key::ValueFile(std::string_view name) const {
    return *this ? folder_ / (FileName(name) + ".value") : fs::path();
}

std::error_code Key::Open(std::string_view path, Key& subKey) const {
    const fs::path folder = KeyFolder(path);
    // A key needs both rights: one to list the folder, one to reach what is in it. On failure
    // `subKey` stays as it was.
    if (access(folder.c_str(), R_OK | X_OK) != 0) {
        return {errno, std::generic_category()};
    }
    subKey = Key(folder);
    return {};
}

std::error_code Key::Create(std::string_view path, Key& subKey) const {
    std::error_code error;
    fs::create_directories(KeyFolder(path), error);
    // An existing folder is no error, so this also opens a key that is already there.
    return error ? error : Open(path, subKey);
}

std::error_code Key::Remove(std::string_view path, bool recursive) const {
    return RemoveEntry(KeyFolder(path), recursive);
}

// A value's file is its type in decimal, a line feed, and its bytes.
std::error_code Key::Read(std::string_view name, StoredValue& value) const {
    const auto content = ReadFile(ValueFile(name));
    if (!content) {
        return Obstacle(ValueFile(name), R_OK);
    }
    std::uint32_t type = 0;
    const auto [end, error] = std::from_chars(content->data(), content->data() + content->size(), type);
    // When the digits run to the end of the content, `end` points at the string's closing zero,
    // which may be read and is no line feed. A number too large for the type fails as well.
    if (error != std::errc() || *end != '\n') {
        return std::make_error_code(std::errc::bad_message);
    }
    // Only the first line feed separates, so the bytes can hold more of them: "1\na\nb" is type 1
    // with "a\nb".
    value = {static_cast<ValueType>(type), std::string(end + 1, content->data() + content->size())};
    return {};
}

std::error_code Key::Write(std::string_view name, const StoredValue& value) const {
    const std::string content = std::to_string(static_cast<std::uint32_t>(value.type)) + '\n' + value.bytes;
    // The folder is what gets examined, since the replacement is created in it under a temporary
    // name.
    return *this && ReplaceFile(ValueFile(name), content) ? std::error_code() : Obstacle(folder_, W_OK);
}

std::error_code Key::RemoveValue(std::string_view name) const {
    return RemoveEntry(ValueFile(name), false);
}

} // namespace mivo::os
