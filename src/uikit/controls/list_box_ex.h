#pragma once

#include "platform/kit/list_box.h"

namespace mivo::SOUI {

/// "listboxEx": a list box whose items show, by "imageType", their icon or a mark ("checkSkin", "radioSkin") that
/// follows their state. "itemPadding" is taken off each item, and an item's text is its tip.
class SListBoxEx : public SListBox {
public:
    SListBoxEx();

    ToolTipInfo GetToolTip(QPoint point) const override;

protected:
    Picture GetPicture(int image, int state) const override;
    void DrawItem(QPainter& painter, const QRect& area, int index) const override;

private:
    enum class ImageType { kIcon, kCheck, kRadio };

    ImageType imageType_ = ImageType::kIcon;
    SkinPtr checkSkin_;
    SkinPtr radioSkin_;
    QMargins itemPadding_;
};

} // namespace mivo::SOUI
