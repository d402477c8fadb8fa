/*
 * Wraps a QTextEdit that shows the text, while the window paints the background behind it. The
 * editor has no frame, margin, scroll bars or fill of its own, so the measured text is all the
 * room it needs. Style changes are carried over to its document and palette.
 */
#include "platform/kit/text_view.h"

#include <QtMath>

namespace mivo::SOUI {

STextView::STextView() {
    editor_.setReadOnly(true);
    editor_.setFocusPolicy(Qt::ClickFocus);
    editor_.setContextMenuPolicy(Qt::NoContextMenu);
    editor_.setFrameShape(QFrame::NoFrame);
    editor_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_.viewport()->setAutoFillBackground(false);
    editor_.document()->setDocumentMargin(0);
}

void STextView::SetWindowText(std::wstring_view text) {
    SWindow::SetWindowText(text);
    editor_.setPlainText(ToQString(text));
}

void STextView::OnAttributeChanged() {
    QTextOption option(GetStyle().textFormat.alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor_.document()->setDefaultTextOption(option);
    QPalette colors = editor_.palette();
    colors.setColor(QPalette::Text, GetTextColor(kFrameNormal));
    editor_.setPalette(colors);
}

QSize STextView::MeasureContent(QSize room) const {
    constexpr int kCaretWidth = 1;
    // Measured on a copy, because setting a width and font on the editor's own document would lay
    // out again the text on screen.
    const std::unique_ptr<QTextDocument> copy(editor_.document()->clone());
    copy->setDefaultFont(font());
    copy->setTextWidth(room.width());
    return {std::min(qCeil(copy->idealWidth()) + kCaretWidth, room.width()), qCeil(copy->size().height())};
}

} // namespace mivo::SOUI
