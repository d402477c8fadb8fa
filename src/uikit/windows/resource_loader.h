#pragma once

#include "platform/kit/resource.h"

namespace mivo {

namespace SOUI {

/// Installs one kind of global UI definition in the application.
class SSouiResourceLoader {
public:
    enum class Kind { kStyle, kThemeStyle, kSkin, kColor, kString };

    explicit SSouiResourceLoader(Kind kind) : kind_(kind) {}

    /// `resource` is "TYPE:name". False if it can't be loaded; a document without the kind's element installs nothing.
    bool Load(ResourceTable module, std::string_view resource) const;

private:
    Kind kind_;
};

} // namespace SOUI

/// Gives the application the program's resources, its named ids, and its font and palette.
void InstallProgramResources();

/// Installs the program's skins, styles and colours, and the styles of the current theme.
void LoadTheme();

} // namespace mivo
