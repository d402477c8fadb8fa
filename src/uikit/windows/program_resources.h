#pragma once

#include "platform/kit/resource.h"

/// Generated at build time from the resources folder.
namespace mivo {

SOUI::ResourceTable ProgramResources();

/// Every control name of the layouts with its id, sorted by name.
std::span<const SOUI::NamedId> NamedIdTable();

} // namespace mivo
