#pragma once

namespace mivo::os {

/// How many times longer this build takes for the same work than an optimised one. The thread sanitizer's checks slow
/// every step, the sound server's client library included, so a wait sized for a user's machine would give up on what
/// does happen in time; such waits are multiplied by this.
#if defined(__SANITIZE_THREAD__)
inline constexpr int kBuildSlowness = 10;
#else
inline constexpr int kBuildSlowness = 1;
#endif

} // namespace mivo::os
