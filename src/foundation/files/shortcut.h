#pragma once

#include <string>

namespace mivo {

/// Writes a desktop launcher (give it a path that ends in ".desktop"), creating its folder, which is also where the
/// target starts. `arguments` is a command line with double quotes. An icon file holds one icon, so the index is
/// unused.
bool CreateShortcut(const std::wstring& shortcutPath, const std::wstring& target, const std::wstring& arguments,
                    const std::wstring& description, const std::wstring& iconPath, int iconIndex = 0);

} // namespace mivo
