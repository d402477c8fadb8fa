#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mivo::test {

/// A new empty folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    /// The path of `name` in the folder as wide text; without a name, the folder with its closing slash.
    std::wstring Wide(std::wstring_view name = {}) const;

private:
    std::filesystem::path path_;
};

/// All bytes of the file; none when it can't be read.
std::string ReadFile(const std::filesystem::path& path);

/// Creates or replaces the file, and the folders above it.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace mivo::test
