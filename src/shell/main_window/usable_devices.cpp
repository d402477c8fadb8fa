/*
 * Gives 0 for a kind that the mode leaves out: with two usable inputs and no loopback, the speaker
 * mode counts none.
 */
#include "shell/main_window/usable_devices.h"

#include <algorithm>

#include "features/core/bll_main.h"

namespace mivo {

int CountDevicesForMode(int mode, const CqAudioDevList& devices) {
    return std::max(mode == OUTPUT_DEVICE_SPEAKER ? 0 : CBllMain::CountUsableDevices(DEV_KIND_INPUT, devices),
                    mode == OUTPUT_DEVICE_MIC ? 0 : CBllMain::CountUsableDevices(DEV_KIND_LOOPBACK, devices));
}

} // namespace mivo
