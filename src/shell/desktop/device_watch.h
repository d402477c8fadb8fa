#pragma once

#include "platform/messages/message.h"

namespace mivo {

/// From now on this window, and no other, gets UM_DEVICES_CHANGED with the new list after each change of the devices.
void WatchDevices(WindowHandle window);

/// The window gets that message once, with the devices as they are now. Doesn't wait.
void RefreshDevices(WindowHandle window);

} // namespace mivo
