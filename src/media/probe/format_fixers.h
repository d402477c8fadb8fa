#pragma once

#include <memory>
#include <string_view>

struct AVFormatContext;

namespace mivo {

/// Corrects the durations that FFmpeg reports for one input format.
class IFmtBugfixer {
public:
    virtual ~IFmtBugfixer() = default;

    /// True when it set the durations. Otherwise they stay as they were.
    virtual bool FixFormat(AVFormatContext& context) const = 0;
    /// The name of the demuxer that it serves.
    virtual std::string_view GetName() const = 0;
};

/// Raw AAC, for which FFmpeg only guesses from the bit rate: counts the ADTS frames.
class MCaacFmtBugfixer final : public IFmtBugfixer {
public:
    bool FixFormat(AVFormatContext& context) const override;
    std::string_view GetName() const override { return "aac"; }
};

/// Flash, for which FFmpeg has no duration: asks MediaInfo, and keeps the whole seconds.
class MCswfFmtBugfixer final : public IFmtBugfixer {
public:
    bool FixFormat(AVFormatContext& context) const override;
    std::string_view GetName() const override { return "swf"; }
};

struct MCFmtBugfixerRegistry {
    /// Null for a format that needs no fixer.
    static std::unique_ptr<IFmtBugfixer> Create(std::string_view formatName);
};

} // namespace mivo
