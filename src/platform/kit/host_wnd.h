#pragma once

#include "platform/kit/tool_tip.h"
#include "platform/kit/window.h"
#include "platform/messages/messages.h"

namespace mivo::SOUI {

class SRootWindow;

enum class ShowCommand {
    kHide,
    kShow,       ///< In its present state, which may be minimised.
    kShowNormal, ///< Neither minimised nor maximised.
    kShowNoActivate,
    kMinimize,
    kMaximize,
    kRestore, ///< One step back: from minimised to what it was before, or from maximised to normal.
};

/// A frameless top-level window built from a layout resource, with a handle for window messages. Its rectangles are
/// screen coordinates in dp. A class that handles WM_DESTROY calls DestroyWindow in its own destructor.
class SHostWnd {
public:
    explicit SHostWnd(std::string_view layout);
    SHostWnd(const SHostWnd&) = delete;
    SHostWnd& operator=(const SHostWnd&) = delete;
    virtual ~SHostWnd();

    /// Null unless the handle is that of a host window.
    static SHostWnd* FromHandle(WindowHandle window);
    /// The hosts that have a window, oldest first.
    static const std::vector<SHostWnd*>& GetAll();

    /// Makes the window, hidden. An empty `rect` leaves the size to the layout. False if the layout can't be loaded.
    bool Create(WindowHandle owner = WindowHandle::None, const QRect& rect = {});
    /// The same for a window that is drawn inside `owner`, above its controls, so that it needs no compositor to
    /// let them show through. It is destroyed with its owner.
    bool CreateOverlay(SHostWnd& owner, const QRect& rect);
    /// The handle dies now. The controls stay readable, but silent, until the object dies or is created again.
    void DestroyWindow();
    /// None before Create and after DestroyWindow.
    WindowHandle GetHwnd() const { return messageWindow_ ? messageWindow_->Handle() : WindowHandle::None; }
    bool IsWindow() const { return messageWindow_.has_value(); }

    /// Null before Create.
    SWindow* GetRoot() const;
    SWindow* FindChildByName(std::string_view name, int depth = SWindow::kAnyDepth) const;
    template <class T = SWindow>
    T* FindChildByName2(std::string_view name, int depth = SWindow::kAnyDepth) const {
        return root_ ? GetRoot()->FindChildByName2<T>(name, depth) : nullptr;
    }

    /// The event map: `handler`, which takes an `E&` or nothing, gets that event of every control of that name.
    /// May be called before Create.
    template <class E, class Handler>
    void BindEvent(std::string_view sender, Handler handler) {
        eventMap_[{std::string(sender), E::kId}] = MakeEventHandler<E>(std::move(handler));
    }
    template <class Handler>
    void BindCommand(std::string_view sender, Handler handler) {
        BindEvent<EventCmd>(sender, std::move(handler));
    }
    /// Gets every event of the controls, after their subscribers. True if the event map had an entry for it.
    virtual bool HandleEvent(EventArgs& event);

    /// An attribute of the layout's top element, such as "width" or "title".
    bool SetHostAttribute(std::string_view name, std::string_view value);
    QSize GetMinSize() const { return attributes_.minSize; }
    std::string_view GetTranslationContext() const { return attributes_.translationContext; }

    // The rest does nothing, or answers false or empty, while there is no window.
    void ShowWindow(ShowCommand command);
    /// Also true while minimised.
    bool IsWindowVisible() const;
    bool IsIconic() const;
    bool IsZoomed() const;
    /// A disabled window looks the same but takes no input, and the user can't close it.
    void EnableWindow(bool enable) { enabled_ = enable; }
    bool IsWindowEnabled() const { return enabled_; }
    /// Raises the window and asks the desktop to give it the keyboard.
    void SetForegroundWindow();
    bool IsForegroundWindow() const;
    void SetTopmost(bool topmost);
    bool IsTopmost() const;
    std::wstring GetWindowText() const;
    void SetWindowText(std::wstring_view title);
    WindowHandle GetOwner() const { return owner_; }
    void SetOwner(WindowHandle owner);
    /// True if the layout draws its own outline and shadow.
    bool IsTranslucent() const { return attributes_.translucent; }
    bool IsResizable() const { return attributes_.resizable; }

    QRect GetWindowRect() const;
    /// An automatic width or height that this changes stays fixed from then on.
    void MoveWindow(const QRect& rect);
    void MoveWindow(QPoint topLeft);
    /// Over `reference`, or else the owner, if that is on view; otherwise over the work area. Stays on the screen.
    void CenterWindow(WindowHandle reference = WindowHandle::None);
    void CenterOnPrimaryScreen();
    /// Brings the layout, and an automatic size, up to date now.
    void UpdateLayout();

    virtual SMessageLoop& GetMsgLoop();
    /// Without one, the window shows no tips.
    void SetToolTip(std::unique_ptr<IToolTip> toolTip);
    IToolTip* GetToolTip() const { return toolTip_ ? &toolTip_->GetToolTip() : nullptr; }

protected:
    /// The message map. An override passes what it leaves unhandled on to its base. The kit's own handles
    /// WM_CREATE, WM_DESTROY, WM_SYSCOMMAND and WM_CLOSE, which destroys the window.
    virtual Handled ProcessMessage(const Message& message);
    /// Builds the window from the top element of its layout.
    virtual bool InitFromXml(pugi::xml_node layout);
    /// Escape was pressed, and no control had a use for it.
    virtual void OnEscape() {}

    /// The owner's top-level widget while it is on view, else null.
    QWidget* GetVisibleOwner() const;

private:
    friend class SRootWindow;

    struct Attributes {
        QSize size{kWrapContent, kWrapContent};
        QSize minSize{0, 0};
        std::string translationContext;
        bool resizable = false;
        bool translucent = false;
        bool appWindow = false;
        bool toolWindow = false;
        bool tipWindow = false;
    };

    bool CreateIn(QWidget* container, WindowHandle owner, const QRect& rect);
    Qt::WindowFlags GetWindowFlags() const;
    QSize GetLayoutSize() const;
    void Resize(QSize size);

    std::string layout_;
    Attributes attributes_;
    std::map<std::pair<std::string, int>, EventHandler> eventMap_;
    WindowHandle owner_ = WindowHandle::None;
    bool enabled_ = true;
    bool destroying_ = false;
    std::unique_ptr<SRootWindow> root_;
    std::unique_ptr<SToolTipDriver> toolTip_;
    std::optional<MessageWindow> messageWindow_;
};

/// The top left corner that centres `size` over `area`.
QPoint CenteredIn(const QRect& area, QSize size);

/// SHostWnd::EnableWindow by handle; any other window is left alone.
void EnableWindow(WindowHandle window, bool enable);

/// True for a host window that is visible and not minimised.
bool IsOnView(WindowHandle window);

} // namespace mivo::SOUI
