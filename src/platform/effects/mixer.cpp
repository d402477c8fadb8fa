#include "platform/effects/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "platform/os/debug_output.h"

namespace mivo::RAE {
namespace {

// After a freeze the sources deliver their bursts one after the other, so a source may be far behind for a moment.
// It is given up when it has been overdue for the time of grace, or at once when it falls behind by the maximum.
constexpr double kOverdueSeconds = 3.0;
constexpr std::chrono::seconds kGrace{1};
constexpr double kMaxWaitingSeconds = 30.0;
/// How much of the other's latest sound waits while a source whose moments are known is given up, so that it can come
/// back in its place: its capture holds the sound that ends a long quiet for half a second, to learn whether it makes
/// up for the quiet, and then hands it over at its next look, a tenth of a second later at most.
constexpr double kRejoinSeconds = 1.0;

/// A stream that opens beside one that runs gets its sound later than the other's at first, and the other's comes
/// earlier for a moment, on PulseAudio by 3 ms, and up to a second after its first sound: where a source whose device
/// opened late lies is told by the moments of both from a while after that on.
constexpr double kSettlingSeconds = 1.5;
/// How much sound a source whose device opened late has given before it comes in: sound arrives late by a varying
/// amount, never early, so the more of its blocks once it has settled, the nearer the earliest of them puts its first
/// moment to the truth.
constexpr double kLiningUpSeconds = kSettlingSeconds + 0.5;
/// How much of the other's latest sound waits while a source hasn't opened, or has and waits to come in: more than the
/// sound that it gives before it comes in, which reaches back from when it came by how late its device handed it over.
constexpr double kKeptForLateSeconds = kLiningUpSeconds + kRejoinSeconds;

/// For how many periods in a row two clocks must seem to differ by more than both estimates' doubt before they are
/// followed. Each estimate's doubt holds the true rate 19 times in 20 only, so a difference that just exceeds them must
/// last: ten seconds where the server shows two clocks, or four where they differ by more than twice the doubt. In
/// recorded takes no exact pair of a card's monitor and a microphone was followed even after three seconds, and clocks
/// 50 ppm apart, whose difference the doubts leave behind them after a minute, drift by 3 ms by the time they are
/// followed after twenty. Where it shows one clock, three minutes in any case: its word is a hint, but one that a slip
/// of the estimates under load must not overrule. Each period's estimate already looks back over the last minutes of
/// sound.
constexpr int kDifferingPeriods = 10;
constexpr int kFarApartPeriods = 4;
constexpr int kDifferingPeriodsOfOneClock = 180;
/// For how many periods in a row the estimate of a device on the server's timer must be off it by more than its doubt,
/// which counts how far such a device's arrivals may creep, to overrule the timer.
constexpr int kOffTheTimerPeriods = 180;
/// What is left between where pin 1 is and where its clock puts it is made up this slowly, as far as it exceeds the
/// dead band. Where it puts it moves as the estimates do, by their change times the sound since the line-up, and in a
/// take's first minutes that follows how a card's monitor's latency wanders, by a millisecond over tens of seconds: the
/// band keeps the stretch from chasing that. What the clocks drifted before they were known to differ, milliseconds,
/// is made up within seconds, so that the rate that the microphone keeps from then on is that of its clock.
constexpr double kCatchUpSeconds = 8.0;
constexpr double kDeadBandSeconds = 0.0008;
constexpr double kMaxCorrection = 500e-6;

} // namespace

void Mixer::Waiting::Consume(std::size_t values) {
    front_ += values;
    // Erasing only once half is consumed moves each sample once at most, however far behind the mix has fallen.
    if (front_ == samples_.size()) {
        samples_.clear();
        front_ = 0;
    } else if (front_ >= samples_.size() / 2) {
        samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(front_));
        front_ = 0;
    }
}

void Mixer::Waiting::Prepend(std::size_t values) {
    if (front_ >= values) {
        front_ -= values;
        std::fill_n(samples_.begin() + static_cast<std::ptrdiff_t>(front_), values, 0.0f);
    } else {
        samples_.insert(samples_.begin() + static_cast<std::ptrdiff_t>(front_), values - front_, 0.0f);
        std::fill_n(samples_.begin(), front_, 0.0f);
        front_ = 0;
    }
}

