#pragma once

#include <filesystem>

/// The well-known folders of a Linux desktop. Each is absolute and has no trailing slash, or is empty when it cannot
/// be told. Nothing is created.
namespace mivo::os {

std::filesystem::path HomeFolder();
/// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path DataHome();
/// $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path ConfigHome();
enum class ConfigScope { User, AllUsers };
/// ConfigHome(), or for all users the first of $XDG_CONFIG_DIRS, else /etc/xdg.
std::filesystem::path ConfigFolder(ConfigScope scope);
/// $XDG_RUNTIME_DIR. There is no fallback, because no other folder is known to be private to the user.
std::filesystem::path RuntimeFolder();
/// $TMPDIR, else /tmp.
std::filesystem::path TempFolder();

enum class UserDirectory { Desktop, Documents, Download, Music, Pictures, Videos };

/// The folder that user-dirs.dirs names, else the home folder.
std::filesystem::path UserFolder(UserDirectory directory);

/// The file of the running program.
std::filesystem::path ExecutablePath();

} // namespace mivo::os
