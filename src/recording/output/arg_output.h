#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/catalogue/ae_arg_holder.h"
#include "media/catalogue/format_catalogue.h"
#include "platform/effects/sample_buffer.h"
#include "recording/devices/dev_info.h"
#include "recording/output/output_call.h"

namespace mivo {

struct DateTime;

enum OutputDeviceMode : int {
    OUTPUT_DEVICE_MIC = 0,
    OUTPUT_DEVICE_SPEAKER = 1,
    OUTPUT_DEVICE_BOTH = 2,
};

struct AEEffectItem {
    bool enabled = false;
    AEArgHolder args;
    int type = 0; ///< RAE::AEEffectType
};

/// Effects in the order in which they are applied. Lookups take the first entry of a type.
using AEEffectList = std::vector<AEEffectItem>;

/// The parameters of one recording.
struct CArgOutput {
    int mode = OUTPUT_DEVICE_BOTH; ///< OutputDeviceMode
    FormatId formatId = kFormatMp3;
    std::wstring outputFolder;
    /// With its extension, which chooses the container. If the name is taken, the recording gets a number added to it.
    std::wstring fileName;
    std::wstring testSoundPath; ///< Raw PCM at 44100 Hz, one channel; for the device test.
    /// Each device is a name with its endpoint id, or a device key without one.
    std::wstring speakerDevice = kDefaultLoopbackKey;
    std::wstring speakerDeviceId;
    std::wstring micDevice = kDefaultCaptureKey;
    std::wstring micDeviceId;
    bool splitOn = false;
    bool isTimerTask = false;
    int fileIndex = 0;   ///< The number of files closed so far.
    int callerValue = 0; ///< Passed on in every notification.
    std::int64_t splitIntervalMs = 60000;
    int sampleRate = 44100;
    int channels = 2;
    RAE::AESmplFmt sampleFormat = RAE::AE_SMPL_S16; ///< Of the effect chain until the encoder's is known.
    double quality = 256.0;                         ///< As CQualityItem::value.
    AEEffectList speakerEffects;
    AEEffectList micEffects;
    AEEffectList outputEffects; ///< Behind the mixer, so only when both sources record.
    std::map<std::wstring, std::wstring> extra;
    std::wstring title;
    std::wstring artist;
    std::wstring date;
    std::wstring album;
    std::wstring genre;
    IOutputCall* receiver = nullptr;
    std::shared_ptr<os::Semaphore> semaphore; ///< A scheduled task's; passed on in every notification.

    /// Names the file for the local time and the format, as in "2024-03-05__09-07-02-0042.mp3".
    void MakeDefaultFileName();
    void MakeFileName(const DateTime& time);
    std::wstring GetOutputPath() const { return outputFolder + fileName; }
    bool RecordsSpeaker() const { return !speakerDevice.empty() && mode != OUTPUT_DEVICE_MIC; }
    bool RecordsMic() const { return !micDevice.empty() && mode != OUTPUT_DEVICE_SPEAKER; }

    // `systemSound` chooses between speakerEffects and micEffects.
    bool IsEffectEnabled(bool systemSound, int effectType) const;
    /// False when the list has no such effect.
    bool SetEffectEnabled(bool systemSound, int effectType, bool enabled);
    /// Merges the arguments into the effect's entry. Only a new entry heeds `atFront` and `enabled`.
    void SetEffect(bool systemSound, int effectType, const AEArgHolder& args, bool atFront, bool enabled);
    /// Null when the list has no such effect; valid until the list changes.
    AEArgHolder* GetEffectArg(bool systemSound, int effectType);
    const AEArgHolder* GetEffectArg(bool systemSound, int effectType) const;
};

} // namespace mivo
