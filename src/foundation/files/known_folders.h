#pragma once

#include <string>

/// Where the program and the user's folders are. Each text is empty when the place cannot be told.
namespace mivo {

/// The file of the running program.
std::wstring GetModuleFilePath();

// With a trailing slash.
std::wstring GetModuleDir();
std::wstring GetCurrentDir();
/// Where the system keeps its programs.
std::wstring GetSystemDir();
std::wstring GetTempDir();
std::wstring GetLocalAppDataDir();

// Without a trailing slash.
std::wstring GetModuleFolder();
std::wstring GetCommonAppDataFolder();
std::wstring GetCommonMusicFolder();
std::wstring GetDesktopFolder();

inline std::wstring GetDesktopPath() {
    return GetDesktopFolder();
}
inline std::wstring GetModuleFolderText() {
    return GetModuleFolder();
}

bool SetCurrentDir(const std::wstring& folder);
bool SetCurrentDirToModule();

} // namespace mivo
