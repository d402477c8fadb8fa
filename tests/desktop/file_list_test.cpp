/*
 * Works the file list window with real clicks and keys, and compares what the rows show, what the
 * program has stored as its list and what lies on the disk. StartWith prepares files and their
 * entries before the program starts; other tests let the program record its own. Rename and
 * ConfirmDeletion act on a dialog that a row's button has opened before. The program runs in a
 * process of its own, so results that may come late are polled with WaitUntil.
 */
#include <gmock/gmock.h>

#include "support/full_disk.h"
#include "support/program/program_rig.h"
#include "support/sound_file.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;
using testing::Pair;

constexpr char kRenameDialog[] = "dlg_option_renameFile";
constexpr char kRemovePrompt[] = "dlg_option_listitemRemove";
constexpr char kTagEditor[] = "dlg_option_id3";
constexpr char kWebDialog[] = "XML_WKEDLG";
constexpr char kClosePrompt[] = "dlg_tipClose";

struct FileList : testing::Test, ProgramRig {
    /// Starts the program with these files listed, top row first, and opens the list.
    void StartWith(const std::vector<std::string>& names) {
        // Two names give a size of 2 and the sections 0 and 1. All of it is written before Start,
        // so that the program finds the list when it loads.
        WriteSettings("history.ini", "size", {{"size", std::to_string(names.size())}});
        for (int row = 0; const std::string& name : names) {
            Encode(Tone(440), folder / name);
            WriteSettings("history.ini", std::to_string(row++), {{"name", folder / name}});
        }
        Start();
        Ui().Click(kMainWindow, "btn_filelist");
    }

    std::vector<std::string> Rows() {
        std::vector<std::string> names;
        for (const UiControl& name : Ui().Window(kListWindow).FindAll("filename")) {
            names.push_back(name.text);
        }
        return names;
    }

    void ExpectRows(const std::vector<std::string>& names) {
        // Rows reads the window once, so it is repeated until it matches; on a timeout the rows
        // last seen are printed.
        EXPECT_TRUE(WaitUntil([&] { return Rows() == names; })) << testing::PrintToString(Rows());
    }

    void Rename(const std::string& name) {
        Ui().Fill(kRenameDialog, "edit_filename", name);
        Desktop().Key("Return");
    }

    void ConfirmDeletion() {
        // The tick asks for the file to be deleted too; without it only the entry goes.
        Ui().Click(kRemovePrompt, "chk_auto");
        Ui().Click(kRemovePrompt, "btn_ok");
    }

    void DismissTip(const std::string& text) {
        Ui().Control(kTipDialog, text);
        Ui().Click(kTipDialog, "btn_ok");
        Ui().WaitUntilClosed(kTipDialog);
    }

    // Members are initialised in the order of declaration, so this has to stand before the path
    // taken from it.
    TempDir temporary;
    const fs::path folder = temporary.Path();
};

