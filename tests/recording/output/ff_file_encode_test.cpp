/*
 * Encodes sound into real files and checks them by decoding, probing or reading their bytes. The
 * fixture is itself the encoder, so a test can move its output or ask whether it is full while
 * frames are being written. Encode calls back for one frame after another until the callback
 * returns something other than kFrameFilled, which says whether the file is complete or abandoned.
 * Takes that fail, are cut short or come near the size limits of their format are covered as well
 * as whole ones. Settings from the constructor hold until a test replaces them as a whole, tags
 * included.
 */
#include "recording/output/ff_file_encode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <utility>

#include "foundation/text/encoding.h"
#include "media/convert/converter.h"
#include "support/full_disk.h"
#include "support/process.h"
#include "support/sound_file.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

using namespace test;

class FileEncoder : public testing::Test, public CqFFFileEncode {
protected:
    FileEncoder() { SetSettings({.tags = {{L"TITLE", L"歌"}}, .sampleRate = 48000, .channels = 2, .bitRate = 128000}); }

    /// Encodes silent frames, calling `each` with every one, and then gives `last`.
    int EncodeSilence(
        const std::wstring& path, int frames, int last = kFileComplete,
        const std::function<void(AVFrame&)>& each = [](AVFrame&) {}) {
        return Encode(path, [&, done = 0](AVStream*, AVCodecContext*, AVFrame* frame) mutable {
            frame->pts = std::int64_t{done} * frame->nb_samples;
            each(*frame);
            // The count goes up after the comparison, so `each` also sees the frame of the closing
            // call: with 2 frames it runs three times, and the third returns `last`.
            return done++ < frames ? kFrameFilled : last;
        });
    }

    /// Leaves a hole in the file, which reads as silence and costs no time and no space.
    void SkipTo(std::int64_t position) { avio_seek(Output()->pb, position, SEEK_SET); }

    TempDir folder;
};

TEST_F(FileEncoder, AFailureBeforeTheFirstFrameLeavesNoFile) {
    // This take is given up after 50 frames. The ones below fail for want of a format, a folder, a
    // sound codec or a usable bit rate. The folder must be empty after all of them, so whatever
    // was created has to be deleted again.
    EXPECT_EQ(EncodeSilence(folder.Wide(L"abandoned.mp3"), 50, kFileAbandoned), -1);
    EXPECT_EQ(EncodeSilence(folder.Wide(L"no-extension"), 1), AVERROR(EINVAL));
    EXPECT_EQ(EncodeSilence(folder.Wide(L"missing/take.mp3"), 1), AVERROR(ENOENT));
    EXPECT_EQ(EncodeSilence(folder.Wide(L"no-sound.gif"), 1), -1);
    SetSettings({.sampleRate = 48000, .channels = 2, .bitRate = 1});
    EXPECT_EQ(EncodeSilence(folder.Wide(L"bad-bit-rate.wma"), 1), -1);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

/// Noise of a quarter of full scale in every channel, in whichever form the encoder takes it.
void FillWithNoise(AVFrame& frame, unsigned& seed) {
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const int channels = frame.ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format);
    for (int at = 0; at < frame.nb_samples; ++at) {
        for (int channel = 0; channel < channels; ++channel) {
            // Unsigned arithmetic wraps, and the seed is the caller's, so the noise runs on from
            // frame to frame. Sixteen bits of it give 0 up to just below 1; taking off 0.5 and
            // halving leaves -0.25 to 0.25.
            seed = seed * 1103515245 + 12345;
            const double value = (static_cast<double>(seed >> 8 & 0xFFFF) / 0x10000 - 0.5) / 2;
            // For sample 3 of the second channel in stereo, packed data has index 3 * 2 + 1 = 7 in
            // the only buffer, planar data index 3 in the second one.
            const int index = planar ? at : at * channels + channel;
            uint8_t* data = frame.extended_data[planar ? channel : 0];
            switch (av_get_packed_sample_fmt(format)) {
            case AV_SAMPLE_FMT_FLT:
                reinterpret_cast<float*>(data)[index] = static_cast<float>(value);
                break;
            case AV_SAMPLE_FMT_S16:
                reinterpret_cast<int16_t*>(data)[index] = static_cast<int16_t>(value * 0x8000);
                break;
            case AV_SAMPLE_FMT_S32:
                reinterpret_cast<int32_t*>(data)[index] = static_cast<int32_t>(value * 0x80000000);
                break;
            default:
                // FAIL returns from the function it stands in, which therefore has to be void.
                FAIL() << av_get_sample_fmt_name(format);
            }
        }
    }
}

