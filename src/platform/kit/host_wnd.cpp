#include "platform/kit/host_wnd.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/kit/application.h"
#include "platform/kit/artwork.h"
#include "platform/kit/diagnostics.h"
#include "platform/kit/root_window.h"

namespace mivo::SOUI {
namespace {

constexpr MessageResult kCreateFailed = -1;

std::vector<SHostWnd*>& Hosts() {
    static std::vector<SHostWnd*> hosts;
    return hosts;
}

} // namespace

SHostWnd::SHostWnd(std::string_view layout) : layout_(layout) {}

SHostWnd::~SHostWnd() {
    eventMap_.clear(); // Its handlers belong to the derived object, which is gone.
    DestroyWindow();
}

SHostWnd* SHostWnd::FromHandle(WindowHandle window) {
    const auto found = std::ranges::find(Hosts(), window, &SHostWnd::GetHwnd);
    return found == Hosts().end() ? nullptr : *found;
}

const std::vector<SHostWnd*>& SHostWnd::GetAll() {
    return Hosts();
}

bool SHostWnd::Create(WindowHandle owner, const QRect& rect) {
    return CreateIn(nullptr, owner, rect);
}

bool SHostWnd::CreateOverlay(SHostWnd& owner, const QRect& rect) {
    return owner.IsWindow() && CreateIn(owner.GetRoot(), owner.GetHwnd(), rect);
}

bool SHostWnd::CreateIn(QWidget* container, WindowHandle owner, const QRect& rect) {
    if (IsWindow()) {
        return false;
    }
    owner_ = owner;
    enabled_ = true;
    attributes_ = {};
    root_ = std::make_unique<SRootWindow>(*this);
    root_->host_ = this;
    root_->className_ = "root";
    root_->setParent(container);
    root_->setObjectName(ToQString(layout_));
    messageWindow_.emplace([this](const Message& message) { return ProcessMessage(message).value_or(0); });
    Hosts().push_back(this);
    if (SendMessage(GetHwnd(), {WM_CREATE}) == kCreateFailed) {
        DestroyWindow();
        return false;
    }
    rect.isEmpty() ? Resize(GetLayoutSize()) : MoveWindow(rect);
    UpdateLayout();
    return true;
}

void SHostWnd::DestroyWindow() {
    if (!IsWindow() || std::exchange(destroying_, true)) {
        return;
    }
    for (SHostWnd* other : std::vector(Hosts())) {
        if (std::ranges::count(Hosts(), other) && other->root_->parentWidget() == root_.get()) {
            other->DestroyWindow();
        }
    }
    SendMessage(GetHwnd(), {WM_DESTROY});
    toolTip_.reset();
    root_->DestroyTree();
    std::erase(Hosts(), this);
    messageWindow_.reset();
    root_->Retire();
    destroying_ = false;
}

Handled SHostWnd::ProcessMessage(const Message& message) {
    switch (message.id) {
    case WM_CREATE: {
        const pugi::xml_document layout = SApplication::Instance().GetResources().LoadXml(layout_);
        return InitFromXml(layout.document_element()) ? 0 : kCreateFailed;
    }
    case WM_DESTROY:
        root_->DestroyTree();
        return 0;
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SYSCOMMAND: {
        static const std::map<std::uintptr_t, ShowCommand> commands = {{SC_MINIMIZE, ShowCommand::kMinimize},
                                                                       {SC_MAXIMIZE, ShowCommand::kMaximize},
                                                                       {SC_RESTORE, ShowCommand::kRestore}};
        if (const auto command = commands.find(message.wParam); command != commands.end()) {
            ShowWindow(command->second);
        }
        return 0;
    }
    default:
        return std::nullopt;
    }
}

bool SHostWnd::InitFromXml(pugi::xml_node layout) {
    if (!layout.child("root")) {
        ReportProblem({layout_, " has no root element"});
        return false;
    }
    attributes_.translationContext = layout.attribute("trCtx").value(); // The title needs it.
    for (const pugi::xml_attribute attribute : layout.attributes()) {
        SetHostAttribute(attribute.name(), attribute.value());
    }
    if (!root_->parentWidget()) {
        root_->setWindowFlags(GetWindowFlags());
        root_->setAttribute(Qt::WA_TranslucentBackground, attributes_.translucent);
    }
    return root_->InitFromXml(layout.child("root"));
}

bool SHostWnd::SetHostAttribute(std::string_view name, std::string_view value) {
    if (!IsWindow()) {
        return false;
    }
    const std::map<std::string_view, std::function<bool()>> setters = {
        {"width", [&] { return ParseValue(value, attributes_.size.rwidth()); }},
        {"height", [&] { return ParseValue(value, attributes_.size.rheight()); }},
        {"minsize", [&] { return ParseValue(value, attributes_.minSize); }},
        {"resizable", [&] { return ParseValue(value, attributes_.resizable); }},
        {"translucent", [&] { return ParseValue(value, attributes_.translucent); }},
        {"appwnd", [&] { return ParseValue(value, attributes_.appWindow); }},
        {"toolwindow", [&] { return ParseValue(value, attributes_.toolWindow); }},
        {"wndtype",
         [&] {
             return ParseChoice(value, attributes_.tipWindow, {{"normal", false}, {"tooltip", true}});
         }},
        {"trctx", [&] { return ParseValue(value, attributes_.translationContext); }},
        {"title", [&] { return SetWindowText(root_->TranslateText(value)), true; }},
        {"icon", [&] { return root_->setWindowIcon(LoadIcon(value)), true; }},
    };
    const auto setter = setters.find(FoldCase(name));
    if (setter == setters.end() || !setter->second()) {
        ReportProblem({layout_, ": bad attribute ", name, "=", value});
        return false;
    }
    root_->RequestRelayout();
    return true;
}

Qt::WindowFlags SHostWnd::GetWindowFlags() const {
    const Qt::WindowFlags frameless = Qt::FramelessWindowHint;
    if (attributes_.tipWindow) {
        return frameless | Qt::ToolTip | Qt::WindowTransparentForInput;
    }
    if (attributes_.toolWindow) {
        return frameless | Qt::Tool;
    }
    return frameless | (GetVisibleOwner() && !attributes_.appWindow ? Qt::Dialog : Qt::Window);
}

SWindow* SHostWnd::GetRoot() const {
    return root_.get();
}

SWindow* SHostWnd::FindChildByName(std::string_view name, int depth) const {
    return root_ ? root_->FindChildByName(name, depth) : nullptr;
}

bool SHostWnd::HandleEvent(EventArgs& event) {
    const auto entry = eventMap_.find({event.sender->GetName(), event.id});
    if (entry == eventMap_.end()) {
        return false;
    }
    const EventHandler handler = entry->second; // It may rebind itself, or free this host.
    handler(event);
    return true;
}

void SHostWnd::ShowWindow(ShowCommand command) {
    if (!IsWindow()) {
        return;
    }
    root_->setAttribute(Qt::WA_ShowWithoutActivating, command == ShowCommand::kShowNoActivate);
    const Qt::WindowStates state = root_->windowState();
    switch (command) {
    case ShowCommand::kHide:
        root_->hide();
        return;
    case ShowCommand::kShow:
    case ShowCommand::kShowNoActivate:
        break;
    case ShowCommand::kShowNormal:
        root_->setWindowState(state & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    case ShowCommand::kMinimize:
        root_->setWindowState(state | Qt::WindowMinimized);
        break;
    case ShowCommand::kMaximize:
        root_->setWindowState(Qt::WindowMaximized);
        break;
    case ShowCommand::kRestore:
        // A hidden window comes back as it was.
        if (IsWindowVisible() || IsIconic()) {
            root_->setWindowState(state & ~(IsIconic() ? Qt::WindowMinimized : Qt::WindowMaximized));
        }
        break;
    }
    UpdateLayout();
    root_->setVisible(true);
    if (!root_->isWindow()) {
        root_->raise();
    }
}

bool SHostWnd::IsWindowVisible() const {
    return IsWindow() && root_->isVisible();
}

bool SHostWnd::IsIconic() const {
    return IsWindow() && root_->window()->isMinimized();
}

bool SHostWnd::IsZoomed() const {
    return IsWindow() && root_->isMaximized();
}

void SHostWnd::SetForegroundWindow() {
    if (IsOnView(GetHwnd())) {
        root_->raise();
        root_->activateWindow();
    }
}

bool SHostWnd::IsForegroundWindow() const {
    return IsWindow() && root_->windowHandle() && QGuiApplication::focusWindow() == root_->windowHandle();
}

void SHostWnd::SetTopmost(bool topmost) {
    if (!IsWindow()) {
        return;
    }
    // QWidget::setWindowFlag would hide the window.
    root_->overrideWindowFlags(root_->windowFlags().setFlag(Qt::WindowStaysOnTopHint, topmost));
    if (QWindow* native = root_->windowHandle()) {
        native->setFlag(Qt::WindowStaysOnTopHint, topmost);
    }
}

bool SHostWnd::IsTopmost() const {
    return IsWindow() && root_->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

std::wstring SHostWnd::GetWindowText() const {
    return IsWindow() ? root_->windowTitle().toStdWString() : std::wstring();
}

void SHostWnd::SetWindowText(std::wstring_view title) {
    if (IsWindow()) {
        root_->setWindowTitle(ToQString(title));
    }
}

void SHostWnd::SetOwner(WindowHandle owner) {
    owner_ = owner;
    if (IsWindow()) {
        root_->FollowOwner();
    }
}

QWidget* SHostWnd::GetVisibleOwner() const {
    return IsOnView(owner_) ? FromHandle(owner_)->root_->window() : nullptr;
}

QRect SHostWnd::GetWindowRect() const {
    if (!IsWindow()) {
        return {};
    }
    return root_->isWindow() ? root_->geometry() : root_->GetScreenRect();
}

void SHostWnd::MoveWindow(const QRect& rect) {
    if (!IsWindow()) {
        return;
    }
    const QSize laidOut = GetLayoutSize();
    if (rect.width() != laidOut.width()) {
        attributes_.size.setWidth(rect.width());
    }
    if (rect.height() != laidOut.height()) {
        attributes_.size.setHeight(rect.height());
    }
    Resize(rect.size());
    MoveWindow(rect.topLeft());
    UpdateLayout();
}

void SHostWnd::MoveWindow(QPoint topLeft) {
    if (IsWindow()) {
        root_->move(root_->isWindow() ? topLeft : root_->parentWidget()->mapFromGlobal(topLeft));
    }
}

/// The size that the attributes fix, with what the content needs in place of an automatic extent.
QSize SHostWnd::GetLayoutSize() const {
    QSize size = attributes_.size;
    if (size.width() < 0) {
        size.setWidth(root_->GetDesiredSize().width());
    }
    if (size.height() < 0) {
        size.setHeight(root_->GetDesiredHeight({size.width(), kUnbounded}));
    }
    return IsResizable() ? size.expandedTo(attributes_.minSize.boundedTo(root_->screen()->size())) : size;
}

void SHostWnd::Resize(QSize size) {
    size = size.expandedTo({1, 1});
    if (IsResizable()) {
        root_->setMinimumSize(attributes_.minSize.boundedTo(size));
        root_->resize(size);
    } else {
        root_->setFixedSize(size);
    }
}

void SHostWnd::CenterWindow(WindowHandle reference) {
    if (!IsWindow()) {
        return;
    }
    UpdateLayout();
    reference = reference == WindowHandle::None || reference == GetHwnd() ? owner_ : reference;
    const SHostWnd* over = IsOnView(reference) ? FromHandle(reference) : nullptr;
    const QRect workArea = (over ? over : this)->root_->screen()->availableGeometry();
    const QSize size = root_->size();
    const QPoint centered = CenteredIn(over ? over->GetWindowRect() : workArea, size);
    const QPoint furthest =
        workArea.topLeft() + QPoint(workArea.width() - size.width(), workArea.height() - size.height());
    MoveWindow(QPoint(std::max(std::min(centered.x(), furthest.x()), workArea.left()),
                      std::max(std::min(centered.y(), furthest.y()), workArea.top())));
}

void SHostWnd::CenterOnPrimaryScreen() {
    MoveWindow(CenteredIn(QGuiApplication::primaryScreen()->geometry(), GetWindowRect().size()));
}

void SHostWnd::UpdateLayout() {
    if (IsWindow()) {
        root_->RequestRelayout();
        root_->UpdateLayout();
    }
}

SMessageLoop& SHostWnd::GetMsgLoop() {
    return SApplication::Instance().GetMsgLoop();
}

void SHostWnd::SetToolTip(std::unique_ptr<IToolTip> toolTip) {
    toolTip_.reset();
    if (toolTip && IsWindow()) {
        // The main loop outlives every window; a dialog's own loop doesn't.
        toolTip_ = std::make_unique<SToolTipDriver>(*root_, SHostWnd::GetMsgLoop(), std::move(toolTip));
    }
}

QPoint CenteredIn(const QRect& area, QSize size) {
    return {area.left() + area.width() / 2 - size.width() / 2, area.top() + area.height() / 2 - size.height() / 2};
}

void EnableWindow(WindowHandle window, bool enable) {
    if (SHostWnd* host = SHostWnd::FromHandle(window)) {
        host->EnableWindow(enable);
    }
}

bool IsOnView(WindowHandle window) {
    const SHostWnd* host = SHostWnd::FromHandle(window);
    return host && host->IsWindowVisible() && !host->IsIconic();
}

} // namespace mivo::SOUI
