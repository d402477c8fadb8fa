/*
 * Works out the user's standard folders from environment variables, with fixed places below the
 * home folder or in the system as fallbacks. Nearly every candidate passes through one filter that
 * strips trailing slashes and turns a relative path into an empty one, and an empty path is what
 * makes callers go on to their fallback. The user directories are looked up in a file of the
 * configuration folder, so they depend on that lookup and, in the end, on the home folder.
 */
#include "platform/os/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <sstream>

#include "platform/os/file_io.h"

namespace mivo::os {
namespace {

namespace fs = std::filesystem;

/// In the order of UserDirectory.
constexpr std::array<std::string_view, 6> kUserDirectoryKeys = {"XDG_DESKTOP_DIR=\"",  "XDG_DOCUMENTS_DIR=\"",
                                                                "XDG_DOWNLOAD_DIR=\"", "XDG_MUSIC_DIR=\"",
                                                                "XDG_PICTURES_DIR=\"", "XDG_VIDEOS_DIR=\""};

/// The XDG rules call a relative folder invalid.
fs::path AbsoluteOrEmpty(std::string folder) {
    // The size test keeps the root itself: "/data//" becomes "/data", but "/" stays.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder.starts_with('/') ? fs::path(folder) : fs::path();
}

fs::path FromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    return AbsoluteOrEmpty(value ? value : "");
}

fs::path FromEnvironmentOrHome(const char* variable, const char* belowHome) {
    if (fs::path folder = FromEnvironment(variable); !folder.empty()) {
        return folder;
    }
    const fs::path home = HomeFolder();
    return home.empty() ? home : home / belowHome;
}

/// Reads what follows the opening quote of a user-dirs.dirs value: "$HOME/folder" or "/folder", with shell escapes.
fs::path ParseUserFolder(std::string_view value) {
    constexpr std::string_view kHome = "$HOME";
    std::string folder;
    if (value.starts_with(kHome)) {
        folder = HomeFolder();
        value.remove_prefix(kHome.size());
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '"') {
            return AbsoluteOrEmpty(folder);
        }
        // The character after a backslash is taken as it is, so an escaped quote does not end the
        // value.
        if (value[i] == '\\' && i + 1 < value.size()) {
            ++i;
        }
        folder += value[i];
    }
    // Without a closing quote the value is incomplete and counts as none.
    return {};
}

} // namespace

fs::path HomeFolder() {
    if (fs::path home = FromEnvironment("HOME"); !home.empty()) {
        return home;
    }
    passwd entry{};
    passwd* found = nullptr;
    // The entry's strings lie in this buffer, so the path has to be built from them before the
    // function returns. Without an entry, or with a buffer that is too small, `found` stays null.
    std::array<char, 16384> texts{};
    getpwuid_r(getuid(), &entry, texts.data(), texts.size(), &found);
    return found ? AbsoluteOrEmpty(found->pw_dir) : fs::path();
}

fs::path DataHome() {
    return FromEnvironmentOrHome("XDG_DATA_HOME", ".local/share");
}

fs::path ConfigHome() {
    return FromEnvironmentOrHome("XDG_CONFIG_HOME", ".config");
}

fs::path ConfigFolder(ConfigScope scope) {
    if (scope == ConfigScope::User) {
        return ConfigHome();
    }
    const std::string list = FromEnvironment("XDG_CONFIG_DIRS");
    // The first check saw the list as a whole, so the first folder can still end in a slash:
    // "/a/:/b" gives "/a/", then "/a". A list that starts with a relative folder is already empty
    // here and leads to /etc/xdg.
    return list.empty() ? "/etc/xdg" : AbsoluteOrEmpty(list.substr(0, list.find(':')));
}

fs::path RuntimeFolder() {
    return FromEnvironment("XDG_RUNTIME_DIR");
}

fs::path TempFolder() {
    const fs::path folder = FromEnvironment("TMPDIR");
    return folder.empty() ? "/tmp" : folder;
}

fs::path UserFolder(UserDirectory directory) {
    // The enumerator's value is the index, so both orders must change together.
    const std::string_view key = kUserDirectoryKeys.at(static_cast<std::size_t>(directory));
    std::istringstream lines(ReadFile(ConfigHome() / "user-dirs.dirs").value_or(""));
    fs::path folder;
    for (std::string line; std::getline(lines >> std::ws, line);) {
        if (line.starts_with(key)) {
            // The last matching line wins, as it would in a shell, even if its value is invalid
            // and leads to the home folder.
            folder = ParseUserFolder(std::string_view(line).substr(key.size()));
        }
    }
    return folder.empty() ? HomeFolder() : folder;
}

fs::path ExecutablePath() {
    // The kernel adds this to the link once an update has replaced the program on disk.
    constexpr std::string_view kDeleted = " (deleted)";
    std::error_code error;
    std::string path = fs::read_symlink("/proc/self/exe", error);
    // A program whose real name ends this way still exists under it and keeps its full path.
    if (path.ends_with(kDeleted) && !fs::exists(path, error)) {
        path.resize(path.size() - kDeleted.size());
    }
    return path;
}

} // namespace mivo::os
