#pragma once

namespace mivo::SOUI {

/// Whether the desktop blends windows. Without that, what a window leaves transparent turns black.
bool IsCompositorRunning();

} // namespace mivo::SOUI
