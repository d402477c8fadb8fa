#pragma once

#include <QLineEdit>

#include "platform/kit/window.h"

namespace mivo::SOUI {

class SMenu;

/// The user has changed an edit's text. A text that code sets fires nothing.
struct EventRENotify : Event<16000> {};

/// Positions in UTF-16 units, as the caret counts them.
struct TextRange {
    int start = 0;
    int end = 0;

    bool operator==(const TextRange&) const = default;
};

/// "edit": a single line of text to edit. Attributes: "cueText" and "cueColor" for the hint in an empty field,
/// "readOnly", "maxBuf" (characters), "number" (only digits and ".,-") and "notifyChange" (on by default).
class SEdit : public SWindow {
public:
    SEdit();
    ~SEdit() override;

    std::wstring GetWindowText() const override { return editor_.text().toStdWString(); }
    void SetWindowText(std::wstring_view text) override;

    /// Shown as it is, where the attribute is translated.
    void SetCueText(std::wstring text);

    /// Both ends are at the caret when nothing is selected.
    TextRange GetSel() const;
    /// A position beyond the text, or below 0, stands for its end.
    void SetSel(TextRange range);

    void UpdateChildrenPosition() override { editor_.setGeometry(GetContentRect()); }

protected:
    /// Not called for the edit's own menu, during which it keeps the focus.
    virtual void OnFocusChanged(bool /*focused*/) {}
    virtual QColor GetCueColor(bool /*enabled*/) const { return cueColor_; }

    QSize MeasureContent(QSize room) const override;
    void OnAttributeChanged() override;
    int GetSkinFrame() const override { return IsFocused() ? kFramePushed : GetStateFrame(); }
    void OnPaint(QPainter& painter) override { PaintBackground(painter); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OnEdited();
    void ShowMenu(QPoint screenPos);

    QLineEdit editor_{this};
    std::unique_ptr<SMenu> menu_;
    std::wstring cueText_;
    QColor cueColor_ = palette().placeholderText().color();
    int maxLength_ = 0;
    bool readOnly_ = false;
    bool number_ = false;
    bool notifyChange_ = true;
};

} // namespace mivo::SOUI