/// Readers find MPEG audio, ADTS and AC-3 streams by a run of frames, and a take of less than a few frames has none:
/// there silence follows the sound. The other containers play whatever they hold.
TEST_F(FileEncoder, ATakeOfAMomentPlaysInEveryFormat) {
    const std::pair<const wchar_t*, bool> kFormats[] = {
        {L"mp3", true},  {L"mp2", true},  {L"aac", true},   {L"ac3", true},  {L"m4a", false},  {L"ogg", false},
        {L"wma", false}, {L"amr", false}, {L"flac", false}, {L"wav", false}, {L"aiff", false}, {L"au", false}};
    for (const auto& [extension, filledOut] : kFormats) {
        // FLAC takes a level of compression where the others take a bit rate.
        SetSettings(
            {.sampleRate = 48000, .channels = 2, .bitRate = std::wstring_view(extension) == L"flac" ? 5 : 128000});
        for (const int samples : {1, 1000, 3000}) {
            const std::wstring name = std::to_wstring(samples) + L"." + extension;
            int given = 0;
            unsigned seed = 1;
            ASSERT_EQ(Encode(folder.Wide(name),
                             [&](AVStream*, AVCodecContext* encoder, AVFrame* frame) {
                                 if (given == samples) {
                                     return kFileComplete;
                                 }
                                 // The last frame is shortened, so `given` meets `samples` exactly
                                 // and the check above ends the take. With frames of 1152, 3000
                                 // samples go in as 1152, 1152 and 696.
                                 frame->nb_samples = std::min(encoder->frame_size, samples - given);
                                 frame->pts = given;
                                 given += frame->nb_samples;
                                 FillWithNoise(*frame, seed);
                                 return kFrameFilled;
                             }),
                      0)
                << ToPath(name);
            Sound sound;
            ASSERT_NO_THROW(sound = Decode(folder.Path() / ToPath(name))) << ToPath(name);
            // Only the formats that are filled out with silence must give back at least what went
            // in. For the others it is enough that they decode.
            if (filledOut) {
                EXPECT_GE(sound.Frames(), samples) << ToPath(name);
            }
        }
    }
}

