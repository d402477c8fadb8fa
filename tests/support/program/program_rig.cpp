/*
 * Drives the real program as a user would and checks the results in its windows, settings files
 * and database. Start comes before whatever uses the program or its probe; after that, clicks go
 * through the probe, and waits poll what the main window shows. The functions for settings,
 * recordings and the stored list are static and work on the folders that the environment names, so
 * they need no running program.
 */
#include "support/program/program_rig.h"

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <deque>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace mivo::test {
namespace {

template <class Condition>
void Require(const std::string& what, Condition holds) {
    if (!WaitUntil(holds)) {
        throw std::runtime_error("Waited in vain for " + what);
    }
}

/// The program writes UTF-16LE into the settings files that it makes, and keeps UTF-8 in those that it finds.
std::string ReadText(const std::filesystem::path& file) {
    const std::string bytes = ReadFile(file);
    // Those two bytes are the byte order mark of UTF-16LE. Told plain "UTF-16", iconv uses the
    // mark to choose the order and leaves it out of the result.
    return bytes.starts_with("\xFF\xFE") ? RunCommand({"iconv", "-f", "UTF-16", "-t", "UTF-8", file}) : bytes;
}

} // namespace

ProgramRig::ProgramRig(const RigOptions& options) : screen_(options.screen) {
    if (options.soundServer) {
        sound_.emplace();
    }
}

std::filesystem::path ProgramRig::Executable() {
    return MIVO_EXECUTABLE;
}

std::filesystem::path ProgramRig::DataFolder() {
    return std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "MivoSoundRecorderLumoFw";
}

std::filesystem::path ProgramRig::OutputFolder() {
    return std::filesystem::path(std::getenv("HOME")) / "Mivo电脑录音软件(Fenwa版)";
}

void ProgramRig::Start(std::vector<std::string> environment, const std::filesystem::path& executable) {
    environment.emplace_back("MIVO_DEBUG=1");
    // Under the thread sanitizer: Qt and the C library lock with futexes, which it can't see, so the memory that they
    // hand between their own threads looks raced wherever they copy or free it. Every access of our own code stays
    // checked. Other builds ignore the variable.
    environment.emplace_back("TSAN_OPTIONS=ignore_noninstrumented_modules=1");
    // The probe was made for the old process, so it goes before that process does. The emplace
    // below then ends the old program before it starts the new one.
    ui_.reset();
    program_.emplace(Arguments{executable}, ProcessOptions{.environment = std::move(environment), .ours = true});
    ui_.emplace(screen_, *program_);
    const WindowId window = ui_->Window(kMainWindow).id;
    // WindowRect has a value only for a window that can be seen, so a window that merely exists
    // isn't enough.
    Require("the main window", [&] { return screen_.WindowRect(window).has_value(); });
}

std::string ProgramRig::LastMessages(std::size_t count) const {
    std::deque<std::string> kept;
    std::istringstream lines(program_ ? program_->Errors() : "");
    for (std::string line; std::getline(lines, line);) {
        if (line.find("ui {") == std::string::npos && line.find("beat ") == std::string::npos) {
            kept.push_back(std::move(line));
            // With a count of 2, the lines a, b and c leave b and c.
            if (kept.size() > count) {
                kept.pop_front();
            }
        }
    }
    std::string text;
    for (const std::string& line : kept) {
        text += line + '\n';
    }
    return text;
}

void ProgramRig::Terminate() {
    Program().Signal(SIGTERM);
    // No code at all also differs from 0; it means that the program outlasted the wait.
    if (const auto code = Program().Wait(); code != 0) {
        throw std::runtime_error(code ? "The program ended with " + std::to_string(*code) : "The program hangs");
    }
}

void ProgramRig::Restart() {
    Terminate();
    // Starts with the defaults: an environment or executable given to an earlier Start isn't
    // carried over.
    Start();
}

void ProgramRig::WriteSettings(const std::string& file, const std::string& section, const Settings& values) {
    // What the file held stays in front of the new section, and all of it is written back as
    // UTF-8.
    std::string text = ReadText(DataFolder() / file) + "[" + section + "]\n";
    for (const auto& [key, value] : values) {
        text += key + "=" + value + "\n";
    }
    WriteFile(DataFolder() / file, text);
}

ProgramRig::Settings ProgramRig::ReadSettings(const std::string& file) {
    std::string text = ReadText(DataFolder() / file);
    // Without this, values from lines that end in CR LF would keep the CR.
    std::erase(text, '\r');
    std::istringstream lines(text);
    Settings values;
    for (std::string line; std::getline(lines, line);) {
        // Section lines have no equals sign and drop out. Only the first sign splits, so "a=b=c"
        // gives "a" the value "b=c"; of a key in two sections the later value stays.
        if (const auto equals = line.find('='); equals != std::string::npos) {
            values[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return values;
}

std::vector<std::filesystem::path> ProgramRig::Recordings(const std::filesystem::path& folder) {
    std::error_code missing;
    // With the error code a missing folder gives an empty list instead of an exception.
    std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(folder, missing), {});
    std::ranges::sort(files);
    return files;
}

std::vector<std::filesystem::path> ProgramRig::ListedFiles() {
    sqlite3* opened = nullptr;
    // Opened read-only, so that a look at the list never creates the file.
    sqlite3_open_v2((DataFolder() / "data-file-list.db").c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    // SQLite may hand out a handle even when opening fails, and that one has to be closed too.
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> database(opened, sqlite3_close);
    // The program may be writing to the same database; its lock is waited for instead of failing
    // the query at once.
    sqlite3_busy_timeout(opened, static_cast<int>(std::chrono::milliseconds(kPatience).count()));

    std::vector<std::filesystem::path> files;
    // Captures nothing, as SQLite takes a plain function pointer; `files` comes in through the
    // first argument. Any result but 0 would stop the query.
    const auto addRow = [](void* list, int, char** values, char**) {
        static_cast<decltype(files)*>(list)->emplace_back(values[0]);
        return 0;
    };
    if (sqlite3_exec(opened, "SELECT FilePath FROM RecordInfo", addRow, &files, nullptr) != SQLITE_OK) {
        throw std::runtime_error(std::string("The list of recordings can't be read: ") + sqlite3_errmsg(opened));
    }
    return files;
}

void ProgramRig::WaitForState(State state) {
    // The button names what a click would do next, not the present state: while recording it
    // offers to pause, and when paused to continue.
    const std::string offered = state == State::Idle ? "开始" : state == State::Recording ? "暂停" : "继续";
    Require("the start button to offer " + offered,
            [&] { return Ui().Control(kMainWindow, "txt_state").text.starts_with(offered); });
}

int ProgramRig::Clock() {
    int hours = 0, minutes = 0, seconds = 0;
    std::sscanf(Ui().Control(kMainWindow, "txt_time").text.c_str(), "%d:%d:%d", &hours, &minutes, &seconds);
    // "00:01:05" gives (0 * 60 + 1) * 60 + 5 = 65. Parts that can't be read stay 0.
    return (hours * 60 + minutes) * 60 + seconds;
}

void ProgramRig::WaitForClock(int seconds) {
    // Not an exact match, since the clock may pass a second between two looks.
    Require("the clock to reach " + std::to_string(seconds) + " s", [&] { return Clock() >= seconds; });
}

void ProgramRig::StartRecording() {
    Ui().Click(kMainWindow, "btn_start");
    WaitForState(State::Recording);
}

void ProgramRig::StopRecording() {
    Ui().Click(kMainWindow, "btn_stop");
    WaitForState(State::Idle);
}

std::filesystem::path ProgramRig::Record(int seconds) {
    // Counted before the recording starts, so that the wait at the end can tell the new row from
    // older ones.
    const std::size_t listed = ListedFiles().size();
    StartRecording();
    WaitForClock(seconds);
    StopRecording();
    Ui().Click(kListWindow, "btn_close");
    Ui().WaitUntilClosed(kListWindow);
    Require("the recording to be listed", [&] { return ListedFiles().size() > listed; });
    return ListedFiles().front();
}

} // namespace mivo::test
