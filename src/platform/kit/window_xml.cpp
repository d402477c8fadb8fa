// The half of SWindow that reads layouts: attributes, style classes and child elements.

#include <QScopedValueRollback>

#include "platform/kit/application.h"
#include "platform/kit/diagnostics.h"
#include "platform/kit/host_wnd.h"
#include "platform/kit/window.h"

namespace mivo::SOUI {
namespace {

/// Stops a layout that includes itself, or a class that inherits from itself.
constexpr int kMaxNesting = 16;

/// Parses a `T` and hands it to `use`.
template <class T, class Use>
bool With(std::string_view text, Use use, T value = {}) {
    const bool parsed = ParseValue(text, value);
    if (parsed) {
        use(value);
    }
    return parsed;
}

} // namespace

struct SWindow::BaseAttributes {
    using Text = std::string_view;
    using Setter = bool (*)(SWindow&, Text);

    template <auto Member>
    static bool Own(SWindow& window, Text text) {
        return ParseValue(text, window.*Member);
    }
    template <auto Group, auto Member>
    static bool In(SWindow& window, Text text) {
        return ParseValue(text, window.*Group.*Member);
    }
    template <auto Member>
    static constexpr Setter kStyle = In<&SWindow::style_, Member>;
    template <auto Member>
    static constexpr Setter kParam = In<&SWindow::params_, Member>;
    template <auto Member>
    static constexpr Setter kLayout = In<&SWindow::layout_, Member>;
    template <int Frame>
    static bool TextColor(SWindow& window, Text text) {
        return ParseValue(text, window.style_.textColors[Frame]);
    }
    template <void (SWindow::*Set)(bool)>
    static bool Flag(SWindow& window, Text text) {
        return With<bool>(text, [&](bool on) { (window.*Set)(on); });
    }
    template <void (SWindow::*Set)(std::wstring_view)>
    static bool Translated(SWindow& window, Text text) {
        (window.*Set)(window.TranslateText(text));
        return true;
    }

    static bool Name(SWindow& window, Text text) {
        window.name_ = text;
        window.setObjectName(ToQString(text));
        if (window.id_ == 0) {
            window.id_ = SApplication::Instance().FindNamedId(text);
        }
        return true;
    }
    static bool Id(SWindow& window, Text text) {
        return ParseChoice(text, window.id_, {{"IDOK", IDOK}, {"IDCANCEL", IDCANCEL}, {"IDCLOSE", IDCLOSE}}) ||
               ParseValue(text, window.id_);
    }
    static bool Data(SWindow& window, Text text) {
        return With<int>(text, [&](int data) { window.userData_ = data; });
    }
    static bool Font(SWindow& window, Text text) {
        return With(
            text, [&](const QFont& font) { window.setFont(font); }, window.font());
    }
    static bool Round(SWindow& window, Text text) {
        return With<QMargins>(text, [&](QMargins radii) { window.style_.round = radii.left(); });
    }
    static bool Focusable(SWindow& window, Text text) {
        // A click on a button leaves no focus mark behind.
        const Qt::FocusPolicy policy = window.clickable_ ? Qt::TabFocus : Qt::StrongFocus;
        return With<bool>(text, [&](bool on) { window.setFocusPolicy(on ? policy : Qt::NoFocus); });
    }
    static bool Cursor(SWindow& window, Text text) {
        Qt::CursorShape shape{};
        const bool known = ParseChoice(
            text, shape, {{"arrow", Qt::ArrowCursor}, {"hand", Qt::PointingHandCursor}, {"ibeam", Qt::IBeamCursor}});
        if (known) {
            window.setCursor(shape);
        }
        return known;
    }

