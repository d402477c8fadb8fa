#pragma once

#include "platform/web/web_view.h"

namespace mivo::web {

/// Whether the engine's module lies beside the program. Loads nothing.
bool IsEngineInstalled();

/// Loads the module, which takes some 150 MB and stays until the process ends. Null when it can't be loaded, or when
/// pages could not be sandboxed. The engine must end before Qt's application object.
std::unique_ptr<IEngine> LoadEngine(const std::filesystem::path& storage);

} // namespace mivo::web
