/*
 * Switches between pages by visibility alone. A "curSel" that is read before there are children is
 * only stored; CreateChildren applies it once the pages exist, and fails if it is out of range or
 * there are no pages.
 */
#include "platform/kit/tab_ctrl.h"

namespace mivo::SOUI {

STabCtrl::STabCtrl() {
    BindAttribute("curSel", [this](std::string_view text) {
        int index = 0;
        return GetChildren().empty() ? ParseValue(text, current_) : ParseValue(text, index) && SetCurSel(index);
    });
}

bool STabCtrl::SetCurSel(int index) {
    const std::vector<SWindow*> pages = GetChildren();
    if (index < 0 || index >= std::ssize(pages)) {
        return false;
    }
    current_ = index;
    for (SWindow* page : pages) {
        page->SetVisible(page == pages[static_cast<size_t>(index)]);
    }
    return true;
}

bool STabCtrl::CreateChildren(pugi::xml_node element) {
    return SWindow::CreateChildren(element) && SetCurSel(current_);
}

} // namespace mivo::SOUI
