/*
 * Generates media files with ffmpeg and checks that `MCMediaProbe` reports what ffprobe and a full
 * decoding say about them. Most tests go through `Describe`, which yields an empty pointer for a
 * file that is refused, so they assert the pointer before they read from it. Others call the
 * corrections for AAC and SWF durations and the small parsing helpers more directly. Each test
 * that needs files keeps them in a temporary folder of its own, so the tests share no state.
 */
#include "media/probe/media_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "foundation/text/encoding.h"
#include "media/probe/demuxer.h"
#include "media/probe/format_fixers.h"
#include "media/probe/media_info.h"
#include "support/media_file.h"
#include "support/sound_file.h"
#include "support/temp_dir.h"

namespace mivo::test {
namespace {

std::unique_ptr<MCMedia> Describe(const std::filesystem::path& file) {
    return MCMediaProbe().Open(file.string());
}

// `extension` selects the format and also names the test, so it must be unique and of letters and
// digits only.
struct Format {
    std::string extension;
    std::string options;
};

class ProbedFormat : public testing::TestWithParam<Format> {};

TEST_P(ProbedFormat, AgreesWithFfprobe) {
    const TempDir dir;
    const auto& [extension, options] = GetParam();
    // Chinese characters, a space and a quote in the name test the way of the path through the
    // probe as well.
    const auto file =
        MakeMedia(dir / ("录音 it's." + extension),
                  "-f lavfi -i sine=d=2 -metadata title=标题 -metadata artist=作者 -metadata date=2021 " + options);
    FileFacts facts = Probe(file);

    const auto media = Describe(file);
    ASSERT_TRUE(media);
    EXPECT_EQ(WideToUtf8(media->formatName), facts.container);
    // For raw AAC ffprobe only guesses from the bit rate.
    EXPECT_NEAR(media->duration, extension == "aac" ? Decode(file).Seconds() : facts.seconds, 0.001);
    EXPECT_EQ(media->fileSize, std::filesystem::file_size(file));
    EXPECT_TRUE(media->hasAudio && !media->hasVideo && !media->hasSubtitle);
    EXPECT_EQ(media->audio.codecName, facts.codec);
    EXPECT_EQ(media->audio.sampleRate, facts.rate);
    EXPECT_EQ(media->audio.channels, facts.channels);
    // Only required to be known, as the value is not compared with ffprobe's.
    EXPECT_GT(media->audio.bitRate, 0);
    // No tag may be dropped or invented. The count comes before the lookups below because looking
    // up a missing key in a standard map adds it.
    EXPECT_EQ(media->metadata.tags.size(), facts.tags.size());
    EXPECT_EQ(WideToUtf8(media->metadata.GetTitle()), facts.tags["title"]);
    EXPECT_EQ(WideToUtf8(media->metadata.GetArtist()), facts.tags["artist"]);
    EXPECT_EQ(WideToUtf8(media->metadata.GetYear()), facts.tags["date"]);
}

INSTANTIATE_TEST_SUITE_P(Probe, ProbedFormat,
                         testing::Values(Format{"mp3", "-ac 2"}, Format{"wav"}, Format{"au"}, Format{"ogg"},
                                         Format{"flac"}, Format{"mp2"}, Format{"m4a"}, Format{"m4r", "-f ipod"},
                                         Format{"aac", "-write_id3v2 1"}, Format{"ac3"}, Format{"amr", "-ar 8000"},
                                         Format{"wma"}, Format{"aiff", "-write_id3v2 1"}),
                         [](const auto& param) { return param.param.extension; });

TEST(Probe, DescribesAVideo) {
    const TempDir dir;
    WriteFile(dir / "words.srt", "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
    const auto plain = MakeMedia(dir / "plain.mp4", "-f lavfi -i testsrc=d=2:s=96x64:r=10 -f lavfi -i sine=d=2");
    // The later `-c:s` overrides the general copy for subtitles, as MP4 cannot hold SRT text as it
    // is.
    const auto file = MakeMedia(dir / "film.mp4", "",
                                {"-i", plain, "-i", dir / "words.srt", "-c", "copy", "-c:s", "mov_text",
                                 "-metadata:s:v", "rotate=270", "-metadata", "title=Film"});

    const auto media = Describe(file);
    ASSERT_TRUE(media);
    EXPECT_NEAR(media->duration, Probe(file).seconds, 0.001);
    EXPECT_EQ(media->metadata.GetTitle(), L"Film");
    EXPECT_EQ(media->video.codecName, L"h264");
    EXPECT_EQ(media->video.sizeText, L"96x64");
    EXPECT_EQ(media->video.frameCount, 20);
    EXPECT_EQ(av_q2d(media->video.frameRate), 10);
    // ffprobe gives bits a second and the probe thousands, so the division must round down in the
    // same way.
    EXPECT_EQ(media->video.bitRate, std::stol(ProbeEntries(file, "stream=bit_rate", "v")) / 1000);
    // Written as 270 and read back as 360 - 270 = 90: the stored angle counts in the opposite
    // direction.
    EXPECT_EQ(media->video.tags["rotate"], "90.000000");
    EXPECT_EQ(media->audio.streamIndex, 1);
    ASSERT_EQ(media->subtitleStreams.size(), 1);
    EXPECT_EQ(media->subtitleStreams[0].codecName, "mov_text");
}

TEST(Probe, RefusesWhatIsNoMedia) {
    const TempDir dir;
    std::string garbage(20000, 0);
    std::ranges::generate(garbage, std::mt19937(7));
    for (const std::string extension :
         {"mp3", "wav", "au", "ogg", "flac", "mp2", "m4a", "aac", "ac3", "wma", "aiff", "ts"}) {
        const std::string whole = ReadFile(MakeMedia(dir / ("whole." + extension), "-f lavfi -i sine=d=1"));
        // Nothing, noise, and a beginning that may still carry a valid signature. The last must
        // not pass for a file on the strength of its first bytes.
        for (const std::string& content : {std::string(), garbage, whole.substr(0, 20)}) {
            WriteFile(dir / ("bad." + extension), content);
            EXPECT_FALSE(Describe(dir / ("bad." + extension))) << extension << " of " << content.size();
        }
    }
    EXPECT_FALSE(Describe(dir / "missing.mp3"));
    // A folder can be opened like a file on some systems, and a null path has no name to look at.
    // Both must give an empty result, not a crash.
    EXPECT_FALSE(Describe(dir.Path()));
    EXPECT_FALSE(MCMediaProbe().Open(nullptr));
}

TEST(Probe, FindsTheFormatOfAFileMisnamedAsATransportStream) {
    const TempDir dir;
    // The content is FLAC, and the extension is in capitals. The probe has to go by the content.
    const auto media = Describe(MakeMedia(dir / "take.TS", "-f lavfi -i sine=d=1 -f flac"));
    ASSERT_TRUE(media);
    EXPECT_EQ(media->formatName, L"flac");
}

TEST(Probe, ReadsTagsThatAreNotUtf8AsGbk) {
    const TempDir dir;
    // The first two bytes alone would be valid UTF-8, but the last two are not. The text has to be
    // judged as a whole and then read as GBK.
    const auto media = Describe(MakeMedia(dir / "old.wav", "-f lavfi -i sine=d=0.1 -metadata title=\xC2\xBC\xD2\xF4"));
    ASSERT_TRUE(media);
    EXPECT_EQ(media->metadata.GetTitle(L"none"), L"录音");
    // The fallback is returned only for a tag that is absent, so "none" above would have meant a
    // lost title.
    EXPECT_EQ(media->metadata.GetAlbum(L"none"), L"none");
}

TEST(AacFixer, IsNotMisledByATagOrByAFrameOfNoLength) {
    const TempDir dir;
    const auto plain = MakeMedia(dir / "plain.aac", "-f lavfi -i sine=d=2");
    // A reader that moves on by the length stated in a frame would stay on this one forever.
    const std::string emptyFrame("\xFF\xF1\x50\x40\x00\x1F\xFC", 7);
    // The tag states 20 bytes (0x14) after its header: 10 for the PRIV header, 3 for "ab" and a
    // zero, and the 7 of the empty frame. What looks like a frame thus lies inside the tag and
    // must be skipped with it.
    const std::string tag = std::string("ID3\3\0\0\0\0\0\x14PRIV\0\0\0\x0A\0\0ab\0", 23) + emptyFrame;
    WriteFile(dir / "odd.aac", tag + ReadFile(plain) + emptyFrame);

    const auto media = Describe(dir / "odd.aac");
    ASSERT_TRUE(media);
    EXPECT_NEAR(media->duration, Decode(plain).Seconds(), 0.001);
}

TEST(SwfFixer, TakesMediaInfosDurationUnlessItHasNone) {
    const TempDir dir;
    const auto file = MakeMedia(dir / "动画.swf", "-f lavfi -i testsrc=d=3.5:s=64x48");
    MCDeMuxerBase demuxer;
    ASSERT_EQ(demuxer.InitDeMuxer(file.c_str()), 0);
    // The clip is generated 3.5 s long, yet whole seconds are expected here, in FFmpeg's units of
    // `AV_TIME_BASE` a second.
    EXPECT_EQ(demuxer.Context()->duration, 3 * AV_TIME_BASE);

    // The open demuxer outlives its file. With nothing left to examine, the fixer must report
    // failure and leave the duration as it was.
    std::filesystem::remove(file);
    EXPECT_FALSE(MCswfFmtBugfixer().FixFormat(*demuxer.Context()));
    EXPECT_EQ(demuxer.Context()->duration, 3 * AV_TIME_BASE);
}

TEST(MediaInfo, ParsesDurations) {
    // 1 x 3600 + 3 x 60 + 25.123 = 3805.123. Text without colons counts as plain seconds, and
    // empty text as zero.
    EXPECT_DOUBLE_EQ(ParseDurationText(L"01:03:25.123"), 3805.123);
    EXPECT_DOUBLE_EQ(ParseDurationText(L"12.5"), 12.5);
    EXPECT_DOUBLE_EQ(ParseDurationText(L""), 0);
}

TEST(Tags, AreEditableByExtension) {
    for (const wchar_t* path : {L"/a/take.mp3", L"take.wma"}) {
        EXPECT_TRUE(IsTagEditable(path));
    }
    // In the last path the only dot belongs to the folder, so the file has no extension. A search
    // for the last dot in the whole path would find one.
    for (const wchar_t* path : {L"take.ac3", L"take.mp2", L"take.amr", L"/a.b/take"}) {
        EXPECT_FALSE(IsTagEditable(path));
    }
}

} // namespace
} // namespace mivo::test
