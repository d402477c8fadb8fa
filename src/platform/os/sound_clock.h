#pragma once

#include <string>
#include <utility>

namespace mivo::os {

/// The clock that a sound device's sound keeps, as far as the sound server shows it. Devices that show one clock keep
/// one rate by the server's account, which is a hint rather than proof: their capture times have the last word.
class SoundClock {
public:
    enum class Kind {
        Unknown,     ///< The server doesn't show it.
        SystemTimer, ///< The server's timer, on the monotonic clock by which capture times are measured: null sinks'.
        Card,        ///< A sound card's, which all its sinks and sources keep.
        Device,      ///< A device's own, such as a pipe's, whose reader or writer sets its pace.
    };

    SoundClock() = default;
    static SoundClock SystemTimer() { return {Kind::SystemTimer, "system timer"}; }
    /// `name` tells the card or the device apart from others of its kind, as "card 1" or "source pipe" do.
    static SoundClock OfCard(std::string name) { return {Kind::Card, std::move(name)}; }
    static SoundClock OfDevice(std::string name) { return {Kind::Device, std::move(name)}; }

    Kind GetKind() const { return kind_; }
    /// For people and traces; empty where not known.
    const std::string& Name() const { return name_; }
    /// Whether the server shows both on one clock, which it must show at all.
    bool IsSameAs(const SoundClock& other) const { return kind_ != Kind::Unknown && *this == other; }
    bool operator==(const SoundClock&) const = default;

private:
    SoundClock(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

    Kind kind_ = Kind::Unknown;
    std::string name_;
};

} // namespace mivo::os
