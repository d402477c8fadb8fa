#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/folders.h"

/// The programs that the desktop starts at log-on: one XDG autostart entry, `<name>.desktop`, for each. A name that is
/// empty or holds a slash makes every function answer false.
namespace mivo::os {

std::filesystem::path AutostartFolder(ConfigScope scope);

/// `command` is the program and its arguments.
bool WriteAutostartEntry(const std::string& name, const std::vector<std::string>& command, ConfigScope scope);

/// True also when there was none.
bool RemoveAutostartEntry(const std::string& name, ConfigScope scope);

/// An entry that the user has switched off in the desktop's settings counts as absent, here and below.
bool HasAutostartEntry(const std::string& name, ConfigScope scope);

bool AutostartEntryRuns(const std::string& name, const std::vector<std::string>& command, ConfigScope scope);

} // namespace mivo::os
