#pragma once

namespace mivo::SOUI {

/// Gives the kit's windows their roles, names, states and actions for screen readers. A control's name is Qt's
/// accessibleName if that is set, else its text, else its tip.
void InstallAccessibility();

} // namespace mivo::SOUI
