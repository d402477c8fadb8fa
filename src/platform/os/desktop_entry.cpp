/*
 * Turns a launcher's fields into the text of a desktop entry, and cuts a command line into
 * arguments. The command passes through two layers of escaping: each argument is quoted for the
 * Exec key, then the joined line is escaped like any other value when its key is appended.
 */
#include "platform/os/desktop_entry.h"

namespace mivo::os {
namespace {

std::string QuoteArgument(std::string_view argument) {
    constexpr std::string_view kReserved = " \t\n\r\"'\\><~|&;$*?#()`";
    constexpr std::string_view kEscaped = "\"`$\\";
    std::string text;
    for (const char c : argument) {
        if (kEscaped.find(c) != std::string_view::npos) {
            text += '\\';
        } else if (c == '%') {
            text += '%'; // A single one starts a field code.
        }
        text += c;
    }
    // Every character that gets a backslash above is also reserved, so backslashes appear only
    // inside quotes: `a$b` becomes `"a\$b"`, while `50%` becomes a bare `50%%`. An empty argument
    // is quoted as well, or it would vanish between the blanks.
    const bool plain = !argument.empty() && argument.find_first_of(kReserved) == std::string_view::npos;
    return plain ? text : '"' + text + '"';
}

void AppendKey(std::string& text, std::string_view key, std::string_view value) {
    constexpr std::string_view kSpecial = "\n\r\t\\";
    constexpr std::string_view kLetters = "nrt\\";
    if (value.empty()) {
        return;
    }
    text.append(key) += '=';
    for (const char c : value) {
        // A raw line feed would end the value and let the rest pass for another key.
        if (const std::size_t special = kSpecial.find(c); special != std::string_view::npos) {
            text += {'\\', kLetters[special]};
        } else {
            text += c;
        }
    }
    text += '\n';
}

} // namespace

std::string FormatDesktopEntry(const DesktopEntry& entry) {
    std::string command;
    for (const std::string& argument : entry.command) {
        command += (command.empty() ? "" : " ") + QuoteArgument(argument);
    }
    std::string text = "[Desktop Entry]\nType=Application\n";
    AppendKey(text, "Name", entry.name);
    AppendKey(text, "Comment", entry.comment);
    AppendKey(text, "Exec", command);
    AppendKey(text, "Path", entry.workingFolder);
    AppendKey(text, "Icon", entry.icon);
    return text;
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> arguments;
    bool inArgument = false;
    bool inQuotes = false;
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        if (!inQuotes && (c == ' ' || c == '\t')) {
            inArgument = false;
            continue;
        }
        // Any character outside the blanks opens an argument, even a quote, so `a "" "b c"d` gives
        // `a`, an empty one and `b cd`.
        if (!inArgument) {
            arguments.emplace_back();
            inArgument = true;
        }
        if (commandLine.substr(i).starts_with("\\\"")) {
            arguments.back() += commandLine[++i];
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else {
            arguments.back() += c;
        }
    }
    return arguments;
}

} // namespace mivo::os
