#pragma once

// The effects of the effect library and their arguments.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace mivo::RAE {

/// A plain enumeration, because settings and effect lists store these numbers as int.
enum AEEffectType : int {
    AE_EFFECT_FORMAT = 0,
    AE_EFFECT_MIX_FILE = 2,
    AE_EFFECT_TEMPO = 5,
    AE_EFFECT_VOLUME = 6,
    AE_EFFECT_PITCH = 8,
    AE_EFFECT_NOISE_SUPPRESSION = 9,
    AE_EFFECT_MIXER = 12,
    AE_EFFECT_GAIN_CONTROL = 13,
};

// Format conversion. Integers; -1 leaves that property unchanged.
inline constexpr std::string_view kArgChannelsOut = "chnl_out";
inline constexpr std::string_view kArgRateOut = "smplr_out";
inline constexpr std::string_view kArgFormatOut = "fmt_out";

// Mixing a file in: from sample `kArgMixStart` of the input on, for `kArgMixCount` samples. Volumes are percent, the
// file's under `kArgMixVolumeDst` and the input's, while the file plays, under `kArgMixVolumeSrc`.
inline constexpr std::string_view kArgMixFileName = "mix_file_name";
inline constexpr std::string_view kArgMixRepeat = "mix_repeat";
inline constexpr std::string_view kArgMixStart = "mix_start";
inline constexpr std::string_view kArgMixCount = "mix_nmb";
inline constexpr std::string_view kArgMixVolumeDst = "mix_volume_dst";
inline constexpr std::string_view kArgMixVolumeSrc = "mix_volume_src";

// Factors; 1.0 changes nothing. The volume alone may be changed while its effect runs.
inline constexpr std::string_view kArgTempoRatio = "sox_ratio";
inline constexpr std::string_view kArgVolumeRatio = "volume_ratio";
inline constexpr std::string_view kArgPitch = "st_pitch";

/// 0 low, 1 moderate, 2 high, 3 very high.
inline constexpr std::string_view kArgNoiseLevel = "webrtc_ns_level";
/// 1 lifts quiet passages at once and limits loud ones. 2 also learns the speaker's level, over some ten seconds,
/// which lifts more but distorts a sudden loud word.
inline constexpr std::string_view kArgAgcType = "agc_type";

// What the two-input mixer puts out. Integers.
inline constexpr std::string_view kArgMixerRate = "mixmem_Outsmpl";
inline constexpr std::string_view kArgMixerChannels = "mixmem_Outchnl";
inline constexpr std::string_view kArgMixerFormat = "mixmem_Outfmt";

/// A set of values by key. A number can be read as any kind of number, however it was set.
class IAEArg {
public:
    /// Adds the other set's values, replacing those under the same keys and keeping the rest.
    void CopyFrom(const IAEArg& other);

    void SetText(std::string_view key, std::string value) { Set(key, std::move(value)); }
    void SetBool(std::string_view key, bool value) { Set(key, std::int64_t{value}); }
    void SetFloat(std::string_view key, float value) { Set(key, value); }
    void SetInt64(std::string_view key, std::int64_t value) { Set(key, value); }
    void SetInt(std::string_view key, int value) { Set(key, std::int64_t{value}); }

    float GetFloat(std::string_view key, float fallback) const;
    std::int64_t GetInt64(std::string_view key, std::int64_t fallback) const;
    int GetInt(std::string_view key, int fallback) const;
    /// Empty when the key holds no text.
    std::string GetText(std::string_view key) const;

    bool operator==(const IAEArg&) const = default;

private:
    using Value = std::variant<std::int64_t, float, std::string>;

    void Set(std::string_view key, Value value);
    template <class T>
    const T* Find(std::string_view key) const;

    std::map<std::string, Value, std::less<>> values_;
};

using ArgPtr = std::unique_ptr<IAEArg>;

// NOLINTBEGIN(bugprone-reserved-identifier): the names by which the library is known to its callers.
/// Makes an empty argument set.
ArgPtr __gnrArg();
/// Frees a set ahead of its owner.
void __releaseArg(ArgPtr& args);
// NOLINTEND(bugprone-reserved-identifier)

} // namespace mivo::RAE