void Mixer::Open(const AEFormat& output) {
    *this = {};
    format_ = output;
}

bool Mixer::OpenPin(int pin, const AEFormat& input) {
    Pin& target = pins_.at(pin);
    // A source whose device opens once the other has given sound comes in at the moment of its first sound, which
    // arrives late by how long its device takes to hand it over. At the start both open before either gives any.
    const bool late = !target.converter.IsOpen() && pins_.at(1 - pin).inSeconds > 0;
    const std::size_t before = target.waiting.Back().size();
    target.converter.Drain(target.waiting.Back());
    target.outSeconds += Seconds(target.waiting.Back().size() - before);
    target.live = !late;
    target.awaited = late;
    target.openedLate = late;
    target.clock = {};
    target.offTimerPeriods = 0;
    target.offTheTimer = false;
    line_.reset();
    return target.converter.Open(input, format_);
}

void Mixer::NoteCapture(int pin, double time, double position, const os::SoundClock& clock, bool inLockstep,
                        double paused) {
    Pin& noted = pins_.at(pin);
    if (noted.shown != clock) {
        noted.shown = clock;
        noted.clock = {};
        noted.offTimerPeriods = 0;
        noted.offTheTimer = false;
    }
    noted.inLockstep = inLockstep;
    NoteMoment(noted, {time, noted.inSeconds, false});
    // A pause cuts as much of both sources' sound as it lasts, while their devices run on: the clock counts the sound
    // that was cut, and the drop watch goes by the moment in the take, which both come that much later against.
    noted.clock.Note(time, position + paused);
    drops_.Note(pin, time - paused, position);
    if (os::IsDebugOutputEnabled() && paused != noted.paused) {
        char line[96];
        std::snprintf(line, sizeof line, "paused %d %.6f before %.6f\n", pin, paused, position);
        os::DebugOutput(line);
    }
    if (pin == 1 && paused > noted.paused) {
        KeepStepAcrossPause(paused - noted.paused);
    }
    noted.paused = paused;
    if (os::IsDebugOutputEnabled()) {
        char line[96];
        std::snprintf(line, sizeof line, "arrival %d %.6f %.6f ", pin, time, position);
        os::DebugOutput(line + (clock.Name().empty() ? std::string("-") : clock.Name()) + '\n');
    }
}

void Mixer::NoteSilence(int pin, double time) {
    Pin& noted = pins_.at(pin);
    NoteMoment(noted, {time, noted.inSeconds, true});
}

/// A pin holds 30 s at most, so it keeps a few thousand notes at most.
void Mixer::NoteMoment(Pin& pin, const Moment& moment) {
    if (!pin.moments.empty() && pin.moments.back().inSeconds >= moment.inSeconds) {
        pin.moments.pop_back(); // Nothing came since the last note.
    }
    pin.moments.push_back(moment);
    MomentOfFront(pin);
}

void Mixer::Process(int pin, Samples& samples) {
    Pin& fed = pins_.at(pin);
    Pin& other = pins_.at(1 - pin);
    const std::size_t before = fed.waiting.Back().size();
    fed.inSeconds += fed.converter.SecondsOf(samples.size());
    fed.converter.Convert(samples, fed.waiting.Back());
    Samples& given = fed.waiting.Back();
    const std::size_t leftOut = std::min(fed.toLeaveOut, given.size() - before);
    given.erase(given.begin() + static_cast<std::ptrdiff_t>(before),
                given.begin() + static_cast<std::ptrdiff_t>(before + leftOut));
    fed.toLeaveOut -= leftOut;
    fed.outSeconds += Seconds(given.size() - before);
    samples.clear();
    if (!fed.live) {
        if (fed.awaited && !fed.moments.empty() && !other.moments.empty() &&
            !(fed.openedLate ? ComesIn(fed, other, kLiningUpSeconds) : Rejoins(fed, other))) {
            return;
        }
        fed.live = true;
        fed.awaited = false;
        fed.openedLate = false;
        line_.reset();
    }
    fed.overdueSince.reset();
    if (other.live && HasStopped(other, Seconds(fed.waiting.size()) - Seconds(other.waiting.size()))) {
        GiveUp(other, fed);
    }
    Mix(other.live ? std::min(fed.waiting.size(), other.waiting.size()) : MixableAlone(fed, other), samples);
    if (other.live) {
        if (!line_) {
            line_ = Line{pins_[1].inSeconds, Lengthened()};
            drops_ = {};
        }
        KeepStep(samples.size());
    }
}