    static Setter Find(Text foldedName) {
        static const std::map<Text, Setter> setters = {
            {"name", Name},
            {"id", Id},
            {"data", Data},
            {"class", [](SWindow& w, Text text) { return w.ApplyClasses(text); }},
            {"text", Translated<&SWindow::SetWindowText>},
            {"tip", Translated<&SWindow::SetToolTipText>},
            {"visible", Flag<&SWindow::SetVisible>},
            {"enable", Flag<&SWindow::EnableWindow>},
            {"checked", Flag<&SWindow::SetCheck>},
            {"accel", Own<&SWindow::accelerator_>},
            {"focusable", Focusable},
            {"cursor", Cursor},

            {"skin", kStyle<&WindowStyle::skin>},
            {"colorbkgnd", kStyle<&WindowStyle::background>},
            {"colorborder", kStyle<&WindowStyle::borderColor>},
            {"margin", kStyle<&WindowStyle::margin>},
            {"padding", kStyle<&WindowStyle::padding>},
            {"inset", kStyle<&WindowStyle::padding>},
            {"round", Round},
            {"font", Font},
            {"colortext", TextColor<kFrameNormal>},
            {"colortexthover", TextColor<kFrameHover>},
            {"colortextpush", TextColor<kFramePushed>},
            {"colortextdisable", TextColor<kFrameDisabled>},
            {"multilines", [](SWindow& w, Text text) { return ParseValue(text, w.style_.textFormat.multiLines); }},
            {"dotted", [](SWindow& w, Text text) { return ParseValue(text, w.style_.textFormat.dotted); }},
            {"align",
             [](SWindow& w, Text text) {
                 return ParseAlignment(text, w.style_.textFormat.alignment, Qt::AlignHorizontal_Mask);
             }},
            {"valign",
             [](SWindow& w, Text text) {
                 return ParseAlignment(text, w.style_.textFormat.alignment, Qt::AlignVertical_Mask);
             }},

            {"size", kParam<&LayoutParams::size>},
            {"width", [](SWindow& w, Text text) { return ParseValue(text, w.params_.size.rwidth()); }},
            {"height", [](SWindow& w, Text text) { return ParseValue(text, w.params_.size.rheight()); }},
            {"minwidth", kParam<&LayoutParams::minWidth>},
            {"maxwidth", kParam<&LayoutParams::maxWidth>},
            {"weight", kParam<&LayoutParams::weight>},
            {"extend", kParam<&LayoutParams::extend>},
            {"layout_gravity", kParam<&LayoutParams::gravity>},
            {"pos", kParam<&LayoutParams::pos>},
            {"offset", kParam<&LayoutParams::offset>},
            {"float", kParam<&LayoutParams::floating>},
            {"layout", kLayout<&Layout::kind>},
            {"gravity", kLayout<&Layout::gravity>},
            {"justify", kLayout<&Layout::justify>},
            {"interval", kLayout<&Layout::interval>},
        };
        const auto found = setters.find(foldedName);
        return found == setters.end() ? nullptr : found->second;
    }
};

bool SWindow::SetAttribute(std::string_view name, std::string_view value) {
    const std::string folded = FoldCase(name);
    const auto own = attributes_.find(folded);
    const auto base = BaseAttributes::Find(folded);
    const bool known = own != attributes_.end() || base;
    if (!known || !(own != attributes_.end() ? own->second(value) : base(*this, value))) {
        ReportProblem({className_, " ", name_, known ? ": bad value " : ": unknown attribute ", name, "=", value});
        return false;
    }
    OnAttributeChanged();
    RequestRelayout();
    update();
    return true;
}

bool SWindow::ApplyClasses(std::string_view names) {
    static int nesting = 0;
    const QScopedValueRollback deeper(nesting, nesting + 1);
    bool allFound = nesting <= kMaxNesting;
    for (const std::string_view name : SplitValue(names, ' ')) {
        const pugi::xml_node style = allFound ? SApplication::Instance().FindStyle(name) : pugi::xml_node();
        ApplyAttributes(style);
        allFound = !style.empty();
    }
    return allFound;
}

/// The element's own attributes win over those of its classes, wherever "class" stands. Its name is left out.
void SWindow::ApplyAttributes(pugi::xml_node element) {
    if (const pugi::xml_attribute classes = element.attribute("class")) {
        SetAttribute("class", classes.value());
    }
    for (const pugi::xml_attribute attribute : element.attributes()) {
        if (const std::string_view name = attribute.name(); name != "class" && name != "name") {
            SetAttribute(name, attribute.value());
        }
    }
}

bool SWindow::InitFromXml(pugi::xml_node element) {
    if (const pugi::xml_attribute name = element.attribute("name")) {
        SetAttribute("name", name.value());
    }
    ApplyAttributes(element);
    if (const std::string_view text = Trimmed(element.child_value()); !text.empty()) {
        SetWindowText(TranslateText(text));
    }
    if (!OnCreate()) {
        return false;
    }
    if (!CreateChildren(element)) {
        ReportProblem({className_, " ", name_, ": cannot create its children"});
    }
    return true;
}

bool SWindow::CreateChildren(pugi::xml_node element) {
    for (const pugi::xml_node child : element) {
        if (std::string_view(child.name()) == "include") {
            IncludeLayout(child.attribute("src").value());
        } else if (child.type() == pugi::node_element) {
            CreateChild(child);
        }
    }
    return true;
}

SWindow* SWindow::CreateChild(pugi::xml_node element) {
    std::unique_ptr<SWindow> created = SApplication::Instance().CreateWindow(element.name());
    if (!created) {
        return nullptr;
    }
    SWindow* child = InsertChild(std::move(created));
    if (!child->InitFromXml(element)) {
        DetachChild(child);
        return nullptr;
    }
    return child;
}

SWindow* SWindow::CreateChildFromXml(std::string_view xml) {
    const pugi::xml_document document = ParseXml(xml, xml);
    return document.document_element() ? CreateChild(document.document_element()) : nullptr;
}

bool SWindow::IncludeLayout(std::string_view resource) {
    static int nesting = 0;
    const QScopedValueRollback deeper(nesting, nesting + 1);
    const pugi::xml_document document = SApplication::Instance().GetResources().LoadXml(resource);
    if (nesting > kMaxNesting || !document.child("include")) {
        ReportProblem({"cannot include ", resource});
        return false;
    }
    return SWindow::CreateChildren(document.child("include"));
}

std::wstring SWindow::TranslateText(std::string_view text) const {
    const SHostWnd* host = GetHost();
    return Translate(ResolveText(text), host ? host->GetTranslationContext() : kTextContext);
}

} // namespace mivo::SOUI
