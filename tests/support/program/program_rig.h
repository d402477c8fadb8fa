#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/private_home.h"
#include "support/recorded_commands.h"
#include "support/screen.h"
#include "support/sound_server.h"
#include "support/ui_probe.h"

namespace mivo::test {

inline constexpr char kProgramTitle[] = "Mivo电脑录音软件(Fenwa版)";

/// The layouts by which UiProbe knows the program's windows.
inline constexpr char kMainWindow[] = "dlg_main";
inline constexpr char kBall[] = "dlg_flow";
inline constexpr char kListWindow[] = "dlg_filelist";
inline constexpr char kTipDialog[] = "dlg_myTip";

struct RigOptions {
    ScreenOptions screen;
    bool soundServer = true;
};

/// The real program on a private screen and a private sound server, in the emptied folders of PrivateHome. Whatever
/// waits throws when its condition doesn't come. A fixture derives from it and from testing::Test.
class ProgramRig {
public:
    using Settings = std::map<std::string, std::string>;

    explicit ProgramRig(const RigOptions& options = {});

    static std::filesystem::path Executable();
    static std::filesystem::path DataFolder();
    /// Where recordings go until the settings name another folder.
    static std::filesystem::path OutputFolder();

    Screen& Desktop() { return screen_; }
    SoundServer& Audio() { return sound_.value(); }
    /// The program's calls of xdg-open and pavucontrol.
    const RecordedCommands& Launched() const { return launched_; }
    Process& Program() { return program_.value(); }
    UiProbe& Ui() { return ui_.value(); }

    /// Returns when the main window is on show. `environment` is that of ProcessOptions.
    void Start(std::vector<std::string> environment = {}, const std::filesystem::path& executable = Executable());
    /// The last `count` lines of what the program, and the web engine in it, said on its standard error, without the
    /// trace of its windows and beats; empty before the first start.
    std::string LastMessages(std::size_t count) const;
    /// Ends the program as the end of the log-on does. Throws unless it exits with 0.
    void Terminate();
    void Restart();

    /// Adds a section to a settings file, such as ("config-output.ini", "OUTPUT"). Only before the first start.
    static void WriteSettings(const std::string& file, const std::string& section, const Settings& values);
    /// Every key of a settings file, whatever its section.
    static Settings ReadSettings(const std::string& file);
    /// The files of a folder by name, which for recordings is oldest first.
    static std::vector<std::filesystem::path> Recordings(const std::filesystem::path& folder = OutputFolder());
    /// What the stored list of recordings holds, top row first.
    static std::vector<std::filesystem::path> ListedFiles();

    enum class State { Idle, Recording, Paused };
    /// As the main window shows it.
    void WaitForState(State state);
    /// The seconds on the main window's clock.
    int Clock();
    void WaitForClock(int seconds);

    /// These click the main window's buttons. Stopping brings up the list of recordings.
    void StartRecording();
    void StopRecording();
    /// Records at least that long, closes the list again and returns the file at its top.
    std::filesystem::path Record(int seconds = 1);

private:
    /// Empties the home first, so that the program starts as on a new account whatever the tests before left.
    struct EmptiedHome {
        EmptiedHome() { PrivateHome::EmptyHome(); }
    } home_;
    Screen screen_;
    std::optional<SoundServer> sound_;
    RecordedCommands launched_{{"xdg-open", "pavucontrol"}};
    std::optional<Process> program_;
    std::optional<UiProbe> ui_;
};

} // namespace mivo::test
