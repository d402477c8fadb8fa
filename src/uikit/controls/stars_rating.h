#pragma once

#include "platform/kit/window.h"

namespace mivo::SOUI {

/// "starsrating": "starnums" stars ("starfore"), "stargap" apart, of which the first "starchoosenums" are lit
/// ("starchoose"). The pointer and the arrow keys choose how many; a click fires EventCmd.
class SStarsRating : public SWindow {
public:
    SStarsRating();

    int GetChosenCount() const { return chosen_; }

protected:
    QSize MeasureContent(QSize room) const override;
    void OnPaint(QPainter& painter) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DrawStars(QPainter& painter, const SkinPtr& skin, int count) const;

    SkinPtr starSkin_;
    SkinPtr chosenSkin_;
    int gap_ = 0;
    int count_ = 1;
    int chosen_ = 1;
};

} // namespace mivo::SOUI
