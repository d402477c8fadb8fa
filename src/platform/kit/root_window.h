#pragma once

#include "platform/kit/window.h"

namespace mivo::SOUI {

/// The top widget of a host window. It turns what the desktop does to the window into the host's messages, resizes
/// the window by its edges, and keeps the shadow from turning black where there is no compositor.
class SRootWindow : public SWindow {
public:
    explicit SRootWindow(SHostWnd& host);

    /// Tells the desktop which window this one stays above.
    void FollowOwner();
    /// Takes the window off the screen for good.
    void Retire();

private:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void OnLayoutTree() override;
    void OnAttributeChanged() override;
    void OnPaint(QPainter& painter) override;

    void DropShadowWhileMaximized();
    void UpdateShape();
    void ReportSize();
    Qt::Edges EdgesAt(QPoint point) const;

    SHostWnd& hostWnd_;
    std::optional<QMargins> restoredPadding_; ///< Set while maximised.
    bool cutToOpaque_ = false;                ///< Without a compositor, to the opaque part of the skin.
};

} // namespace mivo::SOUI
