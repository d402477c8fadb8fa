#pragma once

#include <cstdint>

namespace mivo::desktop {

/// The X keysym of a Windows virtual-key code, in which the settings keep hot keys; 0 for a code without a key.
std::uint32_t KeysymOfVirtualKey(unsigned virtualKey);

} // namespace mivo::desktop