void Mixer::Drain(Samples& samples) {
    for (Pin& pin : pins_) {
        pin.converter.Drain(pin.waiting.Back());
    }
    for (Pin& pin : pins_) {
        Pin& other = pins_[1 - IndexOf(pin)];
        if (pin.openedLate && !pin.moments.empty() && !other.moments.empty()) {
            ComesIn(pin, other, 0.0);
        }
        pin.openedLate = false;
    }
    Mix(std::max(pins_[0].waiting.size(), pins_[1].waiting.size()), samples);
}

double Mixer::Seconds(std::size_t values) const {
    return static_cast<double>(values) / format_.channels / format_.rate;
}

bool Mixer::HasStopped(Pin& pin, double secondsBehind) {
    if (secondsBehind <= kOverdueSeconds) {
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    pin.overdueSince = pin.overdueSince.value_or(now);
    return now - *pin.overdueSince >= kGrace || secondsBehind > kMaxWaitingSeconds;
}

double Mixer::FrontOf(const Pin& pin) const {
    return pin.inSeconds - pin.converter.DelaySeconds() - Seconds(pin.waiting.size());
}

std::pair<double, const Mixer::Moment&> Mixer::MomentOfFront(Pin& pin) {
    const double front = FrontOf(pin);
    while (pin.moments.size() > 1 && pin.moments[1].inSeconds <= front) {
        pin.moments.pop_front();
    }
    const Moment& note = pin.moments.front();
    return {note.time + (front - note.inSeconds), note};
}

/// What still waits of the pin is mixed next, from where the mix is.
void Mixer::GiveUp(Pin& pin, const Pin& other) {
    pin.live = false;
    pin.awaited = !pin.moments.empty() && !other.moments.empty();
    pin.leftOut = 0.0;
    line_.reset();
    if (os::IsDebugOutputEnabled()) {
        char line[96];
        std::snprintf(line, sizeof line, "pin %d given up at %.3f s of the mix\n", IndexOf(pin),
                      Seconds(mixedValues_ + pin.waiting.size()));
        os::DebugOutput(line);
    }
}

/// Its place is where the other's sound of the same moment waits. Silence that stands for moments before the other's
/// first sample that waits is left out; sound never is, and goes in at once.
bool Mixer::Rejoins(Pin& pin, Pin& other) {
    const auto [front, note] = MomentOfFront(pin);
    const double early = MomentOfFront(other).first - front;
    const auto valuesOf = [this](double seconds) {
        return static_cast<std::size_t>(std::lround(seconds * format_.rate)) * format_.channels;
    };
    std::size_t gap = 0;
    if (early > 0 && note.silence) {
        const std::size_t leftOut = std::min(pin.waiting.size(), valuesOf(early));
        pin.waiting.Consume(leftOut);
        pin.outSeconds -= Seconds(leftOut);
        pin.leftOut += Seconds(leftOut);
        if (pin.waiting.size() == 0) {
            return false;
        }
    } else if (early < 0) {
        // Silence up to its moment, as far as the other has come.
        gap = std::min(other.waiting.size(), valuesOf(-early));
        pin.waiting.Prepend(gap);
        pin.outSeconds += Seconds(gap);
    }
    if (os::IsDebugOutputEnabled()) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "pin %d back at %.3f s of the mix: %.1f ms late, %.1f ms of its silence left out, %.1f ms put "
                      "before it\n",
                      IndexOf(pin), Seconds(mixedValues_), note.silence ? 0.0 : std::max(early, 0.0) * 1e3,
                      pin.leftOut * 1e3, Seconds(gap) * 1e3);
        os::DebugOutput(line);
    }
    return true;
}

