#pragma once

#include "uikit/windows/dlg_base.h"

namespace mivo::SOUI {

class SScrollView;

/// A message or a question: a title, an image, lines of plain text, and the buttons that have a text. It sizes
/// itself to its lines and ends with IDOK, IDCANCEL or IDCLOSE. Use SMyDlgTipChina or SDlgTipChina.
class STipDialog : public SDlgBase {
public:
    /// False keeps the dialog open.
    using Callback = std::function<bool()>;

protected:
    struct Line {
        std::wstring text;
        std::string color;
        std::string font;
    };

    struct Content {
        std::wstring title;
        std::string skin;
        std::wstring okText;
        std::wstring cancelText;
        std::vector<Line> lines;
        Callback onOk;
        Callback onCancel;
        int lineCount = -1;
        bool centered = false;
        bool editable = true;
    };

    explicit STipDialog(std::string_view layout);

    Handled ProcessMessage(const Message& message) override;
    /// The dialog has its size and stands over its owner.
    virtual void OnPlaced() = 0;

    Content content_;

private:
    void BuildBody();
    void BuildLines(SScrollView& view);
    SWindow* AddLineControl(SWindow& view, const std::wstring& text) const;
    void ShowButton(std::string_view name, const std::wstring& text) const;
    void ApplyMinWidth();
    void EndIfAllowed(const Callback& allowed, int code);
};

/// The constructors and the chaining setters of a tip dialog class. Texts are shown as they are given.
template <class Dialog>
class STipDialogOf : public STipDialog {
public:
    STipDialogOf() : STipDialog(Dialog::GetLayout()) {}
    STipDialogOf(const std::wstring& title, const std::wstring& okText, const std::wstring& cancelText)
        : STipDialogOf() {
        content_ = {.title = title, .okText = okText, .cancelText = cancelText};
    }
    STipDialogOf(const std::wstring& title, const std::wstring& line1, const std::wstring& line2,
                 const std::string& skin, const std::wstring& okText, const std::wstring& cancelText)
        : STipDialogOf(title, okText, cancelText) {
        content_.skin = skin;
        content_.lines = {{line1}, {line2}};
    }

    Dialog& SetTitle(std::wstring title) { return Set(content_.title, std::move(title)); }
    Dialog& SetSkin(std::string skin) { return Set(content_.skin, std::move(skin)); }
    /// An empty text hides the button.
    Dialog& SetOkText(std::wstring text) { return Set(content_.okText, std::move(text)); }
    Dialog& SetCancelText(std::wstring text) { return Set(content_.cancelText, std::move(text)); }
    /// An empty line shows nothing.
    Dialog& AddLine(std::wstring text) { return Set(content_.lines.emplace_back().text, std::move(text)); }
    Dialog& SetCenterAlign(bool centered) { return Set(content_.centered, centered); }
    /// Whether the lines are read-only edits, whose text can be copied; they are by default.
    Dialog& SetEditable(bool editable) { return Set(content_.editable, editable); }
    /// How many lines count for the height; the rest scroll.
    Dialog& SetLineCount(int count) { return Set(content_.lineCount, count); }
    Dialog& SetOkCallback(Callback callback) { return Set(content_.onOk, std::move(callback)); }
    Dialog& SetCancelCallback(Callback callback) { return Set(content_.onCancel, std::move(callback)); }
    Dialog& SetMask(bool mask) {
        SetMaskEnabled(mask);
        return static_cast<Dialog&>(*this);
    }

protected:
    template <class T>
    Dialog& Set(T& field, T value) {
        field = std::move(value);
        return static_cast<Dialog&>(*this);
    }
};

/// The tip dialog of the recording features.
class SMyDlgTipChina : public STipDialogOf<SMyDlgTipChina> {
public:
    using STipDialogOf::STipDialogOf;
    static std::string_view GetLayout();

    /// From then on, a dialog without a mask, or opened while this window is minimised, centres on the screen.
    static void SetMainWindow(WindowHandle window);

    /// `color` and `font` are attribute values, and may be empty.
    SMyDlgTipChina& AddLineStyled(std::wstring text, std::string color, std::string font);

private:
    void OnPlaced() override;
};

/// The tip dialog of the caption part and the update check.
class SDlgTipChina : public STipDialogOf<SDlgTipChina> {
public:
    using STipDialogOf::STipDialogOf;
    static std::string_view GetLayout();

    SDlgTipChina& SetTopmost(bool topmost) { return Set(topmost_, topmost); }
    bool IsTopmost() const { return topmost_; }

private:
    void OnPlaced() override;

    bool topmost_ = false;
};

} // namespace mivo::SOUI
