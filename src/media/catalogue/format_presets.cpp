/*
 * Defines the encoding choices that the format catalogue attaches to its entries. Small helpers
 * produce the quality lists, Preset picks the default among them, and BuildAudioPresets collects
 * one preset for each AudioPresetId. GetAudioPreset builds that collection on first use and hands
 * out references into it, whereas GetVideoPreset makes a new object on each call.
 */
#include "media/catalogue/format_presets.h"

#include <algorithm>

#include "foundation/text/format.h"

namespace mivo {
namespace {

using Qualities = std::vector<CQualityItem>;

// The label is a printf format that receives the bit rate. AMR passes one with two decimals,
// because the default would show both 4.75 and 5.15 as "5kbps".
Qualities BitRates(FormatId format, std::initializer_list<double> kbps, const wchar_t* label = L"%.0fkbps") {
    Qualities qualities;
    for (const double value : kbps) {
        qualities.push_back({format, FormatWString(label, value), value});
    }
    return qualities;
}

Qualities MpegBitRates(FormatId format) {
    return BitRates(format, {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 192, 224, 256, 320});
}

Qualities WideBandBitRates(FormatId format) {
    return BitRates(format, {24, 32, 40, 48, 64, 80, 96, 128, 160, 192, 256, 320});
}

Qualities Lossless(FormatId format, double value = 0.0) {
    return {{format, L"无损", value}};
}

// The label shows steps 1 to 5, while the stored quality is twice the step: step 3 is stored as 6.
Qualities VorbisQualities() {
    Qualities qualities;
    for (int step = 1; step <= 5; ++step) {
        qualities.push_back({kFormatOgg, std::to_wstring(step), step * 2.0});
    }
    return qualities;
}

/// The default choice is the best one, or the one `belowBest` places before it.
CAudioPreset Preset(AudioPresetId id, const wchar_t* encoder, const wchar_t* name, Qualities qualities,
                    int belowBest = 0) {
    // Must be computed before `qualities` is moved from. MP3 has 18 bit rates and a `belowBest` of
    // 1, so its default is index 16, 256 kbit/s; MP2 has the same list and takes index 17, 320
    // kbit/s.
    const int defaultQuality = static_cast<int>(qualities.size()) - 1 - belowBest;
    return {static_cast<int>(id), encoder, name, std::move(qualities), defaultQuality};
}

std::vector<CAudioPreset> BuildAudioPresets() {
    using enum AudioPresetId;
    return {
        Preset(Automatic, L"", L"自动", {{kFormatSameAsSourceAudio, std::wstring(kSameAsSourceLabel), -1.0}}),
        Preset(Mp3, L"libmp3lame", L"mp3", MpegBitRates(kFormatMp3), 1),
        Preset(Wav, L"pcm_s16le", L"wav", Lossless(kFormatWav)),
        Preset(Ogg, L"libvorbis", L"ogg", VorbisQualities()),
        Preset(Flac, L"flac", L"flac", Lossless(kFormatFlac, 10.0)),
        Preset(Mp2, L"mp2", L"mp2", MpegBitRates(kFormatMp2)),
        Preset(Aac, L"aac", L"aac", BitRates(kFormatM4a, {8, 16, 24, 32, 40, 48, 56, 64, 128, 192, 256, 320})),
        Preset(Opus, L"libopus", L"opus", WideBandBitRates(kFormatM4a)),
        Preset(Ac3, L"ac3", L"ac3",
               BitRates(kFormatAc3, {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512})),
        Preset(Amr, L"libopencore_amrnb", L"amr",
               BitRates(kFormatAmr, {4.75, 5.15, 5.9, 6.7, 7.4, 7.95, 10.2, 12.2}, L"%.2fkbps")),
        Preset(Wma, L"wmav2", L"wma", WideBandBitRates(kFormatWma)),
        Preset(Au, L"pcm_s16be", L"au", Lossless(kFormatAu)),
        Preset(Aiff, L"pcm_s16be", L"aiff", Lossless(kFormatAiff)),
    };
}

} // namespace

const CAudioPreset& GetAudioPreset(AudioPresetId id) {
    static const std::vector<CAudioPreset> presets = BuildAudioPresets();
    // Each AudioPresetId must have its entry in BuildAudioPresets, as the result of the search is
    // used directly.
    return *std::ranges::find(presets, static_cast<int>(id), &CAudioPreset::id);
}

CVideoPreset GetVideoPreset(VideoPresetId id) {
    constexpr const wchar_t* kNames[] = {L"Mp4", L"Avi", L"Wmv", L"Flv", L"Mkv", L"Mov", L"M4v"};
    // The names follow the order of VideoPresetId: Wmv is 1003, so 1003 - 1001 gives index 2. A
    // new id needs its name at the matching position.
    const wchar_t* name = kNames[static_cast<int>(id) - static_cast<int>(VideoPresetId::Mp4)];
    return {
        .id = static_cast<int>(id),
        .name = name,
        .displayName = name,
        .frameRates = {24, 25, 30, 60, 120},
        .resolutions = {{L"1920x1080(1080P)", 1920, 1080},
                        {L"1280x720(720P)", 1280, 720},
                        {L"854x480(480P)", 854, 480},
                        {L"768x480(480P)", 768, 480},
                        {L"640x480(480P)", 640, 480},
                        {L"480x360(360P)", 480, 360}},
    };
}

} // namespace mivo
