/*
 * Generates short recordings with ffmpeg, passes them through the converter with edited tags, and
 * compares the results by hash of the decoded sound, by tags and by bytes. `EditTags` fills the
 * `options` of the fixture and `Rewrite` then converts with them, so whatever a test sets stays in
 * force for its later conversions. A file in the source's own format must keep its sound
 * untouched, and ffmpeg's probe, the program's own probe and mutagen must agree on its tags. The
 * later tests turn to input and output that must fail: damaged, cut or misnamed files, a full
 * disk, and a target that is the source.
 */
#include <algorithm>
#include <random>

#include <gmock/gmock.h>

#include "conversion_test.h"
#include "media/probe/media_probe.h"
#include "support/tag_reader.h"

namespace mivo::test {
namespace {

class TagRewrite : public ConversionTest {
protected:
    /// As the tag editor does: starts from the file's own tags.
    void EditTags(const Path& file) {
        // A failed assertion leaves only this helper. `Rewrite` would go on to convert with the
        // options as they stood, so look at the first failure reported.
        const auto media = MCMediaProbe().Open(file.string());
        ASSERT_TRUE(media) << file;
        // Set on each call, so that the name used for an .m4r file does not carry over to another
        // format.
        options.muxerName = file.extension() == ".m4r" ? "ipod" : "";
        // The file's tags go in first and the five edits on top. The other way round would wipe
        // the edits, and starting from nothing would lose tags such as the comment, which the
        // tests expect to survive.
        options.tags = media->metadata;
        options.tags.SetTitle(L"春天的会议");
        options.tags.SetArtist(L"张三");
        options.tags.SetAlbum(L"专辑");
        options.tags.SetGenre(L"访谈");
        options.tags.SetYear(L"2024");
    }

    // `title` is only the stem of the new file. The source's extension is kept, so that the
    // conversion has no reason to change the format: `take.mp3` rewritten as `once` gives
    // `once.mp3`.
    Path Rewrite(const Path& file, const std::string& title) {
        EditTags(file);
        return Convert(file, title + file.extension().string());
    }

    // Hashes decoded samples, so differences in container and tags don't count. 32 bits hold the
    // 24-bit samples of `deep.wav` without loss, and mapping only `0:a` leaves a cover picture
    // out.
    static std::string SoundHash(const Path& file) {
        return Ffmpeg("-i", {file, "-map", "0:a", "-c", "pcm_s32le", "-f", "md5", "-"});
    }

