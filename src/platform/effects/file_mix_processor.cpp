/*
 * Adds a decoded file to a stretch of the input, in place. Open reads the stretch and the volumes
 * from the arguments and opens the file; each Process call then counts the stretch down and
 * decodes just enough to cover its part, keeping any surplus for the next call.
 */
#include <algorithm>
#include <limits>

#include "platform/effects/processors.h"
#include "platform/effects/sound_file_reader.h"

namespace mivo::RAE {
namespace {

/// Mixes the sound of a file into a stretch of the input, whose length stays as it is.
class FileMix final : public Processor {
public:
    explicit FileMix(const IAEArg& args) : args_(args) {}

    std::optional<AEFormat> Open(const AEFormat& input) override {
        constexpr float kPercent = 100.0f;
        format_ = input;
        untilStart_ = std::max<std::int64_t>(args_.GetInt64(kArgMixStart, 0), 0);
        remaining_ = std::max<std::int64_t>(args_.GetInt64(kArgMixCount, std::numeric_limits<std::int64_t>::max()), 0);
        fileGain_ = args_.GetFloat(kArgMixVolumeDst, kPercent) / kPercent;
        inputGain_ = args_.GetFloat(kArgMixVolumeSrc, kPercent) / kPercent;
        decoded_.clear();
        return Rewind() ? std::optional(input) : std::nullopt;
    }

    void Process(Samples& samples) override {
        // Counts are per channel, offsets into the buffer are not. With 480 stereo samples, a
        // start of 100 and a count of 200, 100 are skipped and 200 wanted, so values 200 to 599
        // are mixed.
        const std::int64_t count = std::ssize(samples) / format_.channels;
        const std::int64_t skipped = std::min(untilStart_, count);
        const std::int64_t wanted = std::min(remaining_, count - skipped);
        untilStart_ -= skipped;
        remaining_ -= wanted;

        Decode(wanted * format_.channels);
        const auto fileEnd = decoded_.begin() + std::min(wanted * format_.channels, std::ssize(decoded_));
        const auto input = samples.begin() + skipped * format_.channels;
        // Only as many values as were decoded are touched: past the file's end the input keeps its
        // full volume, though `remaining_` still falls.
        std::transform(decoded_.begin(), fileEnd, input, input, [this](float fromFile, float fromInput) {
            return std::clamp(fromFile * fileGain_ + fromInput * inputGain_, -1.0f, 1.0f);
        });
        decoded_.erase(decoded_.begin(), fileEnd);
    }

private:
    bool Rewind() {
        passHadSound_ = false;
        playing_ = reader_.Open(args_.GetText(kArgMixFileName), format_);
        return playing_;
    }

    void Decode(std::ptrdiff_t values) {
        while (playing_ && std::ssize(decoded_) < values) {
            const std::size_t before = decoded_.size();
            playing_ = reader_.Read(decoded_);
            passHadSound_ = passHadSound_ || decoded_.size() > before;
            // Rewind clears `passHadSound_`, so each pass must yield sound of its own to earn
            // another; a failed reopening ends the loop too.
            if (!playing_ && passHadSound_ && args_.GetInt(kArgMixRepeat, 0) != 0) {
                Rewind();
            }
        }
    }

    // Not a copy, so the arguments must outlive the processor; the repeat flag is read anew
    // whenever a pass ends.
    const IAEArg& args_;
    AEFormat format_;
    std::int64_t untilStart_ = 0;
    std::int64_t remaining_ = 0;
    float fileGain_ = 1.0f;
    float inputGain_ = 1.0f;
    SoundFileReader reader_;
    Samples decoded_;
    bool playing_ = false;
    bool passHadSound_ = false; ///< An empty file must not be repeated for ever.
};

} // namespace

std::unique_ptr<Processor> MakeFileMix(const IAEArg& args) {
    return std::make_unique<FileMix>(args);
}

} // namespace mivo::RAE
