#pragma once

#include "recording/devices/audio_dev.h"

namespace mivo {

/// How many devices could serve an OutputDeviceMode. One kind is enough for both sources, so that is the larger count.
int CountDevicesForMode(int mode, const CqAudioDevList& devices);

} // namespace mivo
