#pragma once

#include <string>

namespace mivo {

/// The path of the speaker test's sound, signed 16-bit mono at 44100 Hz. Writes the file when it is missing or does not
/// hold that sound. Any thread.
std::wstring ExtractTestSound();

} // namespace mivo
