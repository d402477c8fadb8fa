/*
 * Converts generated sounds through the whole chain, from demuxer and decoder through filters and
 * converter to the encoder, and measures the decoded result. Pure tones show length, pitch and
 * level, while ramps show whether single samples were lost or moved. Most tests set fields of the
 * fixture's shared options before converting, and these stay set for later conversions in the same
 * test. Some parts, such as the decoder, the frame list and the pitch shifter, are also driven
 * directly.
 */
#include <algorithm>
#include <functional>

#include "conversion_test.h"
#include "media/convert/audio_convert.h"
#include "media/convert/decoder.h"
#include "media/convert/hooks/frame_list.h"
#include "media/convert/pitch_shifter.h"
#include "media/probe/demuxer.h"
#include "media/probe/stream_util.h"

namespace mivo::test {
namespace {

using AudioConversion = ConversionTest;

/// Frame by frame, so that the channels keep their places.
Sound Reversed(Sound sound) {
    // Reversing every value also swaps the channels: L1 R1 L2 R2 becomes R2 L2 R1 L1. The second
    // pass turns each frame round again, giving L2 R2 L1 R1. The sound must consist of whole
    // frames.
    std::ranges::reverse(sound.samples);
    for (auto frame = sound.samples.begin(); frame != sound.samples.end(); frame += sound.channels) {
        std::reverse(frame, frame + sound.channels);
    }
    return sound;
}

TEST_F(AudioConversion, WritesEachFormatInItsDefaultCodec) {
    const Path source = Make("in.caf", Tone(440, 1.5), {"-metadata", "title=标题"});
    const std::pair<std::string, std::string> formats[] = {
        {"mp3", "mp3"},   {"wav", "pcm_s16le"},  {"au", "pcm_s16be"}, {"ogg", "vorbis"}, {"flac", "flac"},
        {"mp2", "mp2"},   {"m4a", "aac"},        {"aac", "aac"},      {"ac3", "ac3"},    {"amr", "amr_nb"},
        {"wma", "wmav2"}, {"aiff", "pcm_s16be"}, {"opus", "opus"}};
    for (const auto& [extension, codec] : formats) {
        SCOPED_TRACE(extension);
        const Path result = Convert(source, "out." + extension);
        EXPECT_EQ(Probe(result).codec, codec);
        EXPECT_NEAR(ToneSeconds(Decode(result), 440), 1.5, 0.11);
    }
    EXPECT_EQ(Probe(dir / "out.ogg").tags["title"], "标题");
    // 50001 is odd, so any even frame size leaves a last frame that is only partly filled, and it
    // must not be lost.
    EXPECT_TRUE(CheckRamp(Decode(Convert(Make("ramp.wav", Ramp(50001)), "ramp.flac"))).frames == 50001);
}

TEST_F(AudioConversion, FollowsTheOptionsAsFarAsTheContainerAllows) {
    const Path surround = Make("in.wav", Tone(440, 1, 0.25, 48000, 6));
    // With the options untouched, six channels at 48000 have to come down to what FLV takes.
    EXPECT_EQ(ProbeEntries(Convert(surround, "out.flv"), "stream=sample_rate,channels"), "44100,2");

    options.sampleRate = 22050;
    options.channels = 1;
    // In kilobits per second: 48 comes out as 48000.
    options.audioBitRate = 48;
    EXPECT_EQ(ProbeEntries(Convert(surround, "out.mp3"), "stream=sample_rate,channels,bit_rate"), "22050,1,48000");
}

TEST_F(AudioConversion, AppliesSpeedAndEffectsInsteadOfCopying) {
    const Path source = Make("in.flac", Tone(440, 2));
    options.filter.speed = 2;
    // Source and result are both FLAC, so a plain copy would be possible; it would still last 2
    // seconds instead of 1.
    const Sound fast = Decode(Convert(source, "fast.flac"));
    EXPECT_NEAR(ToneSeconds(fast, 440), 1, 0.11);

    // The options carry over, so the speed is put back before the pitch is tested alone.
    options.filter.speed = 1;
    options.filter.effects.push_back({RAE::AE_EFFECT_PITCH, {}});
    options.filter.effects[0].args.Get()->SetFloat(RAE::kArgPitch, 2);
    // A pitch of 2 doubles 440 to 880. The slice leaves out the start and the end.
    EXPECT_NEAR(Frequency(Decode(Convert(source, "high.flac")).Slice(0.5, 1.5)), 880, 10);

    // A speed of 0 would never finish the sound, so it is refused as an invalid argument.
    options.filter.speed = 0;
    EXPECT_EQ(TryConvert(source, "still.flac"), AVERROR(EINVAL));
}

TEST_F(AudioConversion, MixesAFileIn) {
    const Path source = Make("in.wav", Tone(440, 3));
    options.filter.volumeRatio = 2;
    options.filter.mixFilePath = Make("music.flac", Tone(1000, 0.5, 0.4, 44100, 1));
    options.filter.mixVolume = 0.5;
    // The positions count samples: 48000 to 96000 is the second from 1 to 2 at 48000 per second.
    // The music has another rate, a single channel and only half a second, so it must be resampled
    // and repeated to fill that time.
    options.filter.mixStart = 48000;
    options.filter.mixEnd = 2 * 48000;
    const Sound mixed = Decode(Convert(source, "out.wav"));
    EXPECT_NEAR(ToneLevel(mixed.Slice(0, 3), 440), 0.5, 0.02);
    EXPECT_NEAR(ToneSeconds(mixed.Slice(1, 2), 1000), 1, 0.06);
    // The same length over the whole sound as within the slice means that no music is heard
    // outside it.
    EXPECT_NEAR(ToneSeconds(mixed, 1000), 1, 0.06);

    // A missing file to mix in fails the conversion; it is not silently left out.
    options.filter.mixFilePath = dir / "missing.flac";
    EXPECT_LT(TryConvert(source, "failed.wav"), 0);
}

TEST_F(AudioConversion, FillsGapsWhenAsked) {
    // From second 1 on, the filter moves every timestamp by 0.5 seconds, which leaves a gap from
    // 1.0 to 1.5. By default the sound closes up to about 2 seconds; filled, it lasts about 2.5.
    const Path source = Make("gap.mka", "-f lavfi -i sine=440:d=2 -af asetpts=PTS+gte(T\\,1)*0.5/TB -c:a pcm_s16le");
    EXPECT_NEAR(Decode(Convert(source, "closed.flac")).Seconds(), 2.05, 0.06);
    options.fillAudioGaps = true;
    const Sound filled = Decode(Convert(source, "filled.flac"));
    EXPECT_NEAR(filled.Seconds(), 2.55, 0.06);
    // The slice keeps clear of both edges of the gap, and in between the silence must be exactly
    // zero.
    EXPECT_EQ(Peak(filled.Slice(1.1, 1.45)), 0);
}

TEST_F(AudioConversion, LosesNothingWhenTheFormatChangesMidway) {
    const Path first = Make("first.aac", Tone(440, 1, 0.25, 48000, 2));
    const Path second = Make("second.aac", Tone(1000, 1, 0.25, 24000, 1));
    // AAC files of this kind can simply be joined, which makes one stream that changes from 48000
    // stereo to 24000 mono midway.
    WriteFile(dir / "both.aac", ReadFile(first) + ReadFile(second));
    options.sampleRate = 48000;
    const Sound sound = Decode(Convert(dir / "both.aac", "out.wav"));
    EXPECT_NEAR(ToneSeconds(sound, 440), 1, 0.06);
    EXPECT_NEAR(ToneSeconds(sound, 1000), 1, 0.06);
    // The samples still held by the resampler at the change must come out too, or the sum would
    // fall short.
    EXPECT_GE(sound.Seconds(), Decode(first).Seconds() + Decode(second).Seconds());
}

TEST(AudioConverter, FollowsAChangeOfSampleFormat) {
    constexpr int kRate = 48000;
    // The contexts are never opened; they only carry the parameters that InitConvert is given.
    const auto context = [](AVSampleFormat format, int frameSize) {
        CodecContextPtr codec(avcodec_alloc_context3(nullptr));
        codec->sample_fmt = format;
        codec->sample_rate = kRate;
        codec->ch_layout = DefaultChannelLayout(1);
        codec->frame_size = frameSize;
        return codec;
    };
    MCAudioConvertBase converter({}, false);
    // The output frames hold 960 samples, and the 9600 expected below fill exactly ten of them.
    ASSERT_EQ(converter.InitConvert(*context(AV_SAMPLE_FMT_S16, 0), *context(AV_SAMPLE_FMT_S16, 960), 0), 0);

    // A tenth of a second of full scale in each format: a converter that missed the change would read the floats
    // as twice as many samples.
    const FramePtr shorts = MakeAudioFrame(AV_SAMPLE_FMT_S16, 1, kRate, kRate / 10);
    std::ranges::fill(std::span(reinterpret_cast<std::int16_t*>(shorts->data[0]), kRate / 10), 32767);
    const FramePtr floats = MakeAudioFrame(AV_SAMPLE_FMT_FLT, 1, kRate, kRate / 10);
    std::ranges::fill(std::span(reinterpret_cast<float*>(floats->data[0]), kRate / 10), 1.0F);
    // Continues right after the 4800 samples of the first frame, so there is no gap in time.
    floats->pts = kRate / 10;
    ASSERT_EQ(converter.SendFrameConvert(*shorts), 0);
    ASSERT_EQ(converter.SendFrameConvert(*floats), 0);
    // Called before anything is read: what was sent must still come out afterwards.
    ASSERT_EQ(converter.ResetConvert(), 0);

    std::vector<std::int16_t> out;
    for (const FramePtr frame = MakeFrame(); converter.GetFrameConvert(*frame) == 0;) {
        const auto* samples = reinterpret_cast<const std::int16_t*>(frame->data[0]);
        out.insert(out.end(), samples, samples + frame->nb_samples);
    }
    ASSERT_EQ(out.size(), kRate / 5);
    // Taken for 16-bit samples, 1.0F (0x3F800000) would give 0 and 16256, both below the limit.
    EXPECT_TRUE(std::ranges::all_of(out, [](std::int16_t sample) { return sample > 32000; }));
}

TEST_F(AudioConversion, FailsOnSoundThatCannotBeDecoded) {
    std::string film = ReadFile(Make("in.mkv", "-f lavfi -i testsrc=d=0.2:s=32x32 -f lavfi -i sine=d=0.2 -c:a ac3"));
    // The replacement is as long as the original id, so the sizes stored in the Matroska file stay
    // right.
    WriteFile(dir / "in.mkv", film.replace(film.find("A_AC3"), 5, "A_XYZ"));
    EXPECT_EQ(TryConvert(dir / "in.mkv", "out.mp4"), AVERROR_DECODER_NOT_FOUND);
    EXPECT_EQ(Log(), "未找到解码器MCDeCoderBase::InitDeCoder");
}

TEST_F(AudioConversion, EndsAtAReadError) {
    // Once its second part can't be opened, every read of this list fails.
    Make("part.wav", Tone(440));
    WriteFile(dir / "parts.ffconcat", "ffconcat version 1.0\nfile part.wav\nfile missing.wav\nfile part.wav\n");
    // The first part opens, so the error arises while reading. It must be returned, neither taken
    // for the end of the file nor passed over to reach the third part.
    EXPECT_EQ(TryConvert(dir / "parts.ffconcat", "out.wav"), AVERROR(ENOENT));
    EXPECT_EQ(Log(), "未找到对应文件或文件夹MCDeMuxerBase::GetStreamPacket");
}

TEST_F(AudioConversion, ReversesEverySample) {
    // 77 samples beyond 12 full seconds, so the length is no round number of blocks.
    const Sound ramp = Ramp(12 * 16000 + 77, 16000);
    options.filter.reverse = true;
    // The last has no duration.
    for (const Path& source : {Make("in.wav", ramp), Make("in.flac", ramp), Make("in.mka", ramp, {"-c:a", "flac"}),
                               Make("live.mka", ramp, {"-c:a", "flac", "-live", "1"})}) {
        Sound sound = Decode(Convert(source, "out.wav"));
        // A few samples may be added at the end, but fewer than 2048. They are cut off before the
        // comparison, since reversing would otherwise move them to the front.
        EXPECT_LT(sound.Frames() - ramp.Frames(), 2048) << source;
        sound.samples.resize(ramp.samples.size());
        EXPECT_TRUE(Reversed(sound).samples == ramp.samples) << source << CheckRamp(Reversed(sound));
    }
}

TEST_F(AudioConversion, ReversesLossySoundWithoutSeams) {
    options.filter.reverse = true;
    for (const std::string name : {"in.mp3", "in.ogg"}) {
        // Noise never repeats, so even a shift by one sample shows up as a large difference.
        const Path source = Make(name, "-f lavfi -i anoisesrc=d=12:a=0.3:r=22050");
        const Sound expected = Reversed(Decode(source));
        Sound difference = Decode(Convert(source, "out.wav"));
        difference.samples.resize(expected.samples.size());
        // Subtracts the reversed plain decoding sample by sample. Lossy frames depend on their
        // neighbours, so a block decoded without what precedes it would leave a peak at its seam.
        std::ranges::transform(difference.samples, expected.samples, difference.samples.begin(), std::minus());
        EXPECT_LT(Peak(difference), 0.001) << name;
    }
}

TEST(FrameList, Reverses64BitSamples) {
    const FramePtr frame = MakeAudioFrame(AV_SAMPLE_FMT_S64, 2, 8000, 2);
    // Two stereo frames, (1, 2) and (3, 4): the frames change places, the channels within them
    // don't.
    std::ranges::copy(std::vector<std::int64_t>{1, 2, 3, 4}, reinterpret_cast<std::int64_t*>(frame->data[0]));
    MCFrameList list;
    ASSERT_EQ(list.Push(*frame), 0);
    ASSERT_EQ(list.Pop(*frame), 0);
    const auto* samples = reinterpret_cast<const std::int64_t*>(frame->data[0]);
    EXPECT_EQ(std::vector(samples, samples + 4), (std::vector<std::int64_t>{3, 4, 1, 2}));
}

TEST_F(AudioConversion, DecoderKeepsPacketsThatItCannotTakeYet) {
    MCDeMuxerBase demuxer;
    ASSERT_EQ(demuxer.InitDeMuxer(Make("in.flac", Tone(440)).c_str()), 0);
    const AVStream& stream = *demuxer.GetStream(AVMEDIA_TYPE_AUDIO);
    MCDeCoderBase decoder;
    ASSERT_EQ(decoder.InitDeCoder(*stream.codecpar, stream.time_base), 0);
    const PacketPtr packet = MakePacket();
    // No frame is taken out while packets go in, and the results are ignored, so the decoder has
    // to queue what it can't accept yet. The send also runs after the read that fails, once more
    // than there are packets.
    for (bool more = true; more; decoder.SendPacket(*packet)) {
        more = demuxer.GetStreamPacket(*packet) == 0;
    }
    int samples = 0;
    Subtitle unused;
    for (const FramePtr frame = MakeFrame(); decoder.ReceiveFrame(*frame, unused) == 0;) {
        samples += frame->nb_samples;
    }
    EXPECT_EQ(samples, 48000);
}

// Keeps each report as a fraction of the total, reading and writing apart. With toCancel set it
// cancels that converter from within the callback, once more than a fifth has been written.
struct Listener final : IConvertListener {
    bool OnDemuxProgress(const std::wstring&, std::int64_t current, std::int64_t total) override {
        read.push_back(static_cast<double>(current) / static_cast<double>(total));
        return true;
    }
    bool OnProgress(const std::wstring& shown, std::int64_t current, std::int64_t total) override {
        name = shown;
        written.push_back(static_cast<double>(current) / static_cast<double>(total));
        if (toCancel != nullptr && written.back() > 0.2) {
            toCancel->Cancel();
        }
        return true;
    }