    /// As mutagen reads the edited tags: each once, where other programs look for it, and ID3 in version 2.3.
    static void ExpectTagsForOtherReaders(const Path& file) {
        // A format without known names passes only if it is .au. A new format has to be given its
        // tag names, or it fails here.
        const TagNames* names = TagNamesOf(file);
        if (names == nullptr) {
            EXPECT_EQ(file.extension(), ".au") << "the one format with tags that mutagen doesn't read";
            return;
        }
        NativeTags tags = ReadWithMutagen(file);
        // Two checks for each value: its tag holds it exactly once, and no other tag holds it too.
        // The first catches a lost or doubled value, the second an old copy left under another
        // spelling.
        for (const auto& [name, value] : {std::pair{names->title, "春天的会议"},
                                          {names->artist, "张三"},
                                          {names->album, "专辑"},
                                          {names->genre, "访谈"},
                                          {names->year, "2024"}}) {
            EXPECT_THAT(tags[name], testing::ElementsAre(value)) << name;
            EXPECT_THAT(NamesHolding(tags, value), testing::ElementsAre(name)) << value;
        }
        // Only files that carry an ID3 tag report a version, so the other formats skip this check.
        if (tags.contains("ID3")) {
            EXPECT_THAT(tags["ID3"], testing::ElementsAre("2.3"));
        }
    }
};

// The extension in `name` selects the format that ffmpeg writes. `options` is added at the end of
// the common ones and is empty where a recording names none.
struct Recording {
    std::string name;
    std::string options;
};

class TagRewriteOf : public TagRewrite, public testing::WithParamInterface<Recording> {};

// The source starts with an old title, an old date and a comment: the first two must be replaced
// and the last kept.
TEST_P(TagRewriteOf, KeepsTheSoundAndStoresTheTags) {
    const Path source = Make(GetParam().name,
                             "-f lavfi -i anoisesrc=d=1.3:r=44100:a=0.3 -ac 2 -id3v2_version 3 "
                             "-metadata title=Old -metadata date=1999 -metadata comment=Kept " +
                                 GetParam().options);
    FileFacts before = Probe(source);

    const Path once = Rewrite(source, "once");
    FileFacts after = Probe(once);
    EXPECT_EQ(SoundHash(once), SoundHash(source));
    EXPECT_EQ(after.codec, before.codec);
    EXPECT_EQ(after.tags["title"], "春天的会议");
    EXPECT_EQ(after.tags["artist"], "张三");
    EXPECT_EQ(after.tags["album"], "专辑");
    EXPECT_EQ(after.tags["genre"], "访谈");
    // Compared with what the source really holds, not with "Kept", so a format that has no place
    // for a comment passes as long as nothing changes.
    EXPECT_EQ(after.tags["comment"], before.tags["comment"]);
    const bool storesYear = source.extension() != ".au";
    // Formats report the year under different keys. Joining the three demands that exactly one of
    // them is filled: a year stored under two would give "20242024".
    EXPECT_EQ(after.tags["date"] + after.tags["tyer"] + after.tags["wm/year"], storesYear ? "2024" : "");
    EXPECT_EQ(MCMediaProbe().Open(once.string())->metadata.GetYear(), storesYear ? L"2024" : L"");
    // `-xerror` makes ffmpeg stop with a failure at a decoding error that it would otherwise step
    // over.
    EXPECT_EQ(Ffmpeg("-xerror", {"-i", once, "-f", "null", "-"}), "");
    ExpectTagsForOtherReaders(once);

    // Writing the same tags again must change nothing, so tags, padding or covers may not pile up
    // from one edit to the next.
    const Path twice = Rewrite(once, "twice");
    if (after.container == "ogg") {
        // Its stream serial number is random.
        EXPECT_EQ(SoundHash(twice), SoundHash(source));
        EXPECT_EQ(Probe(twice).tags, Probe(once).tags);
    } else {
        // A plain comparison inside `EXPECT_TRUE` keeps two whole binary files out of the failure
        // message.
        EXPECT_TRUE(ReadFile(twice) == ReadFile(once));
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so the dot is replaced:
// `take.mp3` becomes `take_mp3`. Each name therefore needs a dot, and no two may be equal.
INSTANTIATE_TEST_SUITE_P(
    Formats, TagRewriteOf,
    testing::Values(Recording{"take.mp3"}, Recording{"take.wav"}, Recording{"take.au"}, Recording{"take.ogg"},
                    Recording{"take.flac"}, Recording{"take.m4a"}, Recording{"take.m4r", "-f ipod"},
                    Recording{"take.aac", "-write_id3v2 1"}, Recording{"take.wma"},
                    Recording{"take.aiff", "-write_id3v2 1"}, Recording{"low.mp3", "-ar 8000 -ac 1"},
                    Recording{"bare.mp3", "-write_xing 0"}, Recording{"deep.wav", "-c:a pcm_s24le -ar 96000"},
                    Recording{"opus.ogg", "-c:a libopus -ar 48000"}, Recording{"alac.m4a", "-c:a alac"}),
    [](const auto& param) { return std::string(param.param.name).replace(param.param.name.find('.'), 1, "_"); });

TEST_F(TagRewrite, KeepsTheYearUnlessItIsSetOrCleared) {
    const Path source = Make("take.mp3", "-f lavfi -i sine=d=0.2 -id3v2_version 3 -metadata date=1999");
    // Only the title is set here, and no year at all. An absent year leaves the source's 1999
    // alone, while the empty one set further down removes it.
    options.tags.SetTitle(L"New");
    EXPECT_EQ(Probe(Convert(source, "kept.mp3")).tags["date"], "1999");

    EditTags(source);
    options.tags.SetYear(L"");
    EXPECT_EQ(MCMediaProbe().Open(Convert(source, "cleared.mp3").string())->metadata.GetYear(), L"");
}

TEST_F(TagRewrite, ReadsTheYearOfAWmaFileUnderAnySpellingAndWritesItAsOtherProgramsReadIt) {
    // The source gets its year under one of three keys. All must read as 1999, and all must end up
    // under the single name `WM/Year`.
    for (const std::string key : {"WM/YEAR", "WM/Year", "date"}) {
        SCOPED_TRACE(key);
        const Path source = Make("take.wma", "-f lavfi -i sine=d=0.3 -metadata TITLE=标题 -metadata " + key + "=1999");
        const auto media = MCMediaProbe().Open(source.string());
        ASSERT_TRUE(media);
        EXPECT_EQ(media->metadata.GetYear(), L"1999");

        // As the tag editor does, which sets all five.
        options.tags = media->metadata;
        options.tags.SetArtist(L"张三");
        // Sets the year to the value just read. Even an unchanged year has to move to the usual
        // spelling, and the old key must go, or `NamesHolding` would list two names.
        options.tags.SetYear(media->metadata.GetYear());
        NativeTags tags = ReadWithMutagen(Convert(source, "edited.wma"));
        EXPECT_THAT(NamesHolding(tags, "1999"), testing::ElementsAre("WM/Year"));
        EXPECT_THAT(NamesHolding(tags, "标题"), testing::ElementsAre("Title"));
        EXPECT_THAT(NamesHolding(tags, "张三"), testing::ElementsAre("Author"));
    }
}

TEST_F(TagRewrite, CopiesTheCover) {
    // The size is odd both ways, and the picture is made once, to be compared byte for byte below.
    const Path cover = Make("cover.jpg", "-f lavfi -i testsrc=s=65x49 -frames:v 1");
    for (const std::string extension : {".mp3", ".flac", ".m4a", ".aiff", ".wma"}) {
        SCOPED_TRACE(extension);
        // The option string ends in `-i`, whose value is the first of the extra arguments, the
        // cover. `attached_pic` marks the picture as a cover and not as a film.
        const Path source = Make(
            "take" + extension, "-f lavfi -i sine=d=0.5 -i",
            {cover, "-map", "0", "-map", "1", "-c:v", "copy", "-disposition:v", "attached_pic", "-write_id3v2", "1"});
        const Path result = Rewrite(source, "tagged");
        // Copying the packet to `rawvideo` writes it as stored, so the output equals the JPEG file
        // only if the picture was neither encoded again nor cut.
        EXPECT_TRUE(Ffmpeg("-i", {result, "-map", "0:v", "-c", "copy", "-f", "rawvideo", "-"}) == ReadFile(cover));
        EXPECT_EQ(SoundHash(result), SoundHash(source));
    }
}

TEST_F(TagRewrite, FailsOnEmptyTruncatedAndGarbageFiles) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::string garbage(20000, 0);
    std::ranges::generate(garbage, std::mt19937(7));
    for (const std::string extension : {".mp3", ".wav", ".au", ".ogg", ".flac", ".m4a", ".aac", ".wma", ".aiff"}) {
        // `faststart` puts the index of the .m4a file in front. The cuts at half and at three
        // bytes from the end then hit its sound and leave the index readable, which is the harder
        // case to notice.
        const std::string whole = ReadFile(Make("whole" + extension, "-f lavfi -i anoisesrc=d=4 -movflags faststart"));
        for (const std::string& content : {std::string(), garbage, whole.substr(0, 20),
                                           whole.substr(0, whole.size() / 2), whole.substr(0, whole.size() - 3)}) {
            WriteFile(dir / ("bad" + extension), content);
            EXPECT_LT(TryConvert(dir / ("bad" + extension), "out" + extension), 0) << extension << content.size();
        }
    }
}

/// The file's own header tells of a cut: FLAC's count of samples, MP3's Xing frame and the sizes of MP4's boxes.
TEST_F(TagRewrite, RefusesAFileThatLacksItsLastFrame) {
    const struct {
        std::string name;
        std::string options;
        /// Else at one of the last 100 bytes, which are the index of the sound.
        bool cutAtLastFrame = true;
    } cases[] = {{"take.flac", "-frame_size 2048"},
                 {"short-frames.flac", "-frame_size 576"},
                 {"take.mp3", ""},
                 {"low.mp3", "-ar 8000 -ac 1"},
                 {"tagged.mp3", "-id3v2_version 3 -metadata title=Title"},
                 {"index-first.m4a", "-movflags faststart"},
                 {"index-last.m4a", "", false}};
    for (const auto& [name, ffmpegOptions, cutAtLastFrame] : cases) {
        SCOPED_TRACE(name);
        // A fixed seed: a cut that leaves a chance run of bytes looking like a whole last frame is rare, but not
        // impossible, and the test should not depend on the draw.
        const Path whole = Make(name, "-f lavfi -i anoisesrc=d=4:r=44100:seed=1 " + ffmpegOptions);
        // The whole file must pass first. Otherwise a refusal below could come from the recording
        // itself and not from the cut.
        EXPECT_EQ(TryConvert(whole, "out-" + name), 0) << Log();
        const std::uintmax_t size = std::filesystem::file_size(whole);
        // Cut where the last packet begins, the file lacks no more than a few tens of milliseconds.
        const std::string positions = ProbeEntries(whole, "packet=pos", "a:0");
        // The probe prints one position a line, so "10\n50\n90" gives 90. With a single line
        // nothing is found, and npos + 1 wraps to 0, which takes the whole text.
        const std::uintmax_t lastFrame = std::stoull(positions.substr(positions.find_last_of('\n') + 1));
        const std::string content = ReadFile(whole);
        // With the index last, cutting at the last packet would remove the index as well. That
        // file is therefore cut 100 bytes from its end, inside the index.
        for (const std::uintmax_t length : {size - 1, size - 3, cutAtLastFrame ? lastFrame : size - 100}) {
            const Path cut = dir / ("cut-" + name);
            // Written whole again for each length, because `resize_file` has shortened the file of
            // the round before.
            WriteFile(cut, content);
            std::filesystem::resize_file(cut, length);
            EXPECT_EQ(TryConvert(cut, "out-" + name), AVERROR_INVALIDDATA) << length << " of " << size;
            // The log must equal this message as a whole. As all conversions here share one log
            // path, that also requires each of them to start the log afresh.
            EXPECT_EQ(Log(), "文件不完整(结尾已被截断)StateInit::StateHandle");
        }
    }
}

/// Whatever its length, and whether or not its header counts what follows.
TEST_F(TagRewrite, NeverRefusesAWholeFile) {
    const std::pair<std::string, std::string> kinds[] = {{"take.flac", ""},
                                                         {"short-frames.flac", "-frame_size 576"},
                                                         {"take.mp3", ""},
                                                         {"bare.mp3", "-write_xing 0"},
                                                         {"low.mp3", "-ar 8000 -ac 1"},
                                                         {"index-last.m4a", ""},
                                                         {"index-first.m4a", "-movflags faststart"}};
    for (const auto& [name, ffmpegOptions] : kinds) {
        // The shortest is less than one MP3 frame: 0.02 s at 44100 Hz are 882 samples, and a frame
        // holds 1152.
        for (const std::string seconds : {"0.02", "0.3", "1", "2.7"}) {
            SCOPED_TRACE(name + " of " + seconds + " s");
            const Path whole = Make(name, "-f lavfi -i anoisesrc=r=44100:seed=2:d=" + seconds + " " + ffmpegOptions);
            EXPECT_EQ(TryConvert(whole, "out-" + name), 0) << Log();
        }
    }

    // An encoder that was stopped never wrote the number of samples into the stream information. Such a file ends
    // after a whole frame.
    const Path flac = Make("stopped.flac", "-f lavfi -i anoisesrc=r=44100:seed=3:d=3");
    std::string content = ReadFile(flac);
    // The marker and the block header take 4 bytes each. Within the stream information the 36-bit
    // count starts in the lower half of byte 13, so the file offset is 21.
    constexpr std::size_t kSampleCount = 4 + 4 + 13;
    // The upper four bits belong to the sample size and must stay. These 4 bits and the 4 bytes
    // cleared next make up the 36, and a count of zero means unknown.
    content[kSampleCount] = static_cast<char>(content[kSampleCount] & 0xF0);
    std::fill_n(content.begin() + kSampleCount + 1, 4, '\0');
    const std::string positions = ProbeEntries(flac, "packet=pos", "a:0");
    const std::size_t lastFrame = std::stoull(positions.substr(positions.find_last_of('\n') + 1));
    // The second length drops the last frame entirely. A FLAC file with a count is refused for
    // that in the test above, but here there is no count to compare with.
    for (const std::size_t length : {content.size(), lastFrame}) {
        WriteFile(dir / "stopped.flac", content.substr(0, length));
        EXPECT_EQ(TryConvert(dir / "stopped.flac", "out.flac"), 0) << length << ": " << Log();
    }
}

TEST_F(TagRewrite, TellsACutRf64FileFromAWholeOne) {
    const std::string whole = ReadFile(Make("whole.wav", "-f lavfi -i sine=d=0.2 -rf64 always"));
    // Two bytes are one 16-bit mono sample, the smallest cut that still ends on a whole sample.
    WriteFile(dir / "cut.wav", whole.substr(0, whole.size() - 2));
    EXPECT_EQ(TryConvert(dir / "whole.wav", "out.wav"), 0);
    EXPECT_EQ(TryConvert(dir / "cut.wav", "out.wav"), AVERROR_INVALIDDATA);
}

TEST_F(TagRewrite, FailsRatherThanReencode) {
    // AAC in an MP4 container under an .mp3 name. Writing it to a real .mp3 would take a new
    // encoding, which a tag edit must not do silently.
    const Path misnamed = Make("really-aac.mp3", "-f lavfi -i sine=d=0.2 -c:a aac -f ipod");
    EXPECT_LT(TryConvert(misnamed, "out.mp3"), 0);
}

TEST_F(TagRewrite, FailsOnAFullDisk) {
    const Path source = Make("take.wav", Tone(440, 0.01));
    // Writes to `/dev/full` fail with ENOSPC, so the link acts as a full disk without filling one.
    std::filesystem::create_symlink("/dev/full", dir / "full.wav");
    EXPECT_EQ(TryConvert(source, "full.wav"), AVERROR(ENOSPC));
    EXPECT_TRUE(Log().starts_with("硬件(磁盘)存储空间不足")) << Log();
}

TEST_F(TagRewrite, RefusesToWriteOverItsSource) {
    const Path source = Make("take.wav", Tone(440));
    const std::string before = ReadFile(source);
    // The path differs from the source's in text only, so comparing the two strings would not
    // reveal that they are one file.
    EXPECT_EQ(TryConvert(source, "./take.wav"), AVERROR(EINVAL));
    EXPECT_TRUE(ReadFile(source) == before);
}

TEST_F(TagRewrite, NeverTakesAPathForAUrl) {
    // `concat:` and `md5:` are protocol prefixes to FFmpeg. A path with a folder in front would
    // hide them, so the test moves into the folder and passes the bare names.
    Make("concat:in.wav", Tone(440));
    const Path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    // An `EXPECT`, not an `ASSERT`: the current folder belongs to the whole process, and the next
    // line must run to restore it even if the conversion fails.
    EXPECT_EQ(MCConverter().Convert("concat:in.wav", "md5:out.wav", &options), 0);
    std::filesystem::current_path(previous);
    EXPECT_EQ(Probe(dir / "md5:out.wav").seconds, 1);
}

} // namespace
} // namespace mivo::test
