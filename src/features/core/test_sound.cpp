/*
 * Synthesizes the speaker test's sound and keeps it in a file. ExtractTestSound computes the
 * samples on each call, compares them byte for byte with the stored file and rewrites it on a
 * difference, so a truncated file gets replaced.
 */
#include "features/core/test_sound.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <vector>

#include "foundation/files/data_paths.h"
#include "foundation/files/file_contents.h"
#include "foundation/files/folders.h"

namespace mivo {
namespace {

constexpr double kRate = 44100;
// Room for the whole melody: the twelfth note starts at 11 * 19000 = 209000 and rings until
// 279000.
constexpr std::size_t kSampleCount = 280000;

/// A rising and falling chime, in semitones from the A at 440 Hz.
constexpr int kMelody[] = {3, 7, 10, 15, 10, 7, 5, 8, 12, 17, 14, 15};
constexpr std::size_t kSamplesPerNote = 19000;
constexpr std::size_t kRingingSamples = 70000;
constexpr double kAttackSamples = 200;

/// Adds a struck tone that has died away by the end of its ringing.
void Strike(std::vector<double>& sound, std::size_t start, double frequency, double level) {
    constexpr double kDecay = -7.0 / kRingingSamples;
    // Each multiplication turns the phasor by one sample's angle and shrinks it, which saves a
    // sine and an exponential per sample.
    const std::complex step = std::polar(std::exp(kDecay), 2 * std::numbers::pi * frequency / kRate);
    std::complex phasor = level;
    for (std::size_t age = 0; age < kRingingSamples && start + age < sound.size(); ++age) {
        sound[start + age] += phasor.imag() * std::min(static_cast<double>(age) / kAttackSamples, 1.0);
        phasor *= step;
    }
}

std::vector<std::int16_t> Synthesize() {
    std::vector<double> sound(kSampleCount);
    std::size_t start = 0;
    for (const int semitones : kMelody) {
        const double frequency = 440 * std::exp2(semitones / 12.0);
        // A note's two tones start at 14000 + 3500 = 17500 at most and fall to 15% by the next
        // note, so the overlapping sum stays below 20600 and fits 16 bits.
        Strike(sound, start, frequency, 14000);
        Strike(sound, start, 2 * frequency, 3500);
        start += kSamplesPerNote;
    }
    return {sound.begin(), sound.end()};
}

} // namespace

std::wstring ExtractTestSound() {
    static std::mutex mutex;
    // Keeps one thread from reading the file while another is still writing it.
    const std::lock_guard lock(mutex);
    std::wstring path = GetTestSoundPath();
    const std::vector<std::int16_t> samples = Synthesize();
    const std::string_view bytes(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof samples[0]);
    if (std::string stored; !ReadFileBytes(path, stored) || stored != bytes) {
        CreateFolderOfFile(path);
        WriteWholeFile(path, bytes.data(), bytes.size());
    }
    return path;
}

} // namespace mivo