double Mixer::EarliestMomentOfFront(Pin& pin, double since) {
    MomentOfFront(pin);
    const double front = FrontOf(pin);
    const auto earliest = [&](double from) {
        double bySound = std::numeric_limits<double>::infinity();
        double bySilence = bySound;
        for (const Moment& note : pin.moments) {
            if (note.time >= from) {
                double& least = note.silence ? bySilence : bySound;
                least = std::min(least, note.time + (front - note.inSeconds));
            }
        }
        return std::isfinite(bySound) ? bySound : bySilence;
    };
    const double moment = earliest(since);
    return std::isfinite(moment) ? moment : earliest(-std::numeric_limits<double>::infinity());
}

/// Its place is where the other's sound of its first moment waits, which silence before it reaches. It waits for the
/// other to come that far, as long as the other keeps its latest sound for it; sound that the other has gone beyond
/// goes in at once.
bool Mixer::ComesIn(Pin& pin, Pin& other, double least) {
    const double waited = Seconds(pin.waiting.size());
    if (waited < least) {
        return false;
    }
    const auto sound = std::ranges::find_if(pin.moments, [](const Moment& note) { return !note.silence; });
    const double settled = (sound != pin.moments.end() ? *sound : pin.moments.front()).time + kSettlingSeconds;
    const double early = EarliestMomentOfFront(other, settled) - EarliestMomentOfFront(pin, settled);
    const std::size_t gap =
        early < 0 ? static_cast<std::size_t>(std::lround(-early * format_.rate)) * format_.channels : 0;
    if (least > 0 && gap > other.waiting.size() && waited < kKeptForLateSeconds) {
        return false;
    }
    pin.waiting.Prepend(gap);
    pin.outSeconds += Seconds(gap);
    if (os::IsDebugOutputEnabled()) {
        char line[128];
        std::snprintf(line, sizeof line, "pin %d comes in at %.3f s of the mix: %.1f ms late, %.1f ms put before it\n",
                      IndexOf(pin), Seconds(mixedValues_), std::max(early, 0.0) * 1e3, Seconds(gap) * 1e3);
        os::DebugOutput(line);
    }
    return true;
}

std::size_t Mixer::MixableAlone(const Pin& pin, const Pin& other) const {
    if (!other.awaited && other.converter.IsOpen()) {
        return pin.waiting.size();
    }
    const double seconds = other.openedLate || !other.converter.IsOpen() ? kKeptForLateSeconds : kRejoinSeconds;
    const auto kept = static_cast<std::size_t>(std::lround(seconds * format_.rate)) * format_.channels;
    return pin.waiting.size() > kept ? pin.waiting.size() - kept : 0;
}

void Mixer::Mix(std::size_t values, Samples& output) {
    mixedValues_ += values;
    output.resize(output.size() + values);
    const auto sum = output.end() - static_cast<std::ptrdiff_t>(values);
    for (Pin& pin : pins_) {
        if (pin.openedLate) {
            continue; // Its sound waits until its place is known.
        }
        const std::size_t taken = std::min(values, pin.waiting.size());
        std::transform(pin.waiting.begin(), pin.waiting.begin() + taken, sum, sum, std::plus());
        pin.waiting.Consume(taken);
    }
    std::transform(sum, output.end(), sum, [](float sample) { return std::clamp(sample, -1.0f, 1.0f); });
}

/// How much longer pin 1's output is than the sound given to it, counting what its resampler holds and what is to be
/// left out of what it is given next.
double Mixer::Lengthened() const {
    const Pin& pin = pins_[1];
    return pin.outSeconds + pin.converter.DelaySeconds() - pin.inSeconds - Seconds(pin.toLeaveOut);
}

/// Whether the server shows both devices on one clock.
bool Mixer::ShownOnOneClock() const {
    return pins_[0].shown.IsSameAs(pins_[1].shown);
}

