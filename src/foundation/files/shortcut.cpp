#include "foundation/files/shortcut.h"

#include "foundation/files/folders.h"
#include "foundation/files/paths.h"
#include "foundation/text/encoding.h"
#include "platform/os/desktop_entry.h"
#include "platform/os/file_io.h"

namespace mivo {

bool CreateShortcut(const std::wstring& shortcutPath, const std::wstring& target, const std::wstring& arguments,
                    const std::wstring& description, const std::wstring& iconPath, int /*iconIndex*/) {
    constexpr unsigned kExecutable = 0777; // Desktops distrust a launcher that is not.
    std::wstring path;
    if (target.empty() || !GetFullPath(shortcutPath, path) || !CreateFolderPath(GetParentFolder(path))) {
        return false;
    }
    os::DesktopEntry entry{.name = WideToUtf8(GetFileTitleOfPath(path)),
                           .command = os::SplitCommandLine(WideToUtf8(arguments)),
                           .workingFolder = WideToUtf8(GetParentFolder(path)),
                           .comment = WideToUtf8(description),
                           .icon = WideToUtf8(iconPath)};
    entry.command.insert(entry.command.begin(), WideToUtf8(target));
    return os::ReplaceFile(ToPath(path), os::FormatDesktopEntry(entry), kExecutable);
}

} // namespace mivo