TEST_F(FileList, ARecordingIsListedPlayedShownRenamedTaggedAndDeleted) {
    Audio().Play(SoundServer::kSpeakers, Tone(440));
    Start();
    StartRecording();
    WaitForClock(1);
    StopRecording();
    // The list window comes up by itself when the recording stops; nothing has clicked for it.
    const std::string name = Ui().Control(kListWindow, "filename").text;
    const fs::path recorded = Recordings().at(0);
    // Kept to prove further down that writing tags leaves every sample as it was.
    const Sound sound = Decode(recorded);
    EXPECT_EQ(name, recorded.filename());
    EXPECT_THAT(Ui().Control(kListWindow, "filetime").text, testing::MatchesRegex("00:00:[0-9][0-9]"));
    EXPECT_THAT(Ui().Control(kListWindow, "filedata").text, testing::MatchesRegex("[0-9]{4}(-[0-9]{2}){5}"));

    Ui().Click(kListWindow, "btn_play");
    EXPECT_THAT(Launched().WaitForCall(0), ElementsAre("xdg-open", recorded));
    Ui().Click(kListWindow, "btn_folder");
    EXPECT_THAT(Launched().WaitForCall(1), ElementsAre("xdg-open", recorded.parent_path()));

    Ui().Click(kListWindow, "btn_rename");
    // The dot in the name must not pass for an extension: the file has to become "Ann's take
    // 1.5.mp3".
    Rename("Ann's take 1.5");
    ExpectRows({"Ann's take 1.5.mp3"});
    const fs::path renamed = recorded.parent_path() / "Ann's take 1.5.mp3";
    EXPECT_TRUE(WaitUntil([&] { return ListedFiles() == std::vector{renamed}; }));

    Ui().Click(kListWindow, "btn_id3");
    for (const std::string field : {"title", "artist", "genre", "album"}) {
        Ui().Fill(kTagEditor, "id3_edit_" + field, "My " + field);
    }
    // The year ends as 1999. Of "-9.x" only the 9 is taken, giving 199; after Home the refused "-"
    // sends the caret back to the end, where the last 9 lands. Left at the start, it would give
    // 9199.
    Ui().Fill(kTagEditor, "id3_edit_year", "19");
    Desktop().Type("-9.x");
    Desktop().Key("Home");
    Desktop().Type("-9"); // A refused first character sends the caret to the end.
    Desktop().Key("Return");
    Ui().WaitUntilClosed(kTagEditor);
    EXPECT_THAT(Probe(renamed).tags,
                IsSupersetOf({Pair("title", "My title"), Pair("artist", "My artist"), Pair("genre", "My genre"),
                              Pair("album", "My album"), Pair("date", "1999")}));
    EXPECT_TRUE(Decode(renamed).samples == sound.samples);
    // The rewrite must leave no second file behind.
    EXPECT_THAT(Recordings(), ElementsAre(renamed));

    Ui().Click(kListWindow, "btn_id3");
    Ui().WaitForText(kTagEditor, "id3_edit_year", "1999");
    Ui().Click(kTagEditor, "btn_no");
    Ui().WaitUntilClosed(kTagEditor); // The list takes no click while the editor is modal.

    Ui().Click(kListWindow, "btn_remove");
    ConfirmDeletion();
    Ui().Click(kListWindow, "go_record");
    Ui().WaitUntilClosed(kListWindow);
    EXPECT_THAT(Recordings(), ElementsAre());

    Terminate();
    // The year typed for one file is also kept in the output settings.
    EXPECT_EQ(ReadSettings("config-output.ini")["output_id3_date"], "1999");
    EXPECT_THAT(Program().Errors(), Not(testing::HasSubstr("mivo.kit")));
}

TEST_F(FileList, ARefusedNameChangesNothing) {
    StartWith({"a.mp3", "b.mp3"});
    // Different content makes it visible at the end if a rename has replaced this file.
    WriteFile(folder / "b.mp3", "another take");
    Ui().Click(kListWindow, "btn_rename");
    // Confirmed without typing a name, which is refused like a forbidden character.
    Ui().Click(kRenameDialog, "btn_ok");
    Ui().WaitForText(kRenameDialog, "edit_error", "重命名失败，文件名含有非法字符");

    // In turn: another file's name, a path out of the folder, the file's own name, and 255
    // characters that exceed the usual limit of 255 bytes once the extension is added. Each
    // expected message differs from the one before, so the wait can't be met by a text left over
    // from the previous attempt.
    const std::pair<std::string, std::string> refusals[] = {
        {"b", "重命名失败，存在同名文件"},
        {"../a", "重命名失败，文件名含有非法字符"},
        {"a", "重命名失败，存在同名文件"},
        {std::string(255, 'x'), "重命名失败"},
    };
    for (const auto& [name, reason] : refusals) {
        Rename(name);
        Ui().WaitForText(kRenameDialog, "edit_error", reason);
    }
    Desktop().Key("Escape");
    Ui().WaitUntilClosed(kRenameDialog);
    ExpectRows({"a.mp3", "b.mp3"});
    EXPECT_THAT(Recordings(folder), ElementsAre(folder / "a.mp3", folder / "b.mp3"));
    EXPECT_EQ(ReadFile(folder / "b.mp3"), "another take");
}

TEST_F(FileList, RemovingKeepsTheFileUnlessAskedAndTheEntryWhenDeletingFails) {
    StartWith({"a.mp3", "b.mp3"});
    Ui().Click(kListWindow, "btn_remove");
    // This tick is cancelled and must not carry over: the next removal, without a tick, has to
    // leave b.mp3 on the disk.
    Ui().Click(kRemovePrompt, "chk_auto");
    Ui().Click(kRemovePrompt, "btn_cancel");
    Ui().Click(kListWindow, "btn_remove", 1);
    Ui().Click(kRemovePrompt, "btn_ok");
    ExpectRows({"a.mp3"});
    EXPECT_THAT(Recordings(folder), ElementsAre(folder / "a.mp3", folder / "b.mp3"));

    // Not even the superuser can unlink a folder that holds something.
    fs::remove(folder / "a.mp3");
    // The entry's path now names a folder with a file in it, so deleting it fails and the row has
    // to stay.
    WriteFile(folder / "a.mp3" / "inside", "kept");
    Ui().Click(kListWindow, "btn_remove");
    ConfirmDeletion();
    DismissTip("文件: " + (folder / "a.mp3").string() + " 删除失败");
    ExpectRows({"a.mp3"});
}

