#pragma once

#include "platform/kit/window.h"

namespace mivo::SOUI {

/// "img": shows its skin: the frame "iconIndex", or without one the frame of its state.
class SImageWnd : public SWindow {
public:
    SImageWnd();

protected:
    int GetSkinFrame() const override { return iconIndex_ < 0 ? GetStateFrame() : iconIndex_; }

private:
    int iconIndex_ = -1;
};

/// "gifplayer": the busy animation. It turns its skin for as long as it is on view.
class SGifPlayer : public SWindow {
protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void OnTimer(int id) override;
    void OnPaint(QPainter& painter) override;

private:
    int degrees_ = 0;
};

} // namespace mivo::SOUI
