#include "features/settings/file_output_argument.h"

#include <algorithm>
#include <cmath>

#include "features/settings/effect_settings.h"
#include "features/settings/ini_fields.h"
#include "foundation/files/data_paths.h"
#include "foundation/files/known_folders.h"
#include "foundation/text/encoding.h"

namespace mivo {
namespace {

constexpr wchar_t kSection[] = L"OUTPUT";

/// What earlier versions stored for "the default device".
constexpr wchar_t kLegacySpeakerKey[] = L"__device_out_default";
constexpr wchar_t kLegacyMicKey[] = L"__device_in_default";

/// Calls `visit(key, field)` for each stored parameter, in the order of the file.
void VisitParameters(CArgOutput& parameters, auto& visit) {
    visit(L"output_device", parameters.mode);
    visit(L"output_format", parameters.formatId);
    visit(L"output_speaker_name", parameters.speakerDevice);
    visit(L"output_speaker_id", parameters.speakerDeviceId);
    visit(L"output_mic_name", parameters.micDevice);
    visit(L"output_mic_id", parameters.micDeviceId);
    visit(L"output_dir", parameters.outputFolder);
    visit(L"output_open_split", parameters.splitOn);
    visit(L"output_split_time", parameters.splitIntervalMs);
    visit(L"output_samplerate", parameters.sampleRate);
    visit(L"output_channel", parameters.channels);
    visit(L"output_quality", parameters.quality);
    visit(L"output_id3_title", parameters.title);
    visit(L"output_id3_artist", parameters.artist);
    visit(L"output_id3_date", parameters.date);
    visit(L"output_id3_album", parameters.album);
    visit(L"output_id3_genre", parameters.genre);
}

void VisitEffects(EffectSettings& effects, auto& visit) {
    double noiseLevel = EffectSettings::kNoiseLevel; // Stored, but fixed.
    visit(L"output_micro_webrtcNs", effects.noiseSuppression);
    visit(L"output_micro_NsLevel", noiseLevel);
    visit(L"output_micro_pitch_set_dlg", effects.pitchOn);
    visit(L"output_micro_pitch_value", effects.pitch);
    visit(L"output_mic_volume", effects.micVolume);
    visit(L"output_speaker_volume", effects.speakerVolume);
    visit(L"output_micro_agc", effects.micGainControl);
    visit(L"output_speaker_agc", effects.speakerGainControl);
}

/// Turns any key for a default device into `ownKey`. Returns whether it was the one of an earlier version.
bool CorrectDeviceKey(std::wstring& name, std::wstring& id, const wchar_t* ownKey, const wchar_t* legacyKey) {
    const bool isLegacy = name == legacyKey;
    if (isLegacy || name == kDefaultCaptureKey || name == kDefaultLoopbackKey) {
        name = ownKey;
        id.clear();
    }
    return isLegacy;
}

bool IsRecordingFormat(FormatId id) {
    const auto formats = GetOutputFormatList(FormatCategory::Audio, /*includeSameAsSource=*/false);
    return std::ranges::find(formats, id, &CFormatInfo::id) != formats.end();
}

} // namespace

void RestoreUnusableValues(CArgOutput& parameters) {
    const CArgOutput defaults;
    const auto require = [&](auto field, bool usable) {
        if (!usable) {
            parameters.*field = defaults.*field;
        }
    };
    require(&CArgOutput::mode, parameters.mode >= OUTPUT_DEVICE_MIC && parameters.mode <= OUTPUT_DEVICE_BOTH);
    require(&CArgOutput::formatId, IsRecordingFormat(parameters.formatId));
    require(&CArgOutput::splitIntervalMs, parameters.splitIntervalMs > 0);
    require(&CArgOutput::sampleRate, parameters.sampleRate > 0);
    require(&CArgOutput::channels, parameters.channels > 0);
    require(&CArgOutput::quality, std::isfinite(parameters.quality));
}

CFileOutputArgument::CFileOutputArgument(bool useMainFile) {
    if (useMainFile) {
        SetFile(GetConfigOutputPath());
        CFileOutputArgument::Read();
    }
}

CFileOutputArgument::~CFileOutputArgument() {
    CFileOutputArgument::Write();
}

bool CFileOutputArgument::Read() {
    const IniReader read(*this, kSection);
    parameters_ = {};
    VisitParameters(parameters_, read);
    RestoreUnusableValues(parameters_);
    const bool legacySpeaker = CorrectDeviceKey(parameters_.speakerDevice, parameters_.speakerDeviceId,
                                                kDefaultLoopbackKey, kLegacySpeakerKey);
    const bool legacyMic =
        CorrectDeviceKey(parameters_.micDevice, parameters_.micDeviceId, kDefaultCaptureKey, kLegacyMicKey);
    parameters_.testSoundPath = GetTestSoundPath();
    // A folder that is no absolute path, such as one written on another system, would depend on where the program
    // was started from.
    if (!ToPath(parameters_.outputFolder).is_absolute()) {
        parameters_.outputFolder = GetDesktopFolder() + L'/' + kProductName + L'/';
    }

    EffectSettings effects;
    VisitEffects(effects, read);
    if ((legacySpeaker || legacyMic) && effects.pitch == 0) {
        effects.pitch = 1; // Earlier versions stored 0 for an unchanged voice.
    }
    effects.AddTo(parameters_);
    return true;
}

bool CFileOutputArgument::Write() {
    if (GetFile().empty()) {
        return false;
    }
    IniWriter write(*this, kSection);
    VisitParameters(parameters_, write);
    EffectSettings effects = EffectSettings::Of(parameters_);
    VisitEffects(effects, write);
    return write.Succeeded();
}

} // namespace mivo
