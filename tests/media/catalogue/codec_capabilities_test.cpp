/*
 * Asks the codec helpers for what the linked FFmpeg encoders support and how unsuitable settings
 * are corrected. Encoders are named or looked up in FFmpeg, while the frame rate and stream tests
 * build their own small structures. Expected values therefore depend partly on FFmpeg's tables and
 * partly on the rules of the helpers.
 */
#include "media/catalogue/codec_capabilities.h"

#include <gmock/gmock.h>

extern "C" {
#include <libavutil/display.h>
}

namespace mivo {
namespace {

using testing::ElementsAre;

TEST(CodecCapabilities, ListsRatesAndChannelCounts) {
    EXPECT_THAT(GetEncoderSampleRates("libmp3lame"),
                ElementsAre(8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000));
    EXPECT_EQ(GetEncoderSampleRates("aac").front(), 16000);
    EXPECT_EQ(GetEncoderSampleRates("flac").back(), 384000);
    EXPECT_EQ(GetEncoderSampleRates("alac").back(), 96000);
    EXPECT_TRUE(GetEncoderSampleRates("unknown").empty());
    EXPECT_TRUE(GetEncoderSampleRates(nullptr).empty());
    // Several AC-3 layouts have the same number of channels, yet each count is listed once, in
    // ascending order.
    EXPECT_THAT(GetCodecChannelCounts(avcodec_find_encoder_by_name("ac3")), ElementsAre(1, 2, 3, 4, 5, 6));
    EXPECT_THAT(GetCodecChannelCounts(avcodec_find_encoder_by_name("wmav2")), ElementsAre(1, 2));
}

TEST(CodecCapabilities, AdjustsParametersThatACodecLacks) {
    using Parameters = std::tuple<std::int64_t, int, int>;
    // Each row holds the codec, the given values and the expected ones, as bit rate, sample rate
    // and channels. The bit rate tends to win: MP3 keeps 144000 and moves from 44100 to 24000,
    // because MPEG-1 Layer III, which 44100 belongs to, lacks that bit rate. It gives way where
    // the codec has no such step, as when MP2 turns 500000 into 384000.
    const std::tuple<AVCodecID, Parameters, Parameters> cases[] = {
        {AV_CODEC_ID_MP3, {144000, 44100, 2}, {144000, 24000, 2}},
        {AV_CODEC_ID_MP3, {128000, 22050, 2}, {128000, 32000, 2}},
        {AV_CODEC_ID_MP3, {64000, 22050, 2}, {64000, 22050, 2}},
        {AV_CODEC_ID_MP3, {24000, 44100, 2}, {24000, 8000, 2}},
        {AV_CODEC_ID_MP2, {500000, 44100, 2}, {384000, 44100, 2}},
        {AV_CODEC_ID_MP2, {192000, 22050, 2}, {192000, 48000, 2}},
        {AV_CODEC_ID_MP2, {200000, 44100, 2}, {160000, 24000, 2}},
        {AV_CODEC_ID_MP2, {64000, 8000, 2}, {64000, 24000, 2}},
        {AV_CODEC_ID_AC3, {32000, 44100, 6}, {32000, 32000, 4}},
        {AV_CODEC_ID_AMR_NB, {12200, 44100, 2}, {12200, 8000, 1}},
    };
    for (auto [codec, parameters, expected] : cases) {
        // The loop copies each row, so the references can be changed in place although the table
        // is const.
        auto& [bitRate, rate, channels] = parameters;
        AdjustAudioEncodeParams(codec, bitRate, rate, channels);
        EXPECT_EQ(parameters, expected);
    }
}

TEST(CodecCapabilities, FindsTheNearestFrameRate) {
    // The entry {0, 0} ends the list, as FFmpeg expects, and the rates are deliberately unsorted.
    const AVRational rates[] = {{30, 1}, {24, 1}, {25, 1}, {0, 0}};
    AVCodec codec{};
    codec.supported_framerates = rates;
    // 27 is 2 away from 25 and 3 from 30. 55/2 is 27.5, equally far from both, and gives 30.
    const std::pair<AVRational, int> cases[] = {{{27, 1}, 25}, {{55, 2}, 30}, {{1, 1}, 24}, {{99, 1}, 30}};
    for (const auto& [wanted, expected] : cases) {
        EXPECT_EQ(av_q2d(GetNearestFrameRate(&codec, wanted)), expected);
    }
}

TEST(CodecCapabilities, TakesAnAmfRuntimeWhoseEveryPartIsRecentEnough) {
    // The version packs four 16-bit parts, the highest first, and the first three have to reach 1,
    // 4 and 4 separately. 0x0002'0000'0009'0000 is larger as a whole number but fails on its
    // second part. 0x8004 as second part is refused too, as a negative number would be.
    const std::pair<std::uint64_t, bool> cases[] = {{0x0001'0004'0004'0000, true},  {0x0001'0004'0021'0007, true},
                                                    {0x0003'0005'0004'0000, true},  {0x0001'0004'0003'FFFF, false},
                                                    {0x0002'0000'0000'0000, false}, {0x0002'0000'0009'0000, false},
                                                    {0x0001'8004'0004'0000, false}, {0x0000'0009'0009'0000, false}};
    for (const auto& [version, usable] : cases) {
        EXPECT_EQ(IsUsableAmfVersion(version), usable) << std::hex << version;
    }
}

TEST(CodecCapabilities, ReadsAVideoStream) {
    AVFormatContext* context = nullptr;
    ASSERT_EQ(avformat_alloc_output_context2(&context, nullptr, nullptr, "film.wmv"), 0);
    // Owns the context from here on, together with the stream and side data added below.
    const OutputFormatPtr output(context);
    EXPECT_FALSE(SupportsAttachedPic(context));
    AVStream* stream = avformat_new_stream(context, nullptr);
    stream->r_frame_rate = {25, 1};
    // 1/25 gives 25, the value in r_frame_rate, whereas 1000 gives 30 and not the stream's rate.
    EXPECT_EQ(av_q2d(FixFrameRate(stream, {1, 25})), 25);
    EXPECT_EQ(av_q2d(FixFrameRate(stream, {1000, 1})), 30);
    EXPECT_EQ(GetStreamRotation(stream), 0);
    std::uint8_t* matrix = av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t));
    av_display_rotation_set(reinterpret_cast<std::int32_t*>(matrix), -90);
    // The angle is brought into the range from 0 to 360: -90 + 360 = 270. The matrix holds
    // fixed-point numbers, hence the tolerance.
    EXPECT_NEAR(GetStreamRotation(stream), 270, 0.01);
}

} // namespace
} // namespace mivo
