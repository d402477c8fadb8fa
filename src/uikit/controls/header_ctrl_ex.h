#pragma once

#include "platform/kit/header_ctrl.h"

namespace mivo::SOUI {

/// "header2": a header with "dividerSkin" between its items and, with "dividerRight", after the last. With
/// "matchParent" 1 the items share its width in the proportions of the widths that the layout gave them.
class SHeaderCtrlEx : public SHeaderCtrl {
public:
    SHeaderCtrlEx();

    bool CreateChildren(pugi::xml_node element) override;

protected:
    void OnSize() override;
    void DrawItem(QPainter& painter, const QRect& area, int index, int frame) const override;
    bool ShowsResizeCursor() const override { return false; }

private:
    std::vector<int> weights_; ///< By column; empty unless the items share the width.
    int matchParent_ = 0;
    bool dividerRight_ = false;
    SkinPtr dividerSkin_;
};

} // namespace mivo::SOUI
