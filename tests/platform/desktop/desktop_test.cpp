/*
 * Checks the global hot keys with key presses on a test screen, the instance lock with two holders
 * in one process, and the launcher with recorded commands in place of the real ones. Hot keys and
 * knocks arrive as Qt events, so the Desktop fixture owns an application object and PumpUntil
 * processes events while it waits. The tests set environment variables that stay set for the rest
 * of the process.
 */
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <cstdlib>

#include "platform/desktop/global_hot_keys.h"
#include "platform/desktop/instance_lock.h"
#include "platform/desktop/launcher.h"
#include "platform/os/utf8.h"
#include "support/recorded_commands.h"
#include "support/screen.h"

namespace mivo::desktop {
namespace {

using testing::ElementsAre;

class Desktop : public testing::Test {
protected:
    template <class Condition>
    static bool PumpUntil(Condition holds) {
        return test::WaitUntil([&] {
            QCoreApplication::processEvents();
            return holds();
        });
    }

private:
    // Has to come before the application, which keeps a reference to it for its whole life.
    int argumentCount_ = 0;
    QCoreApplication application_{argumentCount_, nullptr};
};

class HotKeys : public Desktop {
protected:
    static constexpr unsigned kKeyF2 = 0x71;

    /// The ids pressed so far. A key of its own marks the end, so that keys which must do nothing can be tested.
    std::vector<int> Pressed() {
        // Presses arrive in order, so once the marker is there, all keys before it have been
        // handled. Erasing it reports its arrival and removes it in one step; the list is then
        // handed out and left empty for the next call.
        constexpr int kMarker = -1;
        EXPECT_TRUE(keys_.Register(kMarker, kHotKeyShift, 'Z'));
        screen_.Key("shift+z");
        EXPECT_TRUE(PumpUntil([&] { return std::erase(pressed_, kMarker) != 0; }));
        return std::exchange(pressed_, {});
    }

