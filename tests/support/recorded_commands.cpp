/*
 * Puts a folder of small shell scripts first on the PATH, each named after a program that it
 * replaces, and reads back the one file to which they all append. Only processes that look up the
 * PATH while the object lives find the scripts; the destructor puts the old PATH back.
 */
#include "support/recorded_commands.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace mivo::test {
namespace {

/// Appends one line for the call, in one write, with a tab after each word.
constexpr char kScript[] = R"sh(#!/bin/sh
line=$(printf '%s\t' "${0##*/}" "$@")
printf '%s\n' "$line" >> "${0%/*}/calls"
)sh";

} // namespace

RecordedCommands::RecordedCommands(const std::vector<std::string>& names) : previousPath_(std::getenv("PATH")) {
    for (const std::string& name : names) {
        WriteFile(folder_ / name, kScript);
        std::filesystem::permissions(folder_ / name, std::filesystem::perms::owner_all);
    }
    setenv("PATH", (folder_.Path().string() + ':' + previousPath_).c_str(), 1);
}

RecordedCommands::~RecordedCommands() {
    setenv("PATH", previousPath_.c_str(), 1);
}

std::vector<Arguments> RecordedCommands::Calls() const {
    std::vector<Arguments> calls;
    std::istringstream lines(ReadFile(folder_ / "calls"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        Arguments& call = calls.emplace_back();
        // The line "xdg-open\t/a\t" gives two words: getline finds nothing after the last tab,
        // while an empty argument between two tabs is kept.
        for (std::string word; std::getline(words, word, '\t');) {
            call.push_back(word);
        }
    }
    return calls;
}

Arguments RecordedCommands::WaitForCall(std::size_t index) const {
    // Calls count from 0, so the call at index 1 needs two lines.
    if (!WaitUntil([&] { return Calls().size() > index; })) {
        throw std::runtime_error("The desktop was not asked to start anything");
    }
    return Calls()[index];
}

} // namespace mivo::test
