#pragma once

// Lines up the two sources of a recording, whose devices open one after the other and deliver in batches.

#include <chrono>
#include <deque>
#include <memory>

#include "recording/capture/commands.h"

namespace mivo {

using Commands = std::deque<std::shared_ptr<ICmd>>;

/// Whether both sources are there, with frames of at least `least` each.
bool HoldsBothSources(const Commands& commands, std::chrono::milliseconds least = {});

/// Given the first commands of a recording, puts a frame of silence for each source in front, as long as that source
/// began after the other. Does nothing unless both are there.
void AlignSources(Commands& commands);

} // namespace mivo
