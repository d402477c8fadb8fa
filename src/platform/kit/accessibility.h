#pragma once

#include <QAccessible>

namespace mivo::SOUI {

class SWindow;

/// Gives the kit's windows their roles, names, states and actions for screen readers. A control's name is Qt's
/// accessibleName if that is set, else its text, else its tip.
void InstallAccessibility();

/// For a control that is none of the plain kinds. The text of one that holds a value is read out as that value, under
/// the name that its tip gives it.
void SetAccessibleRole(SWindow& window, QAccessible::Role role);

} // namespace mivo::SOUI