    // The order of these members matters: the screen must exist before the keys are set up, and
    // the keys go first at the end, while the list that their handler fills is still there.
    test::Screen screen_;
    std::vector<int> pressed_;
    GlobalHotKeys keys_{[this](int id) { pressed_.push_back(id); }};
};

TEST_F(HotKeys, StoredCodesReachTheirKeys) {
    const std::pair<unsigned, std::string> cases[] = {
        {0x21, "Prior"},  {0x23, "End"}, {0x26, "Up"},     {0x28, "Down"},         {'7', "7"},           {'R', "r"},
        {0x6B, "KP_Add"}, {0x70, "F1"},  {0xBE, "period"}, {0xDD, "bracketright"}, {0xDE, "apostrophe"},
    };
    for (const auto& [code, name] : cases) {
        // Registering id 1 again moves it to the next key. Digits and letters use their own
        // character as code.
        ASSERT_TRUE(keys_.Register(1, kHotKeyControl, code)) << name;
        screen_.Key("ctrl+" + name);
        EXPECT_THAT(Pressed(), ElementsAre(1)) << name;
    }
    // Code 0 stands for no key and is refused.
    EXPECT_FALSE(keys_.Register(1, kHotKeyControl, 0));
}

TEST_F(HotKeys, NeedTheirModifiersButIgnoreTheLocks) {
    ASSERT_TRUE(keys_.Register(1, kHotKeyControl, kKeyF2));
    ASSERT_TRUE(keys_.Register(2, kHotKeyAlt | kHotKeyShift, 'K'));
    // Plain F2 and ctrl+shift+F2 do nothing, as the modifiers must match exactly. Then come 1 and
    // 2, followed by three times 1: with Caps Lock, with both locks and with Num Lock alone. The
    // last press leaves both locks off again.
    screen_.Key("F2 ctrl+shift+F2 ctrl+F2 alt+shift+k Caps_Lock ctrl+F2 Num_Lock ctrl+F2 Caps_Lock ctrl+F2 Num_Lock");
    EXPECT_THAT(Pressed(), ElementsAre(1, 2, 1, 1, 1));

    keys_.Unregister(1);
    screen_.Key("ctrl+F2");
    EXPECT_THAT(Pressed(), ElementsAre());
}

TEST_F(HotKeys, AHeldKeyCountsOnce) {
    ASSERT_TRUE(keys_.Register(1, 0, kKeyF2));
    screen_.KeyDown("F2");
    std::this_thread::sleep_for(std::chrono::seconds(1)); // Well past the server's repeat delay.
    screen_.KeyUp("F2");
    EXPECT_THAT(Pressed(), ElementsAre(1));
}

TEST_F(HotKeys, ATakenCombinationIsRefusedAndStaysWithItsHolder) {
    ASSERT_TRUE(keys_.Register(1, kHotKeyControl, kKeyF2));
    EXPECT_FALSE(keys_.Register(2, kHotKeyControl, kKeyF2));
    // Id 2 was refused and holds nothing, so giving it up must not free the key of id 1.
    keys_.Unregister(2);
    // A second object stands in for another program and is refused as well.
    GlobalHotKeys otherProgram([](int) {});
    EXPECT_FALSE(otherProgram.Register(1, kHotKeyControl, kKeyF2));

    screen_.Key("ctrl+F2");
    EXPECT_THAT(Pressed(), ElementsAre(1));
}

TEST_F(Desktop, ALaterCopyKnocksAndTheLockEndsWithItsHolder) {
    // Longer than the address of a socket can be.
    const test::TempDir root;
    const auto runtime = root / std::string(120, 'x');
    std::filesystem::create_directory(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    // The second run succeeds only if the first holder's end has freed the lock.
    for (int run = 0; run < 2; ++run) {
        InstanceLock first("program");
        const InstanceLock second("program");
        ASSERT_FALSE(first.IsHeldByAnother());
        ASSERT_TRUE(second.IsHeldByAnother());

        bool knocked = false;
        // The knock comes before there is a handler, so it must be kept until one is set.
        second.Knock();
        first.SetKnockHandler([&] { knocked = true; });
        EXPECT_TRUE(PumpUntil([&] { return knocked; }));
    }
}

TEST_F(Desktop, NamesReachTheOpenerUnchanged) {
    const test::RecordedCommands commands({"xdg-open"});
    // Starts like an option, contains what a shell would interpret, and has the byte \xFF, which
    // is not valid in UTF-8. Decoding and encoding must return the same bytes, and the full path
    // keeps the dash from being read as an option.
    const std::string awkward = "-a \"b\" $(c); \xE5\xBD\x95 \xFF.mp3";
    ASSERT_TRUE(OpenPath(os::DecodeUtf8(awkward)));
    EXPECT_THAT(commands.WaitForCall(0), ElementsAre("xdg-open", std::filesystem::current_path() / awkward));

    ShowInFolder(L"/music/my takes/one.mp3");
    ASSERT_TRUE(PumpUntil([&] { return commands.Calls().size() == 2; }));
    // The opener gets the folder, not the file in it.
    EXPECT_THAT(commands.WaitForCall(1), ElementsAre("xdg-open", "/music/my takes"));
}

TEST_F(Desktop, OnlyWebAddressesAreOpened) {
    const test::RecordedCommands commands({"xdg-open"});
    for (const wchar_t* address : {L"", L"http", L"file:///bin/sh", L"/bin/sh", L"--manual", L"x:http://a"}) {
        EXPECT_FALSE(OpenWebAddress(address)) << address;
    }
    // The scheme is accepted in capitals, and the address is passed on unchanged as one argument.
    ASSERT_TRUE(OpenWebAddress(L"HTTPS://example.org/?a=1&b=2"));
    EXPECT_THAT(commands.WaitForCall(0), ElementsAre("xdg-open", "HTTPS://example.org/?a=1&b=2"));
}

TEST_F(Desktop, SoundSettingsPreferTheDesktopsOwnPanel) {
    const test::RecordedCommands commands({"gnome-control-center", "pavucontrol"});
    // The variable is a list separated by colons; GNOME must be found in second place too.
    setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
    ASSERT_TRUE(OpenSoundSettings(SoundSettingsPage::Playback));
    EXPECT_THAT(commands.WaitForCall(0), ElementsAre("gnome-control-center", "sound"));

    setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
    ASSERT_TRUE(OpenSoundSettings(SoundSettingsPage::Recording));
    EXPECT_THAT(commands.WaitForCall(1), ElementsAre("pavucontrol", "--tab=4"));
}

TEST_F(Desktop, AProgramThatCannotStartSaysWhy) {
    // The program would run on its own, yet the failure to start it must still come back to the
    // caller.
    EXPECT_EQ(StartDetached(L"/no/such/program"), std::errc::no_such_file_or_directory);
}

} // namespace
} // namespace mivo::desktop
