#pragma once

#include <string>

namespace mivo {

enum class SpecialFolder {
    Desktop = 0x00,
    Programs = 0x02,
    Personal = 0x05,
    Favorites = 0x06,
    Startup = 0x07,
    Recent = 0x08,
    MyMusic = 0x0D,
    MyVideo = 0x0E,
    DesktopDirectory = 0x10,
    Fonts = 0x14,
    CommonPrograms = 0x17,
    CommonDesktopDirectory = 0x19,
    AppData = 0x1A,
    CommonAppData = 0x23,
    Windows = 0x24,
    ProgramFiles = 0x26,
    MyPictures = 0x27,
    Profile = 0x28,
};

/// The desktop's special folders, each with a trailing slash. Nothing is created. Linux has no folder for Favorites,
/// Recent, CommonDesktopDirectory and Windows: those are empty.
class CSysSpecialFolder {
public:
    virtual ~CSysSpecialFolder() = default;

    static std::wstring GetFolderPath(SpecialFolder folder);

    static std::wstring GetDesktop() { return GetFolderPath(SpecialFolder::Desktop); }
    static std::wstring GetPrograms() { return GetFolderPath(SpecialFolder::Programs); }
    static std::wstring GetPersonal() { return GetFolderPath(SpecialFolder::Personal); }
    static std::wstring GetFavorites() { return GetFolderPath(SpecialFolder::Favorites); }
    static std::wstring GetStartup() { return GetFolderPath(SpecialFolder::Startup); }
    static std::wstring GetRecent() { return GetFolderPath(SpecialFolder::Recent); }
    static std::wstring GetMyMusic() { return GetFolderPath(SpecialFolder::MyMusic); }
    static std::wstring GetMyVideo() { return GetFolderPath(SpecialFolder::MyVideo); }
    static std::wstring GetDesktopDirectory() { return GetFolderPath(SpecialFolder::DesktopDirectory); }
    static std::wstring GetFonts() { return GetFolderPath(SpecialFolder::Fonts); }
    static std::wstring GetCommonPrograms() { return GetFolderPath(SpecialFolder::CommonPrograms); }
    static std::wstring GetCommonDesktopDirectory() { return GetFolderPath(SpecialFolder::CommonDesktopDirectory); }
    static std::wstring GetAppData() { return GetFolderPath(SpecialFolder::AppData); }
    static std::wstring GetCommonAppData() { return GetFolderPath(SpecialFolder::CommonAppData); }
    static std::wstring GetWindows() { return GetFolderPath(SpecialFolder::Windows); }
    static std::wstring GetProgramFiles() { return GetFolderPath(SpecialFolder::ProgramFiles); }
    static std::wstring GetMyPictures() { return GetFolderPath(SpecialFolder::MyPictures); }
    static std::wstring GetProfile() { return GetFolderPath(SpecialFolder::Profile); }

    /// The one folder without a trailing slash.
    static std::wstring GetDownloads();
};

} // namespace mivo