TEST_F(FileEncoder, AFileThatIsDeletedWhileItIsWrittenFails) {
    const auto deleteFolder = [&](AVFrame& frame) {
        if (frame.pts == 0) {
            std::filesystem::remove_all(folder / "takes");
        }
    };
    std::filesystem::create_directory(folder / "takes");
    // On Linux an open file can be written to after its name is gone, so the writes alone wouldn't
    // show the loss. The encoder must report it, and hold no sound afterwards.
    EXPECT_EQ(EncodeSilence(folder.Wide(L"takes/take.mp3"), 50, kFileComplete, deleteFolder), AVERROR(ENOENT));
    EXPECT_FALSE(HoldsSound());
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(FileEncoder, SoundThatTheDiskCutsShortEndsOnAWholeSample) {
    for (const std::string extension : {".wav", ".aiff", ".au"}) {
        const auto file = folder / ("take" + extension);
        int result = 0;
        {
            // The limit is odd, so that it falls inside a 16-bit sample. It ends with this block,
            // before the file is checked.
            const FullDisk disk(100'001);
            result = EncodeSilence(FromPath(file), 200);
        }
        EXPECT_LT(result, 0) << extension;
        EXPECT_TRUE(HoldsSound()) << extension;
        // The shell folds ffmpeg's errors into the output that is compared, so an empty string
        // means that it had no complaint. The file is passed as $0, which spares quoting its name
        // in the script.
        EXPECT_EQ(RunCommand({"sh", "-c", "ffmpeg -nostdin -v error -i \"$0\" -f null - 2>&1", file}), "") << extension;
    }
}

TEST_F(FileEncoder, NeverOverwrites) {
    WriteFile(folder / "take.mp3", "precious");
    EXPECT_EQ(EncodeSilence(folder.Wide(L"take.mp3"), 1), AVERROR(EEXIST));
    EXPECT_EQ(ReadFile(folder / "take.mp3"), "precious");
}

TEST_F(FileEncoder, APathIsNeverAUrl) {
    const auto previous = std::filesystem::current_path();
    // The name must be relative to begin with "pipe:", which FFmpeg would otherwise take for a
    // protocol. The working directory belongs to the whole process, so it is put back once the
    // file is open.
    std::filesystem::current_path(folder.Path());
    EXPECT_EQ(EncodeSilence(L"pipe:1?%d.M4R", 50), 0);
    CqFFFile reader;
    EXPECT_EQ(reader.OpenInput(L"pipe:1?%d.M4R"), 0);
    std::filesystem::current_path(previous);

    EXPECT_EQ(Probe(folder / "pipe:1?%d.M4R").codec, "aac");
    EXPECT_EQ(reader.GetTags().at(L"title"), L"歌");
    CodecContextPtr decoder;
    reader.ForEachStream([&](int, AVStream* stream) { EXPECT_EQ(OpenStreamDecoder(stream, decoder), 0); });
    // Shows that there was a stream at all: the check inside the loop would pass unnoticed if it
    // never ran.
    EXPECT_NE(decoder, nullptr);
    EXPECT_EQ(reader.ReadPacket(PacketPtr(av_packet_alloc()).get()), 0);
}

TEST_F(FileEncoder, SamplesThatAreNoNumbersDoNotSpoilTheFile) {
    // One sample of the second channel in each frame. The cast and the index rely on the encoder
    // for m4a taking planar floats.
    const auto spoil = [](AVFrame& frame) { reinterpret_cast<float*>(frame.data[1])[7] = NAN; };
    EXPECT_EQ(EncodeSilence(folder.Wide(L"take.m4a"), 50, kFileComplete, spoil), 0);
    EXPECT_EQ(Peak(Decode(folder / "take.m4a")), 0);
}

TEST_F(FileEncoder, WhatAKilledProcessLeavesIsNotTakenForACutFile) {
    for (const std::string extension : {".mp3", ".wav", ".au", ".ogg", ".flac", ".aac", ".wma", ".aiff"}) {
        SCOPED_TRACE(extension);
        const auto take = folder / ("take" + extension);
        const auto left = folder / ("left" + extension);
        const auto retagged = folder / ("retagged" + extension);
        const bool takesLevel = extension == ".ogg" || extension == ".flac";
        SetSettings({.sampleRate = 48000, .channels = 2, .bitRate = takesLevel ? 5 : 128000});
        std::int64_t samples = 0;
        const auto fill = [&](AVStream*, AVCodecContext*, AVFrame* frame) {
            frame->pts = std::exchange(samples, samples + frame->nb_samples);
            // Past three seconds the unfinished file is copied, just as a killed process would
            // leave it, and the take then ends normally. The copy is made once, because it is
            // tried only after the time check and its success ends the encoding.
            return frame->pts > 3 * 48000 && std::filesystem::copy_file(take, left) ? kFileComplete : kFrameFilled;
        };
        ASSERT_EQ(Encode(FromPath(take), fill), 0);

        ASSERT_EQ(MCConverter().Convert(left, retagged, nullptr), 0);
        // Sound that was still in buffers is absent from the copy, so less than the three seconds
        // is asked for. Converting the copy must then keep every frame of it.
        EXPECT_GT(Decode(left).Seconds(), 1);
        EXPECT_EQ(Decode(retagged).Frames(), Decode(left).Frames());
    }
}

TEST_F(FileEncoder, AWholeFileIsNotTakenForACutOne) {
    for (const std::string extension :
         {".mp3", ".wav", ".au", ".ogg", ".flac", ".mp2", ".m4a", ".aac", ".ac3", ".amr", ".wma", ".aiff"}) {
        SCOPED_TRACE(extension);
        const auto take = folder / ("whole" + extension);
        const bool takesLevel = extension == ".ogg" || extension == ".flac";
        SetSettings({.sampleRate = 48000, .channels = 2, .bitRate = takesLevel ? 5 : 128000});
        ASSERT_EQ(EncodeSilence(FromPath(take), 100), 0);
        // The counterpart of the test above: a file that was finished properly must convert
        // without an error in each of these formats.
        EXPECT_EQ(MCConverter().Convert(take, folder / ("retagged" + extension), nullptr), 0);
    }
}

TEST_F(FileEncoder, WavBecomesRf64OnlyPast4GiB) {
    constexpr std::int64_t kSize = std::int64_t{5} << 30;
    ASSERT_EQ(EncodeSilence(folder.Wide(L"small.wav"), 2), 0);
    ASSERT_EQ(EncodeSilence(folder.Wide(L"large.wav"), 2, kFileComplete,
                            [this](AVFrame& frame) {
                                // True for the second frame only. The hole goes in there, and the
                                // time moves on by a quarter of its bytes, since a stereo sample
                                // of 16 bits takes 4. That makes about 27962 seconds.
                                if (frame.pts == frame.nb_samples) {
                                    SkipTo(kSize + avio_tell(Output()->pb));
                                    frame.pts += kSize / 4;
                                }
                            }),
              0);

    std::string magic(4, ' ');
    // Only the first four bytes are read, as the file seems larger than 5 GiB.
    std::ifstream(folder / "large.wav").read(magic.data(), 4);
    EXPECT_EQ(magic, "RF64");
    EXPECT_NEAR(Probe(folder / "large.wav").seconds, kSize / 4.0 / 48000, 1);
    EXPECT_TRUE(ReadFile(folder / "small.wav").starts_with("RIFF"));
}

TEST_F(FileEncoder, AiffIsFullBeforeItsHeaderOverflows) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 32;
    std::int64_t samples = 0;
    const auto fill = [&](AVStream*, AVCodecContext*, AVFrame* frame) {
        if (samples == 0) {
            // Starts 2 MiB short of 4 GiB, the most that a 32-bit size can tell, so that only
            // about 11 seconds of sound need encoding to fill the file.
            SkipTo(avio_tell(Output()->pb) + kLimit - (2 << 20));
        }
        frame->pts = std::exchange(samples, samples + frame->nb_samples);
        // The bound on samples ends the loop if IsFull never turns true. By then some 17 MB would
        // have been written, and the size check below would fail.
        return IsFull() || samples > kLimit / 1000 ? kFileComplete : kFrameFilled;
    };
    ASSERT_EQ(Encode(folder.Wide(L"take.aiff"), fill), 0);
    EXPECT_LT(std::filesystem::file_size(folder / "take.aiff"), kLimit);
    // Ten seconds are about 1.9 MB, so the file must have been used almost up to the limit.
    EXPECT_NEAR(Probe(folder / "take.aiff").seconds, kLimit / 4.0 / 48000, 10);
}

TEST_F(FileEncoder, EncodesARawFileToItsLastSample) {
    const Sound ramp = Ramp(50001, 22050, 1);
    WriteFile(folder / "raw", ramp.Bytes());
    ASSERT_EQ(EncodeRawFile(folder.Wide(L"raw"), 1, 22050, AV_SAMPLE_FMT_S16, folder.Wide(L"resampled.wav")), 0);
    // 50001 samples at 22050 Hz last 2.2676 seconds, which is about 108846 frames at 48000 Hz.
    EXPECT_NEAR(Decode(folder / "resampled.wav").Frames(), ramp.Seconds() * 48000, 2);
    // Without a rate or channels in the settings the file keeps those of the raw sound, so FLAC
    // must give back the very same samples.
    SetSettings({});
    ASSERT_EQ(EncodeRawFile(folder.Wide(L"raw"), 1, 22050, AV_SAMPLE_FMT_S16, folder.Wide(L"same.flac")), 0);
    EXPECT_TRUE(Decode(folder / "same.flac").samples == ramp.samples);
    EXPECT_EQ(EncodeRawFile(folder.Wide(L"missing"), 1, 22050, AV_SAMPLE_FMT_S16, folder.Wide(L"none.wav")), -1);
}

} // namespace
} // namespace mivo
