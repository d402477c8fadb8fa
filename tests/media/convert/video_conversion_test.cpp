/*
 * Converts tiny generated films and judges the results by decoding them again: the colours at a
 * few pixels, a row of marks for the frames that show text, the length of a tone, and the streams
 * that ffprobe lists. `Halves` and `Film` supply coloured pictures with a known left and right,
 * `WithSubtitles` a black film on which anything bright must be a subtitle. The `options` of the
 * fixture outlast a conversion, so tests that convert several times set back what they changed.
 * The last two tests leave films aside and check how encoder options are prepared.
 */
#include "conversion_test.h"
#include "media/convert/encoder_settings.h"
#include "media/convert/hw_encoder_options.h"

namespace mivo::test {
namespace {

/// One second at 10 frames a second, 128 by 96: red on the left, blue on the right.
constexpr std::string_view kHalves = "-f lavfi -i color=red:s=64x96:r=10:d=1,pad=128:96:0:0:blue ";
// Four seconds at 10 frames a second are 40 frames, one for each mark in `kSubtitleTimes`. The two
// must change together.
constexpr std::string_view kBlack = "-f lavfi -i color=black:s=160x120:r=10:d=4 ";
// At 10 frames a second the first text covers frames 10 to 14 and the second 30 to 34. The bitmap
// subtitles below use the same times, so one row of marks serves both.
constexpr std::string_view kWords =
    "1\n00:00:01,000 --> 00:00:01,500\nHELLO\n\n2\n00:00:03,000 --> 00:00:03,500\nBYE\n";
/// When `kWords` and the bitmap subtitles are on screen, frame by frame.
constexpr std::string_view kSubtitleTimes = "..........#####...............#####.....";

/// The nearest of the eight pure colours.
std::string ColorAt(const Picture& picture, int x, int y) {
    // The order follows from the index: red counts 4, green 2 and blue 1, each once its channel
    // reaches 128. (250, 200, 30) gives 4 + 2 + 0 = 6, yellow.
    constexpr const char* kNames[] = {"black", "blue", "green", "cyan", "red", "magenta", "yellow", "white"};
    const auto [red, green, blue] = picture.At(x, y);
    return kNames[red / 128 * 4 + green / 128 * 2 + blue / 128];
}

/// The size, and the colours near the top left and the bottom right corner.
std::string Corners(const Picture& picture) {
    // Measured a few pixels inside the picture, away from blur at the edge: for 128x96 at (4, 4)
    // and (123, 91). The halves as generated give "128x96 red blue".
    return std::to_string(picture.width) + "x" + std::to_string(picture.height) + " " + ColorAt(picture, 4, 4) + " " +
           ColorAt(picture, picture.width - 5, picture.height - 5);
}

// Gives one mark per picture, `#` where something is shown. A few stray bright pixels from
// compression are let pass. It works only for films that are dark apart from the text.
std::string FramesWithText(const std::filesystem::path& film) {
    std::string marks;
    for (const Picture& picture : DecodePictures(film)) {
        marks += picture.BrightPixels() > 5 ? '#' : '.';
    }
    return marks;
}

// The highest of the `bytes` lowest bytes comes first: 160 in two bytes is 0x00 0xA0. A value too
// large for its field loses its upper part, and more than four bytes would shift by more than the
// type allows.
std::string BigEndian(std::uint32_t value, int bytes) {
    std::string text;
    while (bytes-- > 0) {
        text += static_cast<char>(value >> (8 * bytes));
    }
    return text;
}

/// A Blu-ray display set for a screen of 160 by 120, which shows a white bar or clears it.
std::string DisplaySet(std::uint32_t milliseconds, bool show) {
    // Times count in units of 1/90000 s, so 1500 ms are written as 135000. The length covers the
    // body alone, not the fields before it.
    const auto segment = [&](int type, const std::string& body) {
        return "PG" + BigEndian(milliseconds * 90, 4) + BigEndian(0, 4) + BigEndian(type, 1) +
               BigEndian(body.size(), 2) + body;
    };
    // The explicit length is needed, as without it the string would end at the first zero byte in
    // the literal.
    const std::string screen = BigEndian(160, 2) + BigEndian(120, 2) + std::string("\x10\0\0\x80\0\0", 6);
    if (!show) {
        // Adding the character appends a real zero byte, a count of no objects. A screen that
        // shows nothing is what ends the bar before it.
        return segment(0x16, screen + '\0') + segment(0x80, "");
    }
    std::string rows;
    for (int row = 0; row < 10; ++row) {
        // A row is 40 pixels of one byte each and a two-byte end mark, 42 bytes in all, so the ten
        // rows take 420.
        rows += std::string(40, 1) + BigEndian(0, 2);
    }
    // Puts the bar at x 60 and y 100. Being 40 by 10, it covers x 60 to 99 and y 100 to 109, and
    // the burn-in test samples a point inside. The length in the picture segment is 424, as it
    // counts the four bytes of width and height too.
    return segment(0x16, screen + '\1' + BigEndian(0, 4) + BigEndian(60, 2) + BigEndian(100, 2)) +
           segment(0x14, std::string("\0\0\1\xEB\x80\x80\xFF", 7)) +
           segment(0x15,
                   BigEndian(0xC0, 4) + BigEndian(rows.size() + 4, 3) + BigEndian(40, 2) + BigEndian(10, 2) + rows) +
           segment(0x80, "");
}

class VideoConversion : public ConversionTest {
protected:
    // Encoded anew on each call and under the same name, so tests that convert it repeatedly hold
    // on to the path.
    Path Halves() const { return Make("halves.mp4", kHalves); }
    Path Film() const {
        return Make("film.mkv", std::string(kHalves) + "-f lavfi -i sine=440:d=1 -af volume=2 -c:a flac");
    }
    // `codec` goes after both inputs because ffmpeg applies it to the output there.
    Path WithSubtitles(const Path& subtitles, const Arguments& codec) const {
        Arguments more = {"-i", subtitles};
        more.insert(more.end(), codec.begin(), codec.end());
        // `-copyts` keeps the subtitle times. Without it ffmpeg may shift an input that starts at
        // 1 s to start at zero. The quote, colon and equals sign in the name have a meaning in
        // filter descriptions, so a path placed in one without escaping would break it.
        return Make("it's: a=b.mkv", "-copyts " + std::string(kBlack), more);
    }
};

TEST_F(VideoConversion, WritesEachContainerInItsDefaultCodecs) {
    const Path source = Film();
    options.filter.videoFlag = true;
    // One codec a line in stream order, the picture before the sound.
    const std::pair<std::string, std::string> containers[] = {{"mp4", "h264\naac"},    {"avi", "h264\nmp3"},
                                                              {"wmv", "mpeg4\nwmav2"}, {"flv", "h264\nmp3"},
                                                              {"webm", "vp8\nvorbis"}, {"mpg", "mpeg1video\nmp2"}};
    for (const auto& [extension, codecs] : containers) {
        SCOPED_TRACE(extension);
        const Path result = Convert(source, "out." + extension);
        EXPECT_EQ(ProbeEntries(result, "stream=codec_name"), codecs);
        const std::vector<Picture> pictures = DecodePictures(result);
        // MPEG-1 has no rate below 24, and its last picture is not repeated.
        ASSERT_EQ(pictures.size(), extension == "mpg" ? 23 : 10);
        // Looks at the last picture, which is why the count above is asserted: `back()` on an
        // empty list is undefined.
        EXPECT_EQ(Corners(pictures.back()), "128x96 red blue");
        // The tolerance is a little more than one frame of 0.1 s, which leaves room for the
        // silence that sound codecs add.
        EXPECT_NEAR(ToneSeconds(Decode(result), 440), 1, 0.11);
    }
}

TEST_F(VideoConversion, CopiesVideoThatNeedsNoChange) {
    // The pixel format is forced because `testsrc` delivers RGB, which would otherwise be encoded
    // in a form that the targets may not take as it is.
    const Path source =
        Make("in.mkv", "-f lavfi -i testsrc=d=1:s=64x48 -f lavfi -i sine=d=1 -pix_fmt yuv420p -c:a aac");
    // Lossy encoding would alter the pixels, so equal hashes of the decoded pictures show a copy.
    // `-vsync 0` stops ffmpeg from repeating or dropping frames to suit a container's timing, and
    // `-an` leaves out the sound.
    const auto hash = [](const Path& file) { return Ffmpeg("-i", {file, "-an", "-vsync", "0", "-f", "md5", "-"}); };
    for (const std::string name : {"out.mp4", "out.ts", "out.avi"}) {
        EXPECT_EQ(hash(Convert(source, name)), hash(source)) << name;
    }
}

TEST_F(VideoConversion, AppliesEachFilter) {
    const Path source = Halves();
    // The name gathers characters that quote or separate in filter descriptions, so a gap in the
    // escaping of the path shows up as a failed conversion.
    const Path logo = Make("a'b:c,[d];e\\f.png", "-f lavfi -i color=lime:s=20x20 -frames:v 1");
    MCFilterGraphDesc mirror;
    std::string text;
    // The last argument names the outputs, so `in` is the label of what this step gives, not of
    // what it takes.
    mirror.AddNode({"a"}, "hflip", {}, {"in"});
    ASSERT_EQ(mirror.Finish({"a"}, {"in"}, text), 0);

    // A clockwise quarter turn brings the red left half to the top. At 45 degrees the frame grows
    // to (128 + 96) x 0.707 = 158 each way and its corners stay empty. The crop starts at x 70,
    // past the border at 64, so only blue is left to fill the picture. Full green turns red to
    // yellow and blue to cyan.
    const std::pair<std::function<void(MCFilterOption&)>, std::string> cases[] = {
        {[](auto& filter) { filter.rotation = 90; }, "96x128 red blue"},
        {[](auto& filter) { filter.rotation = 180; }, "128x96 blue red"},
        {[](auto& filter) { filter.rotation = 270; }, "96x128 blue red"},
        {[](auto& filter) { filter.rotation = 45; }, "158x158 black black"},
        {[](auto& filter) { filter.brightness = 1, filter.saturation = 0; }, "128x96 white white"},
        {[](auto& filter) { filter.balanceGreen = 1; }, "128x96 yellow cyan"},
        {[](auto& filter) { filter.cropWidth = 41, filter.cropHeight = 30, filter.cropX = 70, filter.cropY = 0; },
         "128x96 blue blue"},
        {[&](auto& filter) { filter.extraFilters = mirror; }, "128x96 blue red"},
        {[&](auto& filter) { filter.overlayEnabled = true, filter.overlayImagePath = logo; }, "128x96 green green"},
    };
    for (const auto& [choose, expected] : cases) {
        // Each case starts from the defaults. Left in place, the rotation of one case would turn
        // the picture of the next.
        options.filter = {};
        choose(options.filter);
        const std::vector<Picture> pictures = DecodePictures(Convert(source, "out.mp4"));
        ASSERT_EQ(pictures.size(), 10) << expected;
        EXPECT_EQ(Corners(pictures.back()), expected);
    }

    // Builds on the overlay that the last case above left switched on, so that case has to stay
    // last. In this mode the image needs both sizes, and a zero in either is refused.
    options.filter.overlayMode = 1;
    for (const auto& [width, height] : {std::pair{0, 0}, {20, 0}, {0, 20}}) {
        options.filter.overlayImageWidth = width;
        options.filter.overlayImageHeight = height;
        EXPECT_EQ(TryConvert(source, "out.mp4"), AVERROR(EINVAL)) << width << "x" << height;
    }
    options.filter.overlayImageWidth = options.filter.overlayImageHeight = 20;
    EXPECT_EQ(ColorAt(DecodePictures(Convert(source, "out.mp4")).at(0), 64, 48), "green");

    // A description that doesn't take the one picture of the chain and give one back is left out, alone or beside
    // other steps, and the steps after it still follow the chain.
    MCFilterGraphDesc stack;
    // One step too many in and one too many out: `hstack` wants two pictures, while `split` gives
    // two.
    stack.AddNode({"a", "b"}, "hstack", {}, {"out"});
    ASSERT_EQ(stack.Finish({"a", "b"}, {"out"}, text), 0);
    MCFilterGraphDesc split;
    split.AddNode({"a"}, "split", {}, {"b", "c"});
    ASSERT_EQ(split.Finish({"a"}, {"b", "c"}, text), 0);
    for (const MCFilterGraphDesc& unfit : {stack, split}) {
        for (const auto& [rotation, expected] : {std::pair{0, "128x96 red blue"}, {180, "128x96 blue red"}}) {
            options.filter = {};
            options.filter.extraFilters = unfit;
            options.filter.rotation = rotation;
            // With rotation 0 the unfit description stands alone. The other round adds a rotation
            // and a brightness step around it, the latter too slight to change the name of a
            // colour.
            options.filter.brightness = rotation == 0 ? 0.0 : 0.01;
            const std::vector<Picture> pictures = DecodePictures(Convert(source, "out.mp4"));
            ASSERT_EQ(pictures.size(), 10) << Log();
            EXPECT_EQ(Corners(pictures.back()), expected) << unfit.text;
        }
    }
}

TEST_F(VideoConversion, FitsOrStretchesToAnotherSize) {
    const Path source = Halves();
    // 128x96 fits into 64x64 as 64x48, with bars of 8 rows above and below. Row 4 is therefore
    // black and row 12 already red.
    options.width = options.height = 64;
    const Picture fitted = DecodePictures(Convert(source, "fitted.mp4")).at(0);
    EXPECT_EQ(Corners(fitted), "64x64 black black");
    EXPECT_EQ(ColorAt(fitted, 4, 12), "red");
    options.filter.keepAspect = false;
    EXPECT_EQ(Corners(DecodePictures(Convert(source, "stretched.mp4")).at(0)), "64x64 red blue");
}

TEST_F(VideoConversion, TurnsARotatedSourceUprightAndDeinterlaces) {
    // Copying leaves the pixels lying on their side and stores only the angle. The result must
    // match what the filter test gets from `rotation = 90`, as the tag counts the other way.
    const Path turned = Make("turned.mp4", "-i", {Halves(), "-c", "copy", "-metadata:s:v", "rotate=270"});
    EXPECT_EQ(Corners(DecodePictures(Convert(turned, "upright.mkv")).at(0)), "96x128 red blue");

    // Each picture weaves a black field and a white one, taken a moment apart.
    const Path interlaced = Make("fields.ts",
                                 "-f lavfi -i color=s=64x48:r=50:d=2,geq=lum='if(mod(N,2),235,16)':cb=128:cr=128,"
                                 "tinterlace=interleave_top -flags +ilme+ildct -top 1");
    const Path result = Convert(interlaced, "frames.mp4");
    // 100 fields make 50 woven pictures, and each must give one picture, not one per field.
    EXPECT_EQ(ProbeEntries(result, "stream=start_time,nb_frames"), "0.000000,50");
    const Picture picture = DecodePictures(result).at(25);
    // Rows 10 and 11 come from different fields, one of luma 16 and one of 235. Still woven, they
    // would differ by far more than 40.
    EXPECT_NEAR(picture.At(30, 10).green, picture.At(30, 11).green, 40);
}

TEST_F(VideoConversion, ChangesSpeedAndFrameRate) {
    const Path source = Film();
    options.filter.speed = 0.5;
    const Path slow = Convert(source, "slow.mp4");
    // At half speed the last of the ten pictures moves from 0.9 s to 1.8 s. At 10 a second that
    // fills places 0 to 18, which makes 19 pictures and not 20.
    EXPECT_EQ(DecodePictures(slow).size(), 19);
    EXPECT_NEAR(ToneSeconds(Decode(slow), 440), 2, 0.11);

    // Back to normal speed, so that the next result shows the frame rate alone.
    options.filter.speed = 1;
    options.frameRate = {5, 1};
    EXPECT_EQ(ProbeEntries(Convert(source, "coarse.mp4"), "stream=r_frame_rate,nb_frames", "v"), "5/1,6");
}

TEST_F(VideoConversion, ReversesEveryFrame) {
    // The brightness of each frame is its number.
    const Path source = Make("count.mkv",
                             "-f lavfi -i nullsrc=s=32x32:r=5:d=13,geq=16+3*N:128:128 -f lavfi -i sine=440:d=13 -g 12 "
                             "-qp 1 -af volume=2 -c:a aac");
    options.filter.reverse = true;
    // Nearly lossless, as neighbouring frames are only 3 levels of brightness apart and the
    // comparison below allows 1.
    options.videoEncoderOptions["crf"] = "1";
    const Path result = Convert(source, "out.mp4");
    const std::vector<Picture> forward = DecodePictures(source);
    const std::vector<Picture> backward = DecodePictures(result);
    ASSERT_EQ(backward.size(), forward.size());
    for (std::size_t i = 0; i < forward.size(); ++i) {
        // The 65 frames (13 s at 5 a second) run against each other: 0 with 64, 1 with 63. The
        // highest level is 16 + 3 x 64 = 208, so none is clipped and mistaken for another.
        EXPECT_NEAR(backward[i].At(9, 9).green, forward[forward.size() - 1 - i].At(9, 9).green, 1) << i;
    }
    EXPECT_NEAR(ToneSeconds(Decode(result), 440), 13, 0.11);
}

TEST_F(VideoConversion, ReversesAnInterlacedFilmWithoutRepeatingAPicture) {
    // The deinterlacer holds a picture back, which must pass from one window of the reversal to the next.
    const Path interlaced = Make("fields.ts",
                                 "-f lavfi -i color=s=64x48:r=50:d=12,geq=lum='mod(N*7,200)+16':cb=128:cr=128,"
                                 "tinterlace=interleave_top -flags +ilme+ildct -top 1");
    options.filter.reverse = true;
    const std::vector<Picture> pictures = DecodePictures(Convert(interlaced, "backwards.mp4"));
    // 600 fields over 12 s are woven into 300 pictures. A picture lost between two windows shows
    // in this count, and one repeated in its place shows in the comparison below.
    ASSERT_EQ(pictures.size(), 300);
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        EXPECT_NE(pictures[i].rgb, pictures[i - 1].rgb) << i;
    }
}

TEST_F(VideoConversion, MakesAGifWithItsOwnPaletteOrAGivenOne) {
    const Path source = Film();
    const std::vector<Picture> pictures = DecodePictures(Convert(source, "own.gif"));
    ASSERT_EQ(pictures.size(), 10);
    EXPECT_EQ(Corners(pictures.back()), "128x96 red blue");

    // With nothing but lime in the palette, both halves can only come out green, which proves that
    // the given palette was used. The quote in the name tests the escaping again.
    options.filter.paletteImagePath = Make("it's.png", "-f lavfi -i color=lime:s=16x16 -frames:v 1");
    EXPECT_EQ(Corners(DecodePictures(Convert(source, "given.gif")).at(0)), "128x96 green green");
}

TEST_F(VideoConversion, MakesTheFirstPictureTheCoverOfAnMp3) {
    const Path song = Convert(Film(), "song.mp3");
    // The cover is a second stream marked as attached. Without the mark players could take it for
    // a film of one frame.
    EXPECT_EQ(ProbeEntries(song, "stream=codec_name:stream_disposition=attached_pic"), "mp3,0\npng,1");
    EXPECT_NEAR(ToneSeconds(Decode(song), 440), 1, 0.11);

    // The size applies to a cover as well. This source is the song just made, so its picture has
    // already been through one conversion.
    options.width = 64;
    options.height = 48;
    EXPECT_EQ(Corners(DecodePictures(Convert(song, "small.flac")).at(0)), "64x48 red blue");
}

TEST_F(VideoConversion, CarriesOrBurnsInTextSubtitles) {
    WriteFile(dir / "it's.srt", kWords);
    const Path source = WithSubtitles(dir / "it's.srt", {"-c:s", "srt"});
    for (const std::string name : {"carried.mp4", "carried.mkv"}) {
        // Read back as SRT, because the containers store text subtitles in different forms.
        const std::string carried = Ffmpeg("-i", {Convert(source, name), "-f", "srt", "-"});
        EXPECT_NE(carried.find("00:00:03,000 --> 00:00:03,500"), std::string::npos) << carried;
        EXPECT_NE(carried.find("HELLO"), std::string::npos) << carried;
    }
    // FLV has no stream for subtitles, so the words must appear in the picture instead, without
    // any option asking for it.
    EXPECT_EQ(FramesWithText(Convert(source, "no-room.flv")), kSubtitleTimes);

    // Reversed, each is shown where the pictures it went with now are. Burnt in, the words would come at the times
    // of the forward film, so a file without room for them gets none.
    options.filter.reverse = true;
    // The film lasts 4 s, so 3.0 to 3.5 s becomes 0.5 to 1.0 s, and 1.0 to 1.5 s becomes 2.5 to
    // 3.0 s. BYE has to come first.
    for (const std::string name : {"reversed.mkv", "reversed.mp4"}) {
        const std::string reversed = Ffmpeg("-i", {Convert(source, name), "-f", "srt", "-"});
        const std::size_t bye = reversed.find("00:00:00,500 --> 00:00:01,000\nBYE");
        const std::size_t hello = reversed.find("00:00:02,500 --> 00:00:03,000\nHELLO");
        // Both must be found before they are compared: npos is the largest value, so a missing
        // HELLO would pass as coming later.
        EXPECT_TRUE(bye != std::string::npos && hello != std::string::npos && bye < hello) << name << reversed;
    }
    EXPECT_EQ(FramesWithText(Convert(source, "reversed.flv")), std::string(kSubtitleTimes.size(), '.'));
    options.filter.reverse = false;

    // Drops the film's own subtitles, so that the marks below can only come from the separate
    // file.
    options.keepSubtitles = false;
    options.filter.subtitlePath2 = dir / "it's.srt";
    EXPECT_EQ(FramesWithText(Convert(source, "from-file.mp4")), kSubtitleTimes);
    // A video without a subtitle stream must fail the conversion, not give a film that silently
    // lacks its words.
    options.filter.subtitlePath2 = Halves();
    EXPECT_EQ(TryConvert(source, "none.mp4"), AVERROR_STREAM_NOT_FOUND);
}

TEST_F(VideoConversion, CarriesOrBurnsInBitmapSubtitles) {
    // Each bar is shown by one set and cleared by another, at the times used for `kWords`.
    WriteFile(dir / "bars.sup",
              DisplaySet(1000, true) + DisplaySet(1500, false) + DisplaySet(3000, true) + DisplaySet(3500, false));
    const Path bluRay = WithSubtitles(dir / "bars.sup", {"-c:s", "copy"});
    // These say when they end, where Blu-ray's are cleared by the next.
    const Path dvd = Convert(bluRay, "dvd.mkv");
    EXPECT_EQ(ProbeEntries(dvd, "packet=pts,duration:stream=codec_name", "s"), "1000,500\n3000,500\ndvd_subtitle");

    // Reversed, each is shown where the pictures it went with now are. A DVD subtitle tells its end in steps of
    // 1024/90000 s, so these end 11 ms early, and start as much later reversed.
    options.filter.reverse = true;
    // The DVD length of 500 ms is 45000 units, which holds 43 whole steps of 1024, or 489 ms.
    // Reversed in 4 s, the subtitle from 3000 to 3489 starts at 4000 - 3489 = 511.
    for (const auto& [source, expected] : {std::pair{bluRay, "500,500\n2500,500"}, {dvd, "511,489\n2511,489"}}) {
        EXPECT_EQ(ProbeEntries(Convert(source, "reversed.mkv"), "packet=pts,duration", "s"), expected) << source;
    }
    options.filter.reverse = false;

    options.burnInSubtitles = true;
    for (const Path& source : {bluRay, dvd}) {
        const Path result = Convert(source, "burnt.mkv");
        EXPECT_EQ(FramesWithText(result), kSubtitleTimes) << source;
        // Picture 12 is at 1.2 s, while the first bar is up, and the point lies within its 40 by
        // 10 pixels.
        EXPECT_EQ(ColorAt(DecodePictures(result).at(12), 80, 105), "white");
        // Only the video may remain. A subtitle stream carried along as well would show the bars
        // twice.
        EXPECT_EQ(ProbeEntries(result, "stream=codec_name"), "h264");
    }
}

TEST(EncoderSettings, UseOnlyOptionsThatTheEncoderKnows) {
    for (const char* name : {"mpeg1video", "mpeg2video", "libx264"}) {
        const AVCodec* codec = avcodec_find_encoder_by_name(name);
        ASSERT_NE(codec, nullptr) << name;
        const CodecContextPtr context(avcodec_alloc_context3(codec));
        // An encoder does not open without size, pixel format and time base, so these are set
        // before anything about its options can be tested.
        context->width = 64;
        context->height = 48;
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        context->time_base = {1, 25};
        Dictionary options;
        // A setting that libx264 knows and the MPEG encoders do not, so `ConfigureVideoEncoder`
        // has to express it differently for them.
        options.Set("crf", "23");
        ConfigureVideoEncoder(*context, options);
        ASSERT_EQ(avcodec_open2(context.get(), codec, options.Address()), 0) << name;
        // The encoder takes out what it knows.
        const AVDictionaryEntry* unknown = av_dict_get(options.Get(), "", nullptr, AV_DICT_IGNORE_SUFFIX);
        // The key is read only when the check has failed, as GoogleTest evaluates the message
        // then, so a null `unknown` is never followed.
        EXPECT_EQ(unknown, nullptr) << name << " ignores " << unknown->key;
    }
}

TEST(HwEncoderOptions, AreTranslatedForEachMaker) {
    const auto translate = [](const char* encoder) {
        // A bare struct with nothing but a name stands for the encoder, so the test needs neither
        // the hardware nor an FFmpeg built for it.
        const AVCodec codec{.name = encoder};
        AVCodecContext context{.codec = &codec};
        Dictionary options;
        av_dict_parse_string(options.Address(), "preset=slow crf=23 tune=film", "=", " ", 0);
        MapHwEncoderOptions(context, options);
        // `crf` must be gone for each maker, its value having moved to the fields of the context
        // printed below.
        EXPECT_EQ(options.Find("crf"), nullptr);
        return (testing::Message() << options.Find("preset") << ' ' << options.Find("refs") << ' '
                                   << options.Find("tune") << ' ' << context.global_quality << ' ' << context.qmin
                                   << '-' << context.qmax)
            .GetString();
    };
    // A `crf` of 23 becomes a range from 2 below to 3 above, 21 to 26, with no overall quality
    // set.
    EXPECT_EQ(translate("h264_nvenc"), "medium 5 hq 0 21-26");
    // Here 23 is passed on as the overall quality and the range stays unset. The names of preset
    // and tune are kept as well, while the other two encoders need their own word for the preset.
    EXPECT_EQ(translate("h264_qsv"), "slow 5 film 23 0-0");
    EXPECT_EQ(translate("h264_amf"), "balanced 5 film 0 21-26");
}

} // namespace
} // namespace mivo::test