/// A pin's rate, as far as it is known. Beside a device on another clock, one that the server shows on its timer keeps
/// the rate of the clock by which capture times are measured, until its estimate has said otherwise for minutes by more
/// than its doubt, which spans as much of the slope as a bounded change of its latency explains. Where both are on the
/// timer, they are shown on one clock, and their estimates are compared as those of any one clock.
std::optional<DeviceClock::Rate> Mixer::RateOf(Pin& pin) {
    const std::optional<DeviceClock::Rate> estimate = pin.clock.Estimate(pin.shown);
    if (pin.shown.GetKind() != os::SoundClock::Kind::SystemTimer || ShownOnOneClock() || pin.offTheTimer) {
        return estimate;
    }
    const bool off = estimate && std::abs(estimate->slope) > estimate->doubt;
    pin.offTimerPeriods = off ? pin.offTimerPeriods + 1 : 0;
    pin.offTheTimer = pin.offTimerPeriods >= kOffTheTimerPeriods;
    return pin.offTheTimer ? estimate : DeviceClock::Rate{0, 0};
}

/// The silence goes in after what each pin has given so far: the drop was seconds ago, and the sound since is mixed.
/// Appends so many frames of silence to what waits in a pin, and gives their length in seconds.
double Mixer::PutSilence(Pin& pin, std::size_t frames) {
    const std::size_t values = frames * format_.channels;
    pin.waiting.Back().resize(pin.waiting.Back().size() + values);
    pin.outSeconds += Seconds(values);
    return Seconds(values);
}

void Mixer::MakeUpForDrops() {
    const std::array<double, kPins> owed = drops_.Owed();
    for (int index = 0; index < kPins; ++index) {
        const long frames = std::lround(owed[index] * format_.rate);
        if (frames <= 0) {
            continue;
        }
        Pin& pin = pins_[index];
        const double seconds = PutSilence(pin, static_cast<std::size_t>(frames));
        if (index == 1) {
            line_->lengthened += seconds; // Not the resampler's doing.
        }
        if (os::IsDebugOutputEnabled()) {
            char line[96];
            std::snprintf(line, sizeof line, "pin %d at %.0f s: %.2f ms of silence for sound the server dropped\n",
                          index, pin.inSeconds, seconds * 1e3);
            os::DebugOutput(line);
        }
    }
}

/// By how much pin 1's sound is to be lengthened against pin 0's: 1 until their clocks are known to differ. From then
/// on the two are two clocks, and the stretch follows the estimates wherever they go, until either device's clock is
/// learnt anew.
double Mixer::RateRatio(const std::optional<DeviceClock::Rate>& clock,
                        const std::optional<DeviceClock::Rate>& stretched) {
    if (!clock || !stretched) {
        following_ = false;
        differingPeriods_ = 0;
        farApartPeriods_ = 0;
        return 1.0;
    }
    const double difference = (1 + stretched->slope) / (1 + clock->slope) - 1;
    const double doubt = clock->doubt + stretched->doubt;
    differingPeriods_ = std::abs(difference) > doubt ? differingPeriods_ + 1 : 0;
    farApartPeriods_ = std::abs(difference) > 2 * doubt ? farApartPeriods_ + 1 : 0;
    if (ShownOnOneClock()) {
        following_ = following_ || differingPeriods_ >= kDifferingPeriodsOfOneClock;
    } else {
        following_ = following_ || differingPeriods_ >= kDifferingPeriods || farApartPeriods_ >= kFarApartPeriods;
    }
    return following_ ? 1 + difference : 1.0;
}

