/*
 * Gives a test a folder of its own for as long as a TempDir lives, and reads and writes whole
 * files as bytes.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/os/utf8.h"

namespace mivo::test {

TempDir::TempDir() {
    std::string name = std::filesystem::temp_directory_path() / "mivo-XXXXXX";
    // mkdtemp fills in the X's in place, so `name` holds the real path afterwards.
    if (mkdtemp(name.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), name);
    }
    path_ = name;
}

TempDir::~TempDir() {
    // A destructor must not throw, so a failed removal is passed over.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::wstring TempDir::Wide(std::wstring_view name) const {
    return os::DecodeUtf8(path_.native()) + L'/' + std::wstring(name);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return std::move(bytes).str();
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    // The flush brings a failed write to light here; the stream's destructor would swallow it.
    if (!(file << bytes << std::flush)) {
        throw std::runtime_error("cannot write " + path.native());
    }
}

} // namespace mivo::test
