#pragma once

#include "platform/messages/message.h"

namespace mivo {

/// From now on this window, and no other, gets UM_DEVICES_CHANGED with the new list after each change of the devices.
void WatchDevices(WindowHandle window);

} // namespace mivo
