#pragma once

#include <QPixmap>
#include <QRect>
#include <pugixml.hpp>
#include <vector>

#include "platform/kit/values.h"

namespace mivo::SOUI {

/// A skin's frames for the states of a control. A skin that is a strip of icons numbers its frames freely.
inline constexpr int kFrameNormal = 0;
inline constexpr int kFrameHover = 1;
inline constexpr int kFramePushed = 2;
inline constexpr int kFrameDisabled = 3;

/// A picture of any size, made of layers: rounded rectangles, tinted SVG and a window shadow.
class SSkin {
public:
    explicit SSkin(pugi::xml_node definition);
    ~SSkin();

    /// The natural size; 0 x 0 for a skin that only fills what it is given.
    QSize GetSkinSize() const { return size_; }

    /// A skin that has no layers for the checked state shows it by its pushed frame.
    void Draw(QPainter& painter, const QRect& area, int frame = kFrameNormal, bool checked = false) const;

    QPixmap ToPixmap(QSize size, qreal pixelRatio, int frame = kFrameNormal) const;

private:
    struct Layer;

    QSize size_{0, 0};
    std::vector<Layer> layers_;
    bool hasCheckedLayers_ = false;
};

/// The skin of that name in the application's UI definition; null, and reported, if there is none.
SkinPtr GetSkin(std::string_view name);

} // namespace mivo::SOUI
