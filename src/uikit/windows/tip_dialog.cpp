#include "uikit/windows/tip_dialog.h"

#include <string>

#include "platform/kit/scroll_view.h"
#include "resources/control_names.h"
#include "resources/resource_index.h"

namespace mivo::SOUI {
namespace {

constexpr int kMinWidth = 320;
constexpr int kMaxWidth = 800;
/// Keeps an empty body from collapsing.
const std::wstring kBlankLine(28, L' ');

WindowHandle mainWindow = WindowHandle::None;

std::string Join(std::initializer_list<int> numbers) {
    std::string text;
    for (const int number : numbers) {
        text += (text.empty() ? "" : ",") + std::to_string(number);
    }
    return text;
}

} // namespace

STipDialog::STipDialog(std::string_view layout) : SDlgBase(layout) {
    BindCommand(ControlName::btn_ok, [this] { EndIfAllowed(content_.onOk, IDOK); });
    BindCommand(ControlName::btn_no, [this] { EndIfAllowed(content_.onCancel, IDCANCEL); });
}

void STipDialog::EndIfAllowed(const Callback& allowed, int code) {
    if (!allowed || allowed()) {
        EndDialog(code);
    }
}

Handled STipDialog::ProcessMessage(const Message& message) {
    if (message.id != WM_INITDIALOG) {
        return SDlgBase::ProcessMessage(message);
    }
    BuildBody();
    SDlgBase::ProcessMessage(message);
    ApplyMinWidth();
    CenterWindow();
    OnPlaced();
    return 0;
}

void STipDialog::BuildBody() {
    SetWindowText(content_.title);
    FindChildByName(ControlName::title_name)->SetWindowText(content_.title);
    SWindow* image = FindChildByName(ControlName::img_tip);
    image->SetAttribute("skin", content_.skin);
    if (content_.skin.empty()) {
        image->SetAttribute("extend", "0,0,0,0");
    }
    auto* view = FindChildByName2<SScrollView>(ControlName::wnd_tip);
    view->SetAttribute("gravity", content_.centered ? "center" : "left");
    BuildLines(*view);
    if (view->GetChildren().empty()) {
        AddLineControl(*view, kBlankLine);
    }
    ShowButton(ControlName::btn_ok, content_.okText);
    ShowButton(ControlName::btn_no, content_.cancelText);
}

void STipDialog::BuildLines(SScrollView& view) {
    const auto total = static_cast<int>(content_.lines.size());
    const bool limited = content_.lineCount > 0 && content_.lineCount < total;
    int counted = limited ? content_.lineCount : total;
    QSize extent(0, 0);
    for (const Line& line : content_.lines) {
        SWindow* control = line.text.empty() ? nullptr : AddLineControl(view, line.text);
        if (!control) {
            continue;
        }
        const QMargins inset = control->GetStyle().padding;
        const QSize size = control->GetDesiredSize();
        extent = {std::max(extent.width(), size.width()), extent.height() + (counted-- > 0 ? size.height() : 0)};
        if (limited) {
            control->SetAttribute(
                "inset", Join({inset.left(), inset.top(), inset.right() + view.GetScrollBarWidth(), inset.bottom()}));
        }
        if (!line.color.empty()) {
            control->SetAttribute("colorText", line.color);
        }
        if (!line.font.empty()) {
            control->SetAttribute("font", line.font);
        }
    }
    if (limited) {
        extent.rwidth() += 2 * view.GetScrollBarWidth(); // The bar itself, and the lines' distance from it.
    }
    if (limited || extent.width() > kMaxWidth) {
        view.SetAttribute("size",
                          Join({std::min(extent.width(), kMaxWidth), limited ? extent.height() : kWrapContent}));
    }
}

/// The text never passes through XML, so nothing in it can be taken for markup.
SWindow* STipDialog::AddLineControl(SWindow& view, const std::wstring& text) const {
    SWindow* control = view.CreateChildFromXml(content_.editable ? R"(<textview class="cls_tip_txt"/>)"
                                                                 : R"(<window class="cls_tip_txt"/>)");
    if (control) {
        control->SetAttribute("align", content_.centered ? "center" : "left");
        control->SetWindowText(text);
        control->SetToolTipText(text);
    }
    return control;
}

void STipDialog::ShowButton(std::string_view name, const std::wstring& text) const {
    SWindow* button = FindChildByName(name);
    button->SetWindowText(text);
    button->SetToolTipText(text);
    button->SetVisible(!text.empty());
}

void STipDialog::ApplyMinWidth() {
    UpdateLayout();
    const QMargins shadow = GetRoot()->GetStyle().padding;
    QRect rect = GetWindowRect();
    rect.setWidth(std::max(rect.width(), kMinWidth + shadow.left() + shadow.right()));
    if (content_.centered) {
        FindChildByName(ControlName::wnd_content)->SetAttribute("layout_gravity", "center");
    }
    MoveWindow(rect);
}

std::string_view SMyDlgTipChina::GetLayout() {
    return ResourceIndex::LAYOUT::dlg_myTip;
}

void SMyDlgTipChina::SetMainWindow(WindowHandle window) {
    mainWindow = window;
}

SMyDlgTipChina& SMyDlgTipChina::AddLineStyled(std::wstring text, std::string color, std::string font) {
    return Set(content_.lines.emplace_back(), {std::move(text), std::move(color), std::move(font)});
}

void SMyDlgTipChina::OnPlaced() {
    if (const SHostWnd* main = FromHandle(mainWindow); main && (main->IsIconic() || !HasMask())) {
        CenterOnPrimaryScreen();
    }
}

std::string_view SDlgTipChina::GetLayout() {
    return ResourceIndex::LAYOUTGLOBAL::XML_TIP;
}

void SDlgTipChina::OnPlaced() {
    SHostWnd::SetTopmost(topmost_);
    const QSize size = GetWindowRect().size();
    SetHostAttribute("width", std::to_string(size.width()));
    SetHostAttribute("height", std::to_string(size.height()));
    FindChildByName(ControlName::wnd_bkgnd)->SetAttribute("size", "-2,-2");
}

} // namespace mivo::SOUI
