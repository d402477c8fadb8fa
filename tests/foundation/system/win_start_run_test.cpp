#include "foundation/system/win_start_run.h"

#include <gtest/gtest.h>

#include "foundation/text/encoding.h"
#include "platform/os/folders.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

class StartAtLogOn : public testing::Test {
protected:
    /// Makes a program that notes its arguments.
    std::wstring MakeProgram(const std::string& name) const {
        test::WriteFile(folder / name, "#!/bin/sh\nprintf '<%s>' \"$@\" end > \"$HOME/started\"\n");
        fs::permissions(folder / name, fs::perms::owner_all);
        return FromPath(folder / name);
    }

    /// Starts the entry as a desktop does, and returns what the program noted.
    std::string Launch() const {
        const fs::path note = os::HomeFolder() / "started";
        fs::remove(note);
        test::RunCommand({"desktop-file-validate", entry});
        test::RunCommand({"gio", "launch", entry});
        EXPECT_TRUE(test::WaitUntil([&] { return !test::ReadFile(note).empty(); }));
        return test::ReadFile(note);
    }

    test::TempDir folder;
    fs::path entry = os::ConfigHome() / "autostart/Mivo.desktop";
};

TEST_F(StartAtLogOn, WritesAnEntryThatStartsAPathWithBlanksAndRemovesIt) {
    const std::wstring program = MakeProgram("My 录音 $HOME/a \"b\" `c` \\d");
    ASSERT_TRUE(SetAutoRun(true, L"Mivo", program));
    EXPECT_EQ(Launch(), "<end>");
    EXPECT_TRUE(HasAutoRun(L"Mivo") && CWinStartRun::IsRun(L"Mivo", program, false));
    EXPECT_FALSE(CWinStartRun::IsSelfRun(L"Mivo", false));

    EXPECT_TRUE(SetAutoRun(false, L"Mivo", program));
    EXPECT_FALSE(fs::exists(entry) || HasAutoRun(L"Mivo"));
    EXPECT_TRUE(SetAutoRun(false, L"Mivo", program));
}

TEST_F(StartAtLogOn, KeepsTheArgumentsOfACommandLine) {
    for (const std::wstring& program : {L'"' + MakeProgram("a b") + L'"', MakeProgram("plain")}) {
        ASSERT_TRUE(CWinStartRun::SetRun(L"Mivo", program + L" --tray \"x y\" 100%", false));
        EXPECT_EQ(Launch(), "<--tray><x y><100%><end>");
    }
}

TEST_F(StartAtLogOn, AllUsersHaveAFolderOfTheirOwn) {
    setenv("XDG_CONFIG_DIRS", (folder.Path().string() + ":/dev/null").c_str(), 1);
    ASSERT_TRUE(CWinStartRun::SetSelfRun(L"Shared", true));
    EXPECT_TRUE(fs::exists(folder / "autostart/Shared.desktop") && CWinStartRun::IsSelfRun(L"Shared", true));
    EXPECT_FALSE(HasAutoRun(L"Shared"));
}

TEST_F(StartAtLogOn, AnEntryThatTheUserSwitchedOffIsAbsent) {
    ASSERT_TRUE(CWinStartRun::SetSelfRun(L"Mivo", false));
    test::WriteFile(entry, test::ReadFile(entry) + "Hidden=true\n");
    EXPECT_FALSE(HasAutoRun(L"Mivo"));
}

TEST_F(StartAtLogOn, FailedWritesAndDeletesAreFalse) {
    test::WriteFile(os::ConfigHome() / "autostart/Blocked.desktop/file", "");
    EXPECT_FALSE(SetAutoRun(true, L"Blocked", L"/bin/true"));
    EXPECT_FALSE(SetAutoRun(false, L"Blocked", L"/bin/true"));
    EXPECT_FALSE(SetAutoRun(true, L"", L"/bin/true"));
    EXPECT_FALSE(SetAutoRun(true, L"../Outside", L"/bin/true"));
    EXPECT_FALSE(SetAutoRun(true, L"Mivo", L""));
}

} // namespace
} // namespace mivo
