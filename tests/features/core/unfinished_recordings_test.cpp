/*
 * Checks a journal that keeps the paths of running recordings in a text file, one per line,
 * together with static helpers that find a recording's files in a folder and tell whether a file
 * holds sound. Each test works in its own temporary folder, and entries are read back through the
 * disk.
 */
#include "features/core/unfinished_recordings.h"

#include <gmock/gmock.h>

#include "support/sound_file.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Journal : public testing::Test {
protected:
    test::TempDir folder_;
    std::filesystem::path file_ = folder_ / "recording-unfinished.txt";
    CUnfinishedRecordings journal_{folder_.Wide(L"recording-unfinished.txt")};
};

TEST_F(Journal, HoldsTheRecordingsThatHaveNotEndedOldestFirst) {
    EXPECT_TRUE(journal_.Started(L"/music/a.mp3"));
    EXPECT_TRUE(journal_.Started(L"/music/b é.mp3"));
    // A second object on the same path sees the entries only if Started has already written them
    // to the file.
    EXPECT_THAT(CUnfinishedRecordings(folder_.Wide(L"recording-unfinished.txt")).ReadLeftOver(),
                ElementsAre(L"/music/a.mp3", L"/music/b é.mp3"));

    EXPECT_TRUE(journal_.Finished());
    EXPECT_THAT(CUnfinishedRecordings(folder_.Wide(L"recording-unfinished.txt")).ReadLeftOver(),
                ElementsAre(L"/music/b é.mp3"));
    EXPECT_TRUE(journal_.Finished());
    EXPECT_FALSE(exists(file_));
    EXPECT_TRUE(journal_.Finished());
}

TEST_F(Journal, SkipsWhatIsNoAbsolutePathAndReadsNothingFromAMissingFile) {
    EXPECT_THAT(journal_.ReadLeftOver(), IsEmpty());
    // Dropped in turn: a relative path, an empty line, a path ending in a slash and bytes that are
    // not UTF-8. The good lines show that a carriage return is cut off and that the last line
    // needs no newline.
    test::WriteFile(file_, "relative.mp3\n\n/x/\n\xff\xfe\r\n/ok/one.mp3\r\n/ok/two.mp3");
    EXPECT_THAT(journal_.ReadLeftOver(), ElementsAre(L"/ok/one.mp3", L"/ok/two.mp3"));

    std::string many;
    for (int i = 0; i < 1000; ++i) {
        many += "/x/" + std::to_string(i) + ".mp3\n";
    }
    test::WriteFile(file_, many);
    EXPECT_LE(journal_.ReadLeftOver().size(), 16U);
    EXPECT_TRUE(journal_.RemoveLeftOver());
    EXPECT_FALSE(exists(file_));
}

TEST_F(Journal, FindsTheFirstFileUnderAFreeNameAndTheSplitFilesUpToTheNextRecording) {
    // For the range from 07-05-03 up to 07-09-00 only the first three names fit. The others are
    // the excluded end, another extension, a suffix that is no bracketed number, an earlier time
    // or a five-digit ending.
    const char* names[] = {
        "2025-06-01__07-05-03-0045.mp3", "2025-06-01__07-05-03-0045(0).mp3", "2025-06-01__07-06-03-0100.mp3",
        "2025-06-01__07-09-00-0000.mp3", "2025-06-01__07-05-03-0045.wav",    "2025-06-01__07-05-03-0045_convert.mp3",
        "2025-06-01__07-00-00-0000.mp3", "2025-06-01__07-06-03-0100(x).mp3", "2025-06-01__07-06-03-01000.mp3"};
    for (const char* name : names) {
        test::WriteFile(folder_ / name, "x");
    }
    std::filesystem::create_directory(folder_ / "2025-06-01__07-07-00-0000.mp3");
    const std::wstring first = folder_.Wide(L"2025-06-01__07-05-03-0045.mp3");
    EXPECT_THAT(CUnfinishedRecordings::FindFilesOf(first, folder_.Wide(L"2025-06-01__07-09-00-0000.mp3")),
                ElementsAre(first, folder_.Wide(L"2025-06-01__07-05-03-0045(0).mp3"),
                            folder_.Wide(L"2025-06-01__07-06-03-0100.mp3")));
    EXPECT_EQ(CUnfinishedRecordings::FindFilesOf(first, L"").back(), folder_.Wide(L"2025-06-01__07-09-00-0000.mp3"));
    EXPECT_THAT(CUnfinishedRecordings::FindFilesOf(folder_.Wide(L"gone/a.mp3"), L""), IsEmpty());
}

TEST_F(Journal, CountsAFileAsSoundOnlyPastItsHeader) {
    const test::Sound second{.rate = 8000, .channels = 1, .samples = std::vector<std::int16_t>(8000, 1000)};
    test::Encode(second, folder_ / "whole.wav");
    const std::string bytes = test::ReadFile(folder_ / "whole.wav");
    // Four letters of the tag and four bytes of size make 8, so the cut keeps the header and not
    // one sample.
    test::WriteFile(folder_ / "header.wav", bytes.substr(0, bytes.find("data") + 8));
    test::WriteFile(folder_ / "empty.wav", "");

    EXPECT_TRUE(CUnfinishedRecordings::HoldsSound(folder_.Wide(L"whole.wav")));
    EXPECT_FALSE(CUnfinishedRecordings::HoldsSound(folder_.Wide(L"header.wav")));
    EXPECT_FALSE(CUnfinishedRecordings::HoldsSound(folder_.Wide(L"empty.wav")));
    EXPECT_FALSE(CUnfinishedRecordings::HoldsSound(folder_.Wide(L"missing.wav")));
}

} // namespace
} // namespace mivo