void Mixer::KeepStep(std::size_t mixedValues) {
    // A stretch is spread over several seconds to make it fine enough, and is renewed long before it runs out.
    constexpr int kStretchSeconds = 10;
    periodValues_ += mixedValues;
    if (Seconds(periodValues_) < 1.0) {
        return;
    }
    periodValues_ = 0;
    const std::optional<DeviceClock::Rate> clock = RateOf(pins_[0]);
    const std::optional<DeviceClock::Rate> stretched = RateOf(pins_[1]);
    const double ratio = RateRatio(clock, stretched);
    ratio_ = ratio;
    const int distance = kStretchSeconds * format_.rate;
    if (ShownOnOneClock() && !following_) {
        pins_[1].converter.Stretch(0, distance);
        if (os::IsDebugOutputEnabled()) {
            TraceStep(clock, stretched, 0, 0);
        }
        if (pins_[0].inLockstep && pins_[1].inLockstep) {
            MakeUpForDrops();
        }
        return;
    }
    const double behind = Drifted(ratio) - (Lengthened() - line_->lengthened);
    const double beyond = std::copysign(std::max(std::abs(behind) - kDeadBandSeconds, 0.0), behind);
    const double correction = std::clamp(beyond / kCatchUpSeconds, -kMaxCorrection, kMaxCorrection);
    pins_[1].converter.Stretch(static_cast<int>(std::lround((ratio - 1 + correction) * distance)), distance);
    if (os::IsDebugOutputEnabled()) {
        TraceStep(clock, stretched, ratio - 1 + correction, behind);
    }
}

/// How much longer pin 1's sound should have become since the line-up, at `ratio`. An estimate looks back over its
/// window only, so the sound before that keeps the ratios that held while it was in the window: an estimate that moves
/// after hours doesn't move the microphone by what it moved times the hours.
double Mixer::Drifted(double ratio) {
    const double elapsed = pins_[1].inSeconds - line_->inSeconds + line_->pausedSeconds;
    const double settled = std::max(elapsed - DeviceClock::kWindowSeconds, 0.0);
    line_->settledDrift += (ratio - 1) * (settled - line_->settledSeconds);
    line_->settledSeconds = settled;
    return line_->settledDrift + (ratio - 1) * (elapsed - settled);
}

/// The sound of pin 1 that is given next follows a pause, which cut as much of both sources' sound, while their devices
/// ran on at rates of their own: pin 1's is put where its clock puts it at once, with silence or by leaving out what it
/// kept beyond the other's, as the stretch would have put it had the take gone on. Where the clocks are not yet known
/// to differ, the stretch makes up what they drifted once they are, as it does for the sound.
void Mixer::KeepStepAcrossPause(double paused) {
    if (!line_) {
        return;
    }
    line_->pausedSeconds += paused;
    const long frames = std::lround((ratio_ - 1) * paused * format_.rate);
    if (frames == 0) {
        return;
    }
    Pin& pin = pins_[1];
    if (frames > 0) {
        PutSilence(pin, static_cast<std::size_t>(frames));
    } else {
        pin.toLeaveOut += static_cast<std::size_t>(-frames) * format_.channels;
    }
    if (os::IsDebugOutputEnabled()) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "pin 1 after a pause of %.3f s: %.2f ms of %s, as the clocks ran %.1f ppm apart\n", paused,
                      std::labs(frames) * 1e3 / format_.rate, frames > 0 ? "silence" : "its sound left out",
                      (ratio_ - 1) * 1e6);
        os::DebugOutput(line);
    }
}

void Mixer::TraceStep(const std::optional<DeviceClock::Rate>& clock, const std::optional<DeviceClock::Rate>& stretched,
                      double stretch, double behind) const {
    const auto rate = [](const std::optional<DeviceClock::Rate>& estimate) {
        char text[48] = "-";
        if (estimate) {
            std::snprintf(text, sizeof text, "%+.1f~%.1f", estimate->slope * 1e6, estimate->doubt * 1e6);
        }
        return std::string(text);
    };
    char line[160];
    const char* const shown = ShownOnOneClock() ? ", shown on one clock" : "";
    std::snprintf(line, sizeof line, "clocks at %.0f s: %s and %s ppm%s%s, stretch %+.1f ppm, %+.2f ms behind\n",
                  pins_[1].inSeconds, rate(clock).c_str(), rate(stretched).c_str(), shown,
                  following_ ? ", followed" : "", stretch * 1e6, behind * 1e3);
    os::DebugOutput(line);
}

} // namespace mivo::RAE
