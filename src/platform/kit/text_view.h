#pragma once

#include <QTextEdit>

#include "platform/kit/window.h"

namespace mivo::SOUI {

/// "textview": a read-only edit of several lines. Its plain text wraps, and can be selected and copied.
class STextView : public SWindow {
public:
    STextView();

    void SetWindowText(std::wstring_view text) override;
    void UpdateChildrenPosition() override { editor_.setGeometry(GetContentRect()); }

protected:
    QSize MeasureContent(QSize room) const override;
    void OnAttributeChanged() override;
    void OnPaint(QPainter& painter) override { PaintBackground(painter); }

private:
    QTextEdit editor_{this};
};

} // namespace mivo::SOUI
