#pragma once

#include "support/process.h"

namespace mivo::bench {

/// What a running process holds.
struct Footprint {
    double megabytes = 0; ///< Resident.
    double threads = 0;
    double openFiles = 0;

    static Footprint Of(const test::Process& process);
};

} // namespace mivo::bench
