#include "uikit/controls/list_box_ex.h"

namespace mivo::SOUI {

SListBoxEx::SListBoxEx() {
    using enum ImageType;
    BindAttribute("imageType", [this](std::string_view text) {
        return ParseChoice(text, imageType_, {{"icon", kIcon}, {"check", kCheck}, {"radio", kRadio}});
    });
    BindAttribute("checkSkin", checkSkin_);
    BindAttribute("radioSkin", radioSkin_);
    BindAttribute("itemPadding", [this](std::string_view text) {
        return SplitValue(text).size() == 4 && ParseValue(text, itemPadding_);
    });
}

ToolTipInfo SListBoxEx::GetToolTip(QPoint point) const {
    const int index = HitTest(point);
    return index < 0 ? SListBox::GetToolTip(point) : ToolTipInfo{GetText(index), rect(), index};
}

SListBox::Picture SListBoxEx::GetPicture(int image, int state) const {
    if (imageType_ == ImageType::kIcon) {
        return SListBox::GetPicture(image, state);
    }
    return {imageType_ == ImageType::kCheck ? checkSkin_ : radioSkin_, state};
}

void SListBoxEx::DrawItem(QPainter& painter, const QRect& area, int index) const {
    SListBox::DrawItem(painter, area - itemPadding_, index);
}

} // namespace mivo::SOUI
