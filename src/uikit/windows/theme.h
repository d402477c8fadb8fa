#pragma once

#include <string>

#include "platform/kit/ui_def.h"

/// The theme and the language. UI thread only.
namespace mivo {

/// "default", "panda" or "dark".
std::wstring GetThemeName();
/// Takes effect for windows made, and styles loaded, from now on.
void SetThemeName(std::wstring name);

/// Installs the first `style` of a `themeStyle` element that is for the current theme: into `pool`, or without one
/// into the application's styles. -1 if there is no element, else 0.
int LoadThemeStyles(pugi::xml_node themeStyle, SOUI::SStylePool* pool);

/// Installs two translation tables; the first names the language. True if both loaded.
bool LoadTranslations(std::string_view name1, std::string_view type1, std::string_view name2, std::string_view type2);

} // namespace mivo