    std::wstring name;
    std::vector<double> read;
    std::vector<double> written;
    MCConverter* toCancel = nullptr;
};

TEST_F(AudioConversion, ReportsProgressUpToTheEnd) {
    const Path source = Make("in.wav", Tone(440, 3));
    // Progress is that of the source, also where the output runs faster.
    for (const auto& [name, speed] : {std::pair{"copied.wav", 1.0}, {"encoded.mp2", 1.0}, {"faster.mp2", 2.0}}) {
        SCOPED_TRACE(name);
        options.filter.speed = speed;
        Listener listener;
        MCConverter converter;
        converter.SetListener(&listener);
        ASSERT_EQ(converter.Convert(source, dir / name, &options), 0);
        EXPECT_EQ(listener.name, dir.Wide(L"in.wav"));
        ASSERT_GT(listener.written.size(), 20);
        EXPECT_TRUE(std::ranges::is_sorted(listener.written));
        // The report in the middle of the list must lie near the middle of the sound, so reports
        // come evenly and not bunched at the end.
        EXPECT_NEAR(listener.written[listener.written.size() / 2], 0.5, 0.1);
        // The last report is exactly 1, which takes the current and total values to be equal.
        EXPECT_EQ(listener.written.back(), 1);
        EXPECT_GT(listener.read.back(), 0.95);
    }
}

TEST_F(AudioConversion, StopsWhenCancelledAndNeverCallsThatSuccess) {
    const Path source = Make("in.wav", Tone(440, 5));
    Listener listener;
    MCConverter converter;
    listener.toCancel = &converter;
    converter.SetListener(&listener);
    EXPECT_EQ(converter.Convert(source, dir / "out.wav", &options), AVERROR_EXIT);
    // Cancelled soon after a fifth of 5 seconds, so less than half of the data may have been
    // written.
    EXPECT_LT(std::filesystem::file_size(dir / "out.wav"), std::filesystem::file_size(source) / 2);
    // Cancelling lasts: the same converter refuses a later conversion as well.
    EXPECT_EQ(converter.Convert(source, dir / "again.wav", &options), AVERROR_EXIT);
}

TEST_F(AudioConversion, LogsAFailureAndLeavesStandardOutputAlone) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(TryConvert(dir / "missing.wav", "out.wav"), AVERROR(ENOENT));
    std::printf("still here");
    // Neither the failed conversion may print here, nor may it close or redirect the output for
    // what follows.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "still here");
    EXPECT_EQ(Log(), "未找到对应文件或文件夹MCDeMuxerBase::InitDeMuxer");
}

TEST(PitchShifter, RaisesAToneAndKeepsItsLength) {
    const Sound tone = Tone(440);
    CPitchShifter shifter(tone.channels, tone.rate);
    // 120 is one octave up, twice the frequency.
    shifter.SetPitch(120);
    const auto* data = reinterpret_cast<const std::uint8_t*>(tone.samples.data());
    // Nothing comes back until the call that is marked as the last, which may bring no data of its
    // own.
    EXPECT_FALSE(shifter.Process(data, 2, tone.Frames(), false));
    const auto pcm = shifter.Process(nullptr, 2, tone.Frames(), true);
    ASSERT_TRUE(pcm);
    const Sound shifted = Sound::FromBytes(std::string(pcm->begin(), pcm->end()), tone.rate, tone.channels);
    EXPECT_NEAR(Frequency(shifted.Slice(0.1, 0.8)), 880, 5);
}

TEST(PitchShifter, ConvertsEveryWidthWithClipping) {
    // 2 lies outside the range from -1 to 1 and must be clipped to the highest value, not wrap
    // round.
    const std::vector<float> floats = {2, -1, 0};
    // Little-endian, from one to four bytes wide. One byte is unsigned with silence at 0x80; the
    // wider ones are signed, so -1 is 0x8000 in two bytes.
    const std::vector<std::uint8_t> expected[] = {{0xFF, 0, 0x80},
                                                  {0xFF, 0x7F, 0, 0x80, 0, 0},
                                                  {0xFF, 0xFF, 0x7F, 0, 0, 0x80, 0, 0, 0},
                                                  {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0x80, 0, 0, 0, 0}};
    for (int width = 1; width <= 4; ++width) {
        std::vector<std::uint8_t> pcm(3 * width);
        EXPECT_EQ(FloatToPcm(floats, pcm.data(), width, 3), 3);
        EXPECT_EQ(pcm, expected[width - 1]);
        std::vector<float> back(3);
        EXPECT_EQ(PcmToFloat(pcm.data(), width, 3, back), 3);
        // The highest value is one step short of 1, in 8 bits 127/128 or about 0.992, while -1 and
        // 0 return exactly.
        EXPECT_NEAR(back[0], 1, 0.01);
        EXPECT_EQ(back[1], -1);
        EXPECT_EQ(back[2], 0);
    }
}

} // namespace
} // namespace mivo::test
