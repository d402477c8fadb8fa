#pragma once

#include "platform/kit/window.h"

namespace mivo::SOUI {

/// "tabctrl": shows one of its children at a time, as code chooses. It has no tabs to click.
class STabCtrl : public SWindow {
public:
    STabCtrl();

    int GetCurSel() const { return current_; }
    /// False if there is no such page.
    bool SetCurSel(int index);

    bool CreateChildren(pugi::xml_node element) override;

private:
    int current_ = 0;
};

} // namespace mivo::SOUI
