#pragma once

#include "platform/kit/window.h"

namespace mivo::SOUI {

/// "button", "imgbtn" and "link", which differ in their default style only. Fires EventCmd.
class SButton : public SWindow {
public:
    SButton();

    /// Clicks the button as the user would; nothing happens where the user could not.
    void Click();
};

/// "check": its skin is the mark, left of the text. A click toggles it before EventCmd is fired.
class SCheckBox : public SButton {
protected:
    void OnClick() override;
    QSize MeasureContent(QSize room) const override;
    void OnPaint(QPainter& painter) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize GetMarkSize() const;
    int GetTextIndent() const;
};

/// "radio": checking it clears the others of its group, which are its siblings.
class SRadioBox : public SCheckBox {
public:
    void SetCheck(bool checked) override;

protected:
    void OnClick() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<SRadioBox*> GetGroup() const;
};

} // namespace mivo::SOUI
