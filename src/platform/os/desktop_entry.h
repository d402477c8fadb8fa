#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mivo::os {

/// A launcher, as a freedesktop.org `.desktop` file describes one. All texts are UTF-8.
struct DesktopEntry {
    std::string name;
    /// The program and its arguments.
    std::vector<std::string> command;
    std::string workingFolder = {};
    std::string comment = {};
    std::string icon = {};
};

/// The file's content. Whatever the texts hold, they cannot add a key or an argument.
std::string FormatDesktopEntry(const DesktopEntry& entry);

/// Cuts a command line at the blanks that are outside double quotes. The quotes go; `\"` is a quote that stays.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

} // namespace mivo::os
