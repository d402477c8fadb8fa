#include "foundation/files/known_folders.h"

#include "foundation/text/encoding.h"
#include "platform/os/folders.h"

namespace mivo {
namespace {

std::wstring WithSlash(const std::filesystem::path& folder) {
    return FromPath(folder / "");
}

} // namespace

std::wstring GetModuleFilePath() {
    return FromPath(os::ExecutablePath());
}

std::wstring GetModuleDir() {
    return WithSlash(os::ExecutablePath().parent_path());
}

std::wstring GetCurrentDir() {
    std::error_code error;
    return WithSlash(std::filesystem::current_path(error));
}

std::wstring GetSystemDir() {
    return L"/usr/bin/";
}

std::wstring GetTempDir() {
    return WithSlash(os::TempFolder());
}

std::wstring GetLocalAppDataDir() {
    return WithSlash(os::DataHome());
}

std::wstring GetModuleFolder() {
    return FromPath(os::ExecutablePath().parent_path());
}

std::wstring GetCommonAppDataFolder() {
    return FromPath(os::DataHome());
}

std::wstring GetCommonMusicFolder() {
    return FromPath(os::UserFolder(os::UserDirectory::Music));
}

std::wstring GetDesktopFolder() {
    return FromPath(os::UserFolder(os::UserDirectory::Desktop));
}

bool SetCurrentDir(const std::wstring& folder) {
    std::error_code error;
    std::filesystem::current_path(ToPath(folder), error);
    return !error;
}

bool SetCurrentDirToModule() {
    return SetCurrentDir(GetModuleDir());
}

} // namespace mivo
