#pragma once

#include <initializer_list>
#include <string_view>

namespace mivo::SOUI {

/// The Qt logging category of ReportProblem().
inline constexpr char kLogCategory[] = "mivo.kit";

/// Reports a fault in a resource or in its use; the pieces are joined. It ends up on the debug output.
void ReportProblem(std::initializer_list<std::string_view> pieces);

} // namespace mivo::SOUI