TEST_F(FileList, FilesThatAreGoneLeaveTheList) {
    StartWith({"a.mp3", "b.mp3", "c.mp3", "d.mp3"});
    // The rows must be there before files vanish, because opening the list drops missing files and
    // row 1 would no longer be b.mp3.
    ExpectRows({"a.mp3", "b.mp3", "c.mp3", "d.mp3"});
    fs::remove(folder / "a.mp3");
    fs::remove(folder / "b.mp3");
    Ui().Click(kListWindow, "btn_play", 1);
    DismissTip("文件: " + (folder / "b.mp3").string() + " 不存在");
    // Playing b.mp3 reports only that file, but a.mp3, gone as well, leaves the list with it.
    ExpectRows({"c.mp3", "d.mp3"});
    EXPECT_THAT(Launched().Calls(), ElementsAre());

    Ui().Click(kListWindow, "btn_close");
    Ui().WaitUntilClosed(kListWindow);
    // Removed while the list is closed: opening it again drops the entry without a tip.
    fs::remove(folder / "d.mp3");
    Ui().Click(kMainWindow, "btn_filelist");
    ExpectRows({"c.mp3"});
}

TEST_F(FileList, AfterTheEditorPageTheListDoesNotCoverThePromptsOfTheMainWindow) {
    StartWith({"a.mp3"});
    Ui().Click(kListWindow, "btn_edit");
    Ui().Click(kWebDialog, "btn_close");
    Ui().WaitUntilClosed(kWebDialog);

    // The prompt opens where the list is; a list kept on top would take the click.
    Ui().Click(kMainWindow, "btn_close");
    Ui().Click(kClosePrompt, "btn_cacel");
    Ui().WaitUntilClosed(kClosePrompt);
    Ui().Window(kListWindow);
}

TEST_F(FileList, TheTagEditorSaysWhenItCannotWrite) {
    StartWith({"a.ac3", "b.mp3"});
    Ui().Click(kListWindow, "btn_id3");
    // An unsupported format is refused before any editor opens.
    DismissTip("该文件格式不支持ID3信息");

    WriteFile(folder / "b.mp3", "no sound");
    Ui().Click(kListWindow, "btn_id3", 1);
    Ui().Click(kTagEditor, "btn_ok");
    DismissTip("修改ID3信息失败。");
    // The editor is still open after the failed write and has to be closed by hand.
    Ui().Click(kTagEditor, "btn_no");
    Ui().WaitUntilClosed(kTagEditor);
    EXPECT_EQ(ReadFile(folder / "b.mp3"), "no sound");
}

TEST_F(FileList, ATitleThatReadsLikeTheMissingTagsHintIsKept) {
    StartWith({"a.mp3"});
    // Encoded again with tags while the program runs; the editor reads them when it opens. The
    // title equals the hint for a missing tag, so saving another field must not take it for an
    // empty one.
    Encode(Tone(440), folder / "a.mp3", {"-metadata", "title=无", "-metadata", "artist=Ann"});
    Ui().Click(kListWindow, "btn_id3");
    Ui().WaitForText(kTagEditor, "id3_edit_title", "无");
    Ui().Fill(kTagEditor, "id3_edit_artist", "Bob");
    Ui().Click(kTagEditor, "btn_ok");
    Ui().WaitUntilClosed(kTagEditor);
    EXPECT_THAT(Probe(folder / "a.mp3").tags, IsSupersetOf({Pair("title", "无"), Pair("artist", "Bob")}));
}

TEST_F(FileList, CancellingARewriteKeepsTheEditorOpen) {
    StartWith({"a.mp3"});
    Ui().Click(kListWindow, "btn_id3");
    Ui().Fill(kTagEditor, "id3_edit_title", "Kept");
    // A pipe that is fed for ever makes a rewrite that never ends.
    const fs::path file = folder / "a.mp3";
    // The pipe replaces the file only after the editor has opened, so just the rewrite reads from
    // it.
    fs::remove(file);
    RunCommand({"mkfifo", file});
    const Process feeder({"ffmpeg", "-y", "-readrate", "50", "-f", "lavfi", "-i", "sine", file});

    Ui().Click(kTagEditor, "btn_ok");
    // The new file shows that the rewrite is under way; cancelling earlier would test nothing.
    ASSERT_TRUE(WaitUntil([&] { return exists(folder / "a(0).mp3"); }));
    Ui().Click(kTagEditor, "btn_endLoading");
    EXPECT_TRUE(WaitUntil([&] { return Ui().Control(kTagEditor, "btn_ok").enabled; }));
    EXPECT_EQ(Ui().Control(kTagEditor, "id3_edit_title").text, "Kept");
    // Cancelling removes the unfinished copy and leaves the original in place, still a pipe.
    EXPECT_TRUE(WaitUntil([&] { return Recordings(folder) == std::vector{file}; }));
    EXPECT_TRUE(is_fifo(file));
    Ui().Click(kTagEditor, "btn_no");
    Ui().WaitUntilClosed(kTagEditor);
    // A cancelled rewrite is no failure, so no tip may appear.
    EXPECT_FALSE(Ui().FindWindow(kTipDialog));
}

