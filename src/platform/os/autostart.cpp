#include "platform/os/autostart.h"

#include <optional>

#include "platform/os/desktop_entry.h"
#include "platform/os/file_io.h"

namespace mivo::os {
namespace {

std::optional<std::filesystem::path> EntryPath(const std::string& name, ConfigScope scope) {
    const std::filesystem::path folder = AutostartFolder(scope);
    if (name.empty() || name.find('/') != name.npos || !folder.is_absolute()) {
        return std::nullopt;
    }
    return folder / (name + ".desktop");
}

/// The key's value as it is written, escapes and all.
std::string RawValue(const std::string& entry, const std::string& key) {
    const std::string lead = '\n' + key + '=';
    const std::size_t at = entry.find(lead);
    const std::string rest = at == entry.npos ? "" : entry.substr(at + lead.size());
    return rest.substr(0, rest.find('\n'));
}

/// Empty unless the entry exists and is switched on.
std::string ActiveExecValue(const std::string& name, ConfigScope scope) {
    const auto path = EntryPath(name, scope);
    const std::string entry = path ? ReadFile(*path).value_or("") : "";
    const bool off = RawValue(entry, "Hidden") == "true" || RawValue(entry, "X-GNOME-Autostart-enabled") == "false";
    return off ? "" : RawValue(entry, "Exec");
}

} // namespace

std::filesystem::path AutostartFolder(ConfigScope scope) {
    return ConfigFolder(scope) / "autostart";
}

bool WriteAutostartEntry(const std::string& name, const std::vector<std::string>& command, ConfigScope scope) {
    const auto path = EntryPath(name, scope);
    if (!path || command.empty()) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(path->parent_path(), error);
    return !error && ReplaceFile(*path, FormatDesktopEntry({.name = name, .command = command}));
}

bool RemoveAutostartEntry(const std::string& name, ConfigScope scope) {
    const auto path = EntryPath(name, scope);
    std::error_code error;
    return path && (std::filesystem::remove(*path, error) || !error);
}

bool HasAutostartEntry(const std::string& name, ConfigScope scope) {
    return !ActiveExecValue(name, scope).empty();
}

bool AutostartEntryRuns(const std::string& name, const std::vector<std::string>& command, ConfigScope scope) {
    const std::string exec = ActiveExecValue(name, scope);
    return !exec.empty() && exec == RawValue(FormatDesktopEntry({.name = name, .command = command}), "Exec");
}

} // namespace mivo::os
