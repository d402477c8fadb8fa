#pragma once

// The program's one list of file formats. It never changes, so any thread may read it.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mivo {

/// Names a catalogue entry. Settings and scheduled tasks store these numbers.
using FormatId = std::int32_t;

inline constexpr FormatId kFormatSameAsSourceAudio = 0;
inline constexpr FormatId kFormatMp3 = 1;
inline constexpr FormatId kFormatWav = 2;
inline constexpr FormatId kFormatOgg = 3;
inline constexpr FormatId kFormatFlac = 4;
inline constexpr FormatId kFormatMp2 = 5;
inline constexpr FormatId kFormatM4a = 6;
inline constexpr FormatId kFormatM4r = 7;
inline constexpr FormatId kFormatAc3 = 8;
inline constexpr FormatId kFormatAmr = 9;
inline constexpr FormatId kFormatWma = 10;
inline constexpr FormatId kFormatAiff = 13;
inline constexpr FormatId kFormatAac = 15;
inline constexpr FormatId kFormatAu = 18;
inline constexpr FormatId kFirstVideoFormat = 1000;
inline constexpr FormatId kFormatSameAsSourceVideo = 1001;
/// The id of the empty entry that a lookup returns when nothing matches.
inline constexpr FormatId kFormatUnknown = 1044;

enum class FormatCategory { Audio = 0, Video = 1, All = 2 };

/// One quality choice of a preset.
struct CQualityItem {
    FormatId formatId = 0; ///< The format that the list of choices was made for.
    std::wstring label;
    double value = 0.0; ///< kbit/s; a quality for Vorbis, a compression level for FLAC; -1 as the source.
};

struct CResolutionItem {
    std::wstring label;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct CAudioPreset {
    std::int32_t id = 0;
    std::wstring encoderName; ///< FFmpeg's name; empty for the automatic preset.
    std::wstring name;
    std::vector<CQualityItem> qualities;
    std::int32_t defaultQuality = 0; ///< Index into `qualities`.
};

struct CVideoPreset {
    std::int32_t id = 0; ///< Not a FormatId.
    std::wstring name;
    std::wstring displayName;
    std::vector<std::int32_t> frameRates;
    std::vector<CResolutionItem> resolutions;
};

/// One catalogue entry.
struct CFormatInfo {
    FormatId id = kFormatUnknown;
    std::wstring extension; ///< Lower case, without the dot.
    std::wstring displayName;
    bool isInput = false;
    bool isOutput = false;
    bool flag3 = false;                     ///< Marks the most common audio types.
    std::vector<CAudioPreset> audioPresets; ///< The first is the primary one.
    std::vector<CVideoPreset> videoPresets;

    bool IsAudio() const { return id < kFirstVideoFormat; }
};

const std::vector<CFormatInfo>& GetFormatCatalogue();

CFormatInfo FindFormatById(FormatId id);
/// The extension comes without its dot, in any case.
CFormatInfo FindFormatByExtension(std::wstring extension);
/// The id of the format that a file name's extension names, or kFormatUnknown.
FormatId GetFormatIdByExtension(const std::wstring& fileName);

std::vector<CFormatInfo> GetOutputFormatList(FormatCategory category, bool includeSameAsSource);
std::vector<CFormatInfo> GetInputFormatList(FormatCategory category);
/// The extensions, each mapped to itself, of the entries whose `isInput` has the given value. Only
/// FormatCategory::All heeds `includeSameAsSource`.
std::map<std::wstring, std::wstring> GetExtensionSet(FormatCategory category, bool isInput, bool includeSameAsSource);

/// FFmpeg's encoder for one of the audio output formats; null for any other id.
const char* GetEncoderNameByFormatId(FormatId id);
/// The preset with this name or encoder name, else the automatic one. Never null.
const CAudioPreset* FindAudioPresetByName(std::wstring_view name);

} // namespace mivo
