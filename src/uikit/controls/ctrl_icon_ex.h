#pragma once

#include "platform/kit/icon_wnd.h"

namespace mivo::SOUI {

/// "iconex": an icon named by "src2", such as "ICON_LOGO:24".
class SCtrlIConEx : public SIconWnd {
public:
    SCtrlIConEx() {
        BindAttribute("src2", [this](std::string_view spec) { return LoadIconSpec(spec); });
    }
};

} // namespace mivo::SOUI
