#include "foundation/system/sys_special_folder.h"

#include "foundation/text/encoding.h"
#include "platform/os/autostart.h"
#include "platform/os/folders.h"

namespace mivo {
namespace {

std::filesystem::path Locate(SpecialFolder folder) {
    using enum SpecialFolder;
    switch (folder) {
    case Desktop:
    case DesktopDirectory:
        return os::UserFolder(os::UserDirectory::Desktop);
    case Personal:
        return os::UserFolder(os::UserDirectory::Documents);
    case MyMusic:
        return os::UserFolder(os::UserDirectory::Music);
    case MyVideo:
        return os::UserFolder(os::UserDirectory::Videos);
    case MyPictures:
        return os::UserFolder(os::UserDirectory::Pictures);
    case Profile:
        return os::HomeFolder();
    case AppData:
        return os::ConfigHome();
    case CommonAppData:
        return os::DataHome();
    case Programs:
        return os::DataHome() / "applications";
    case Startup:
        return os::AutostartFolder(os::ConfigScope::User);
    case Fonts:
        return "/usr/share/fonts";
    case CommonPrograms:
        return "/usr/share/applications";
    case ProgramFiles:
        return "/opt";
    default:
        return {};
    }
}

} // namespace

std::wstring CSysSpecialFolder::GetFolderPath(SpecialFolder folder) {
    const std::filesystem::path path = Locate(folder);
    return path.is_absolute() ? FromPath(path / "") : L"";
}

std::wstring CSysSpecialFolder::GetDownloads() {
    return FromPath(os::UserFolder(os::UserDirectory::Download));
}

} // namespace mivo