TEST_F(FileList, ADialogActsOnTheChosenFileWhileSplitsInsertRows) {
    WriteSettings("config-output.ini", "OUTPUT", {{"output_open_split", "1"}, {"output_split_time", "1000"}});
    StartWith({"chosen.mp3"});
    // Opens a dialog on the top row, then has at least two files listed above that row.
    const auto openAndRecord = [&](const char* button, const char* dialog) {
        const fs::path chosen = ListedFiles().front();
        // The click goes to the top row, so the list must already show the chosen file there.
        Ui().WaitForText(kListWindow, "filename", chosen.filename().string());
        Ui().Click(kListWindow, button);
        Ui().Window(dialog);
        const std::size_t before = ListedFiles().size();
        // The first press starts a recording and the second stops it; between them the splits push
        // the chosen row down by at least two.
        Desktop().Key("ctrl+F2");
        EXPECT_TRUE(WaitUntil([&] { return ListedFiles().size() >= before + 2; }));
        Desktop().Key("ctrl+F2");
        WaitForState(State::Idle);
        // Exactly one entry, the file from StartWith, lies outside the folder that Recordings
        // reads by default, hence the 1.
        EXPECT_TRUE(WaitUntil([&] { return ListedFiles().size() == Recordings().size() + 1; }));
        return chosen;
    };

    openAndRecord("btn_rename", kRenameDialog);
    Rename("renamed");
    // The chosen file was on top when the dialog opened and is now last. A dialog that went by row
    // number would have renamed a new recording.
    EXPECT_TRUE(WaitUntil([&] { return ListedFiles().back() == folder / "renamed.mp3"; }));
    EXPECT_THAT(Recordings(folder), ElementsAre(folder / "renamed.mp3"));

    const fs::path tagged = openAndRecord("btn_id3", kTagEditor);
    Ui().Fill(kTagEditor, "id3_edit_title", "Chosen");
    Ui().Click(kTagEditor, "btn_ok");
    Ui().WaitUntilClosed(kTagEditor);
    EXPECT_THAT(Probe(tagged).tags, Contains(Pair("title", "Chosen")));

    const fs::path deleted = openAndRecord("btn_remove", kRemovePrompt);
    // The expected results are taken before the deletion: both lists may lose the chosen file and
    // nothing else.
    std::vector<fs::path> listed = ListedFiles(), onDisk = Recordings();
    std::erase(listed, deleted);
    std::erase(onDisk, deleted);
    ConfirmDeletion();
    EXPECT_TRUE(WaitUntil([&] { return ListedFiles() == listed; }));
    EXPECT_EQ(Recordings(), onDisk);
}

TEST_F(FileList, TheEndOfTheLogOnClosesAnOpenEditor) {
    StartWith({"a.mp3"});
    Ui().Click(kListWindow, "btn_id3");
    Ui().Window(kTagEditor);
    // The program has to end although a modal editor is open, and its list must survive.
    Terminate();
    EXPECT_THAT(ListedFiles(), ElementsAre(folder / "a.mp3"));
}

TEST_F(FileList, AFileThatTheDiskCutShortIsListed) {
    WriteSettings("config-output.ini", "OUTPUT", {{"output_format", "2"}}); // WAV fills the disk soonest.
    {
        // Exists only while the program is started; the block ends before the recording begins.
        const FullDisk inherited(600'000);
        Start();
    }
    StartRecording();
    Ui().Control(kTipDialog, "录制过程出现异常！");
    // The shortened file must still be listed, and the next check decodes it to show that its
    // sound can be read.
    EXPECT_TRUE(WaitUntil([&] { return ListedFiles() == Recordings(); }));
    EXPECT_GT(Decode(ListedFiles().at(0)).Seconds(), 3);
}

} // namespace
} // namespace mivo::test
