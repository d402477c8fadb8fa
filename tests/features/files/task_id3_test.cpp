/*
 * Runs the task that rewrites a recording with new tags and checks that the outcome is either a
 * complete new file or the old one byte for byte. Prepare encodes a tone and remembers its bytes,
 * Run executes the task on the test's own thread and fetches the result from a window message, and
 * ExpectUntouched compares the file with those bytes.
 */
#include "features/files/task_id3.h"

#include <gmock/gmock.h>

#include "foundation/text/encoding.h"
#include "support/full_disk.h"
#include "support/pump.h"
#include "support/sound_file.h"
#include "support/temp_dir.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;
using Result = CTaskId3::Result;

struct TagTask : testing::Test {
    void Prepare(const std::string& name, const std::vector<std::string>& options = {}) {
        file = folder.Path() / name;
        Encode(Tone(440, 3), file, options);
        bytes = ReadFile(file);
    }

    std::unique_ptr<CTaskId3> MakeTask(const fs::path& path) {
        MCMetadata tags;
        tags.SetTitle(L"会议 Ü");
        return std::make_unique<CTaskId3>(GetFormatIdByExtension(FromPath(path)), FromPath(path), tags,
                                          window.Handle());
    }

    Result Run(CTaskId3& task) {
        task.Run();
        DispatchMessages();
        // Taking the result out leaves the optional empty, so a second run cannot pass with the
        // result of the first; value() throws if no message came.
        return std::exchange(reported, std::nullopt).value();
    }

    void ExpectUntouched() {
        EXPECT_TRUE(ReadFile(file) == bytes);
        // One entry in the folder means that no scratch file was left beside the recording.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
    }

    TempDir folder;
    fs::path file;
    std::string bytes;
    std::optional<Result> reported;
    MessageWindow window{[this](const Message& done) {
        reported = static_cast<Result>(done.wParam);
        return 0;
    }};
};

TEST_F(TagTask, KeepsTheSoundThePermissionsTheNeighboursAndALink) {
    constexpr fs::perms kPermissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    Prepare("a.m4r", {"-f", "ipod"});
    const Sound sound = Decode(file);
    fs::permissions(file, kPermissions);
    WriteFile(folder.Path() / "a(0).m4r", "another take");
    const TempDir elsewhere;
    // The link lies in another folder, so the task has to follow it to the file; replacing the
    // link itself would fail the last check.
    const fs::path link = elsewhere.Path() / "link.m4r";
    fs::create_symlink(file, link);

    EXPECT_EQ(Run(*MakeTask(link)), Result::Rewritten);
    EXPECT_EQ(Probe(file).tags["title"], "会议 Ü");
    EXPECT_TRUE(Decode(file).samples == sound.samples);
    EXPECT_EQ(fs::status(file).permissions(), kPermissions);
    EXPECT_EQ(ReadFile(folder.Path() / "a(0).m4r"), "another take");
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(TagTask, AFullDiskLeavesTheRecordingUntouched) {
    for (const char* name : {"a.mp3", "a.wav", "a.m4a", "a.ogg", "a.flac", "a.wma", "a.aiff", "a.aac"}) {
        Prepare(name);
        for (const std::size_t room : {std::size_t{0}, bytes.size() / 2, bytes.size() - 100}) {
            SCOPED_TRACE(name + (" with room for " + std::to_string(room)));
            // The lambda ends the life of the FullDisk before the checks below run.
            const auto result = [&] {
                const FullDisk disk(room);
                return Run(*MakeTask(file));
            }();
            EXPECT_EQ(result, Result::Failed);
            ExpectUntouched();
        }
        fs::remove(file);
    }
}

TEST_F(TagTask, ACancelLeavesTheRecordingUntouched) {
    Prepare("a.mp3");
    const auto task = MakeTask(file);
    task->Cancel();
    EXPECT_EQ(Run(*task), Result::Cancelled);
    ExpectUntouched();
}

TEST_F(TagTask, AKillInTheMiddleLeavesTheRecordingUntouched) {
    Prepare("a.wav");
    const auto dieHalfWay = [&] {
        const FullDisk disk(bytes.size() / 2);
        // SIGKILL cannot be caught, so the child process dies in the middle of the write without
        // running any cleanup.
        std::signal(SIGXFSZ, [](int) { std::raise(SIGKILL); });
        MakeTask(file)->Run();
    };
    EXPECT_EXIT(dieHalfWay(), testing::KilledBySignal(SIGKILL), "");
    // Only the bytes are compared, since a killed process may leave a scratch file behind; the
    // next run must succeed all the same.
    EXPECT_TRUE(ReadFile(file) == bytes);
    EXPECT_EQ(Run(*MakeTask(file)), Result::Rewritten);
}

} // namespace
} // namespace mivo::test
