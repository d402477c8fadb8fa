/*
 * Builds the list of formats once, from constant tables, and answers format queries from it.
 * BuildCatalogue makes each entry as a plain input through InputEntry, and AsOutput then turns the
 * writable ones into outputs with their encoding presets. Single lookups go through FindFirst and
 * filtered lists through Select; both return copies. The order in which BuildCatalogue adds
 * entries matters, because the first match wins and selections keep that order.
 */
#include "media/catalogue/format_catalogue.h"

#include <algorithm>
#include <iterator>

#include "foundation/text/encoding.h"
#include "foundation/text/strings.h"
#include "media/catalogue/format_presets.h"
#include "media/catalogue/media_strings.h"

namespace mivo {
namespace {

// A format that can be read but not written. The extension must be lower case, because
// FindFormatByExtension lowers its argument and then compares exactly.
struct InputOnlyFormat {
    FormatId id;
    std::wstring_view extension;
    std::wstring_view displayName = {}; ///< Only where it isn't derived from the extension.
};

// clang-format off
constexpr InputOnlyFormat kAudioInputs[] = {
    {1005, L"m4b"}, {12, L"awb"}, {56, L"cda"}, {11, L"mka"}, {64, L"aif"}, {19, L"aifc"}, {14, L"caf"}, {16, L"ape"},
    {17, L"mmf"}, {1003, L"wv"}, {1004, L"voc"}, {20, L"dff"}, {21, L"dsd"}, {22, L"dsf"}, {23, L"dst"}, {24, L"sacd"},
    {61, L"acc"}, {57, L"mpga", L"mpga"}, {65, L"oggl"}, {66, L"oggh"}, {62, L"mid"}, {63, L"dts"}, {55, L"silk"},
    {68, L"slk"}, {69, L"aud"}, {58, L"mdl"}, {26, L"ncm"}, {25, L"kwm"}, {27, L"mflac"}, {28, L"mflac0"},
    {29, L"mgg"}, {30, L"mgg0"}, {31, L"mgg1"}, {32, L"mggl"}, {33, L"qmc0"}, {34, L"qmc2"}, {35, L"qmc3"},
    {36, L"qmcflac"}, {37, L"qmcogg"}, {38, L"bkcmp3"}, {39, L"bkcflac"}, {40, L"tkm"}, {41, L"xmflac", L"FLAC"},
    {44, L"xmm4a", L"M4A"}, {43, L"xmmp3", L"MP3"}, {42, L"xmwav", L"WAV"}, {45, L"xmape", L"APE"}, {46, L"kgma"},
    {47, L"kgm"}, {48, L"vpr"}, {53, L"vms"}, {54, L"kya"}, {49, L"xm"}, {50, L"x2m"}, {51, L"x3m"}, {52, L"mg3d"},
    {67, L"bin"}, {60, L"bnl"}, {59, L"ap4"},
};

constexpr InputOnlyFormat kVideoInputs[] = {
    {1002, L"ifox"}, {1036, L"m4v"}, {1014, L"qsv"}, {1015, L"kux"}, {1016, L"qlv"}, {1017, L"mtv"}, {1018, L"webm"},
    {1019, L"f4v"}, {1022, L"ogv"}, {1020, L"3gp"}, {1021, L"3gpp"}, {1010, L"mpg"}, {1023, L"mpeg"}, {1024, L"ps"},
    {1025, L"rmvb"}, {1038, L"vob"}, {1026, L"wtv"}, {1027, L"rm"}, {1028, L"asf"}, {1029, L"m2v"}, {1030, L"m2ts"},
    {1031, L"m2t"}, {1032, L"mts"}, {1033, L"ts"}, {1034, L"dv"}, {1035, L"mxf"}, {1036, L"m4v"}, {1037, L"m4s"},
    {1039, L"mod"}, {1040, L"ykv"}, {1041, L"dav"}, {1042, L"vdat"}, {1043, L"dat"},
};
// clang-format on

constexpr std::wstring_view kCommonExtensions[] = {L"mp3", L"wav", L"ogg", L"flac",  L"m4a",
                                                   L"m4r", L"wma", L"m4b", L"xmm4a", L"xmmp3"};

// One row serves two readers: BuildCatalogue turns it into an entry that is both input and output,
// and GetEncoderNameByFormatId takes the encoder name from its preset.
struct AudioOutputFormat {
    FormatId id;
    std::wstring_view extension;
    AudioPresetId preset;
};

// Several formats may share a preset: m4a, m4r and aac all use Aac, so GetEncoderNameByFormatId
// answers "aac" for ids 6, 7 and 15.
constexpr AudioOutputFormat kAudioOutputs[] = {
    {kFormatMp3, L"mp3", AudioPresetId::Mp3},    {kFormatWav, L"wav", AudioPresetId::Wav},
    {kFormatAu, L"au", AudioPresetId::Au},       {kFormatOgg, L"ogg", AudioPresetId::Ogg},
    {kFormatFlac, L"flac", AudioPresetId::Flac}, {kFormatMp2, L"mp2", AudioPresetId::Mp2},
    {kFormatM4a, L"m4a", AudioPresetId::Aac},    {kFormatM4r, L"m4r", AudioPresetId::Aac},
    {kFormatAac, L"aac", AudioPresetId::Aac},    {kFormatAc3, L"ac3", AudioPresetId::Ac3},
    {kFormatAmr, L"amr", AudioPresetId::Amr},    {kFormatWma, L"wma", AudioPresetId::Wma},
    {kFormatAiff, L"aiff", AudioPresetId::Aiff},
};

std::wstring UpperCase(std::wstring_view text) {
    return ChangeCase(std::wstring(text), kUpperCase);
}

CFormatInfo InputEntry(FormatId id, std::wstring_view extension, std::wstring_view displayName) {
    CFormatInfo entry;
    entry.id = id;
    entry.extension = extension;
    entry.displayName = displayName;
    entry.isInput = true;
    // An exact comparison, so it relies on lower-case extensions. Outputs pass through here too,
    // so mp3 is marked as well as the input-only m4b.
    entry.flag3 = std::ranges::count(kCommonExtensions, extension) > 0;
    return entry;
}

/// Offers an entry as an output with the given presets, followed by the automatic one.
CFormatInfo AsOutput(CFormatInfo entry, std::initializer_list<AudioPresetId> presets) {
    entry.isOutput = true;
    for (const AudioPresetId preset : presets) {
        entry.audioPresets.push_back(GetAudioPreset(preset));
    }
    // Appended last so that it doesn't displace the primary preset: mp4 ends up with Aac, Ac3,
    // Automatic. Where no presets are given, as for the same-as-source entries, it is the primary
    // one itself.
    entry.audioPresets.push_back(GetAudioPreset(AudioPresetId::Automatic));
    return entry;
}

CFormatInfo SameAsSourceEntry(FormatId id) {
    CFormatInfo entry = AsOutput(InputEntry(id, kSameAsSourceLabel, kSameAsSourceLabel), {});
    // InputEntry has set this, so it must be cleared, or GetInputFormatList would offer "same as
    // source" as a type of file.
    entry.isInput = false;
    return entry;
}

CFormatInfo VideoOutputEntry(FormatId id, std::wstring_view extension, VideoPresetId container,
                             std::initializer_list<AudioPresetId> presets) {
    CFormatInfo entry = AsOutput(InputEntry(id, extension, extension), presets);
    entry.videoPresets.push_back(GetVideoPreset(container));
    return entry;
}

std::vector<CFormatInfo> BuildCatalogue() {
    using enum AudioPresetId;
    std::vector catalogue{SameAsSourceEntry(kFormatSameAsSourceAudio), SameAsSourceEntry(kFormatSameAsSourceVideo)};
    for (const auto& [id, extension, preset] : kAudioOutputs) {
        catalogue.push_back(AsOutput(InputEntry(id, extension, UpperCase(extension)), {preset}));
    }
    for (const auto& [id, extension, name] : kAudioInputs) {
        // An empty name means the upper-case extension: awb shows as "AWB", while xmflac shows as
        // "FLAC" and mpga keeps its small letters.
        catalogue.push_back(InputEntry(id, extension, name.empty() ? UpperCase(extension) : std::wstring(name)));
    }
    catalogue.push_back(VideoOutputEntry(1009, L"mp4", VideoPresetId::Mp4, {Aac, Ac3}));
    catalogue.push_back(VideoOutputEntry(1013, L"avi", VideoPresetId::Avi, {Mp3, Mp2, Ac3, Wma}));
    catalogue.push_back(VideoOutputEntry(1012, L"wmv", VideoPresetId::Wmv, {Wma}));
    catalogue.push_back(VideoOutputEntry(1006, L"flv", VideoPresetId::Flv, {Aac, Mp3}));
    catalogue.push_back(VideoOutputEntry(1007, L"mkv", VideoPresetId::Mkv, {Aac, Mp3, Ac3}));
    catalogue.push_back(VideoOutputEntry(1008, L"mov", VideoPresetId::Mov, {Aac, Mp3}));
    for (const InputOnlyFormat& format : kVideoInputs) {
        catalogue.push_back(InputEntry(format.id, format.extension, format.extension));
    }
    return catalogue;
}

// The id alone decides between audio and video: wma with id 10 lies below 1000 and is audio, mp4
// with 1009 is video.
bool IsInCategory(const CFormatInfo& entry, FormatCategory category) {
    return category == FormatCategory::All ||
           category == (entry.IsAudio() ? FormatCategory::Audio : FormatCategory::Video);
}

bool IsSameAsSource(const CFormatInfo& entry) {
    return entry.id == kFormatSameAsSourceAudio || entry.id == kFormatSameAsSourceVideo;
}

template <class Predicate>
std::vector<CFormatInfo> Select(FormatCategory category, Predicate wanted) {
    std::vector<CFormatInfo> selection;
    std::ranges::copy_if(GetFormatCatalogue(), std::back_inserter(selection),
                         [&](const CFormatInfo& entry) { return IsInCategory(entry, category) && wanted(entry); });
    return selection;
}

// Returns a copy of the first entry whose field equals the value; where two entries share a value,
// the earlier one hides the later. Without a match the default entry comes back with id 1044,
// which no catalogue entry uses, so callers can test the id.
template <class Field>
CFormatInfo FindFirst(Field CFormatInfo::*field, const Field& value) {
    const auto& catalogue = GetFormatCatalogue();
    const auto entry = std::ranges::find(catalogue, value, field);
    return entry == catalogue.end() ? CFormatInfo() : *entry;
}

} // namespace

const std::vector<CFormatInfo>& GetFormatCatalogue() {
    // Initialised on the first call, and the language makes concurrent first callers wait until it
    // is done. The reference stays valid until the program's statics are destroyed.
    static const std::vector<CFormatInfo> catalogue = BuildCatalogue();
    return catalogue;
}

CFormatInfo FindFormatById(FormatId id) {
    return FindFirst(&CFormatInfo::id, id);
}

CFormatInfo FindFormatByExtension(std::wstring extension) {
    return FindFirst(&CFormatInfo::extension, ChangeCase(std::move(extension), kLowerCase));
}

FormatId GetFormatIdByExtension(const std::wstring& fileName) {
    // "Song.FLAC" gives "FLAC", then "flac" and id 4. A name without a dot gives an empty
    // extension, which no entry has, so the result is kFormatUnknown.
    return FindFormatByExtension(GetFileExtension(fileName)).id;
}

std::vector<CFormatInfo> GetOutputFormatList(FormatCategory category, bool includeSameAsSource) {
    return Select(category, [=](const CFormatInfo& entry) {
        return entry.isOutput && (includeSameAsSource || !IsSameAsSource(entry));
    });
}

std::vector<CFormatInfo> GetInputFormatList(FormatCategory category) {
    return Select(category, [](const CFormatInfo& entry) { return entry.isInput; });
}

std::map<std::wstring, std::wstring> GetExtensionSet(FormatCategory category, bool isInput, bool includeSameAsSource) {
    const bool admitSameAsSource = includeSameAsSource || category != FormatCategory::All;
    std::map<std::wstring, std::wstring> extensions;
    for (const CFormatInfo& entry : GetFormatCatalogue()) {
        // Every entry except the two same-as-source ones is an input, so a false `isInput` can
        // select only those two.
        if (entry.isInput == isInput && IsInCategory(entry, category) &&
            (admitSameAsSource || !IsSameAsSource(entry))) {
            // Keeps the first of equal extensions. The two same-as-source entries share one label
            // and so give a single key.
            extensions.emplace(entry.extension, entry.extension);
        }
    }
    return extensions;
}

const char* GetEncoderNameByFormatId(FormatId id) {
    // Built once and never changed afterwards, which keeps the returned c_str() pointers valid
    // after the call. Callers must not free them.
    static const auto names = [] {
        std::map<FormatId, std::string> byFormat;
        for (const AudioOutputFormat& format : kAudioOutputs) {
            byFormat.emplace(format.id, WideToUtf8(GetAudioPreset(format.preset).encoderName));
        }
        return byFormat;
    }();
    const auto name = names.find(id);
    return name == names.end() ? nullptr : name->second.c_str();
}

const CAudioPreset* FindAudioPresetByName(std::wstring_view name) {
    using enum AudioPresetId;
    // The match is exact and case-sensitive: "libmp3lame" and "mp3" both find Mp3, while "MP3"
    // falls through to Automatic. Opus can be found here although no catalogue entry offers it.
    for (const AudioPresetId id : {Mp3, Wav, Ogg, Flac, Mp2, Aac, Opus, Ac3, Amr, Wma}) {
        const CAudioPreset& preset = GetAudioPreset(id);
        if (preset.encoderName == name || preset.name == name) {
            return &preset;
        }
    }
    return &GetAudioPreset(Automatic);
}

} // namespace mivo
