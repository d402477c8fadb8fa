#pragma once

#include <QWidget>
#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/kit/event.h"
#include "platform/kit/layout.h"
#include "platform/kit/skin.h"
#include "platform/kit/text.h"
#include "platform/kit/window_messages.h"

namespace mivo::SOUI {

class SHostWnd;

/// How a window looks; set by its attributes.
struct WindowStyle {
    SkinPtr skin;
    QColor background;
    QColor borderColor;
    int round = 0;   ///< The corner radius of the background and the border.
    QMargins margin; ///< The thickness of the border.
    QMargins padding;
    std::array<QColor, 4> textColors; ///< By frame; what is unset is inherited.
    TextFormat textFormat;
    bool drawFocusRect = true;
};

struct ToolTipInfo {
    std::wstring text;
    QRect area;   ///< In the window's coordinates.
    int item = 0; ///< Tells the tips of one window apart.
};

/// The base of all controls, and the element "window": a box with a skin, a text and children. See docs/layouts.md.
///
/// All lengths are in dp, which are Qt's logical pixels, and relative to the window itself. A control overrides
/// Qt's input handlers as any widget does and may hold plain Qt widgets besides its child windows. UI thread only.
class SWindow : public QWidget {
public:
    static constexpr int kAnyDepth = -1;

    SWindow();
    ~SWindow() override;

    // Identity.
    const std::string& GetName() const { return name_; }
    int GetID() const { return id_; }
    void SetID(int id) { id_ = id; }
    std::int64_t GetUserData() const { return userData_; }
    void SetUserData(std::int64_t data) { userData_ = data; }

    // Building from XML. Faults are reported and skipped.
    /// Applies the attributes and the text, then calls OnCreate and CreateChildren. False if OnCreate refuses.
    bool InitFromXml(pugi::xml_node element);
    /// Creates a child for each child element. A control with elements of its own overrides it.
    virtual bool CreateChildren(pugi::xml_node element);
    /// Null if the element is unknown or the control refuses.
    SWindow* CreateChild(pugi::xml_node element);
    SWindow* CreateChildFromXml(std::string_view xml);
    /// Appends the children of the `include` root of a layout resource.
    bool IncludeLayout(std::string_view resource);
    /// `name` is matched without regard to case. False, and reported, for an unknown name or a bad value.
    virtual bool SetAttribute(std::string_view name, std::string_view value);

    // The tree.
    SWindow* GetParent() const { return parent_; }
    std::vector<SWindow*> GetChildren() const;
    /// Null for a window that is in no host's tree and has no owner that is.
    SHostWnd* GetHost() const;
    /// The owner gets this window's events in place of the host: a combo box owns its drop-down list.
    void SetOwner(SWindow* owner) { owner_ = owner; }
    SWindow* InsertChild(std::unique_ptr<SWindow> child);
    std::unique_ptr<SWindow> DetachChild(SWindow* child);
    /// Safe inside the child's own handlers: it leaves the tree now, and is freed when they have returned.
    void DestroyChild(SWindow* child);
    SWindow* FindChildByName(std::string_view name, int depth = kAnyDepth) const;
    SWindow* FindChildByID(int id, int depth = kAnyDepth) const;
    /// Null, and reported, if there is no such child or it is no `T`.
    template <class T = SWindow>
    T* FindChildByName2(std::string_view name, int depth = kAnyDepth) const {
        T* child = dynamic_cast<T*>(FindChildByName(name, depth));
        if (!child) {
            ReportMissingChild(typeid(T).name(), name, depth);
        }
        return child;
    }

    // Texts. They are plain text, never markup, and are not translated here.
    virtual std::wstring GetWindowText() const { return text_; }
    virtual void SetWindowText(std::wstring_view text);
    const std::wstring& GetToolTipText() const { return tip_; }
    void SetToolTipText(std::wstring_view text) { tip_ = text; }
    /// The tip at a point of this window. Without a text, the parent is asked.
    virtual ToolTipInfo GetToolTip(QPoint point) const;
    /// A text of the layout, resolved and translated in the host's context.
    std::wstring TranslateText(std::string_view text) const;

    // State.
    /// This window's own flag, whatever its parents are.
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible); // NOLINT(bugprone-virtual-near-miss): sets the flag, then calls Qt's setVisible.
    /// Also false while a parent is disabled.
    bool IsEnabled() const { return isEnabled(); }
    void EnableWindow(bool enable) { setEnabled(enable); }
    bool IsChecked() const { return checked_; }
    virtual void SetCheck(bool checked);
    bool IsFocused() const;
    void SetFocus() { setFocus(); }
    /// Leaves the host without a focused control, if this one has the focus.
    void KillFocus();
    /// The skin frame for the present state. What is inside a button follows the button.
    int GetStateFrame() const;
    void Invalidate() { update(); }

    // Events.
    /// `handler` takes an `E&` or nothing, and stays for the window's life.
    template <class E, class Handler>
    void Subscribe(Handler handler) {
        subscribers_.push_back({.id = E::kId, .handler = MakeEventHandler<E>(std::move(handler))});
    }
    /// The same by the event's name.
    void Subscribe(std::string eventName, EventHandler handler);
    /// Tells the subscribers, then the owner or else the host. A handler may destroy this window.
    virtual void FireEvent(EventArgs& event);
    void FireCommand();
    /// Returns the previous setting. See also MutedEvents.
    bool SetEventsMuted(bool muted) { return std::exchange(muted_, muted); }
    /// Offers a key to the "accel" attributes of this window and its visible, enabled descendants.
    bool TranslateAccelerator(QKeyCombination keys);

    /// A message that the host passes on to its notify windows.
    virtual Handled ProcessMessage(const Message& message);

    /// Starts or restarts a timer that calls OnTimer.
    void SetTimer(int id, std::chrono::milliseconds interval);
    void KillTimer(int id);

    // Geometry.
    const WindowStyle& GetStyle() const { return style_; }
    const LayoutParams& GetLayoutParams() const { return params_; }
    /// Inside the border.
    QRect GetClientRect() const { return rect() - style_.margin; }
    /// Inside the border and the padding: where the text and the children go.
    QRect GetContentRect() const { return GetClientRect() - style_.padding; }
    QRect GetScreenRect() const { return {mapToGlobal(QPoint()), size()}; }
    /// The size that the attributes fix, or else what the content needs in `room`.
    QSize GetDesiredSize(QSize room = {kUnbounded, kUnbounded}) const;
    /// The same for the height, when the width is exactly that of `room`.
    int GetDesiredHeight(QSize room) const;
    /// Places this window in its parent and lays out its children.
    void Move(const QRect& place);
    /// Has the whole tree laid out again before it is next painted.
    void RequestRelayout();
    /// Lays the whole tree out now, if that has been requested.
    void UpdateLayout();
    virtual void UpdateChildrenPosition();

    QColor GetTextColor(int frame) const;

protected:
    /// Declares an attribute of a derived control, from its constructor. `target` is a member for which there is a
    /// ParseValue, a std::wstring member for a translated text, or a callable `bool(std::string_view)`.
    template <class Target>
    void BindAttribute(std::string_view name, Target&& target) {
        auto& setter = attributes_[FoldCase(name)];
        if constexpr (std::is_invocable_v<Target, std::string_view>) {
            setter = std::forward<Target>(target);
        } else if constexpr (std::is_same_v<Target, std::wstring&>) {
            setter = [this, &target](std::string_view text) { return target = TranslateText(text), true; };
        } else {
            setter = [&target](std::string_view text) { return ParseValue(text, target); };
        }
    }

    WindowStyle& Style() { return style_; }
    const Layout& GetLayout() const { return layout_; }
    /// A clickable window shows hover and pushed states and calls OnClick. Others leave the mouse to their parent.
    void SetClickable(bool clickable) { clickable_ = clickable; }

    /// After the attributes, before the children. False drops the window.
    virtual bool OnCreate() { return true; }
    /// When the window or its host is destroyed; the object is still whole.
    virtual void OnDestroy() {}
    /// After any attribute has been set.
    virtual void OnAttributeChanged() {}
    /// After Move has changed the size, before the children are placed.
    virtual void OnSize() {}
    virtual void OnTimer(int /*id*/) {}
    virtual void OnClick() { FireCommand(); }
    /// The key of the "accel" attribute was pressed and the focused control had no use for it.
    virtual bool OnAccelerator();
    /// What the text and the children need, without border and padding, given at most `room`.
    virtual QSize MeasureContent(QSize room) const;
    /// Lays out the tree of which this is the top.
    virtual void OnLayoutTree() { UpdateChildrenPosition(); }

    /// Background, text and focus mark. The painter comes with the window's font and its text colour as pen.
    virtual void OnPaint(QPainter& painter);
    void PaintBackground(QPainter& painter) const;
    virtual int GetSkinFrame() const { return GetStateFrame(); }
    /// Draws only while the window has the focus from the keyboard.
    void PaintFocus(QPainter& painter, const QRect& area) const;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class SApplication;
    friend class SHostWnd;
    struct BaseAttributes;

    struct Subscriber {
        int id = 0;
        std::string name; ///< Counts in place of the id, unless it is empty.
        EventHandler handler;
    };

    bool ApplyClasses(std::string_view names);
    void ApplyAttributes(pugi::xml_node element);
    SWindow* FindChild(const std::function<bool(const SWindow&)>& matches, int depth) const;
    void ReportMissingChild(std::string_view type, std::string_view name, int depth) const;
    void DestroyTree();
    SWindow& Top();
    QSize MeasureWithFrame(QSize room) const;
    void SetPushed(bool pushed);

    std::string className_;
    std::string name_;
    int id_ = 0;
    std::int64_t userData_ = 0;
    std::wstring text_;
    std::wstring tip_;
    QKeyCombination accelerator_;
    WindowStyle style_;
    LayoutParams params_;
    Layout layout_;

    SHostWnd* host_ = nullptr; ///< Set on a host's root only.
    SWindow* parent_ = nullptr;
    SWindow* owner_ = nullptr;
    std::vector<std::unique_ptr<SWindow>> children_;
    std::map<std::string, std::function<bool(std::string_view)>, std::less<>> attributes_;
    std::vector<Subscriber> subscribers_;
    std::map<int, int> timers_; ///< Qt's timer ids by ours.

    bool visible_ = true;
    bool checked_ = false;
    bool clickable_ = false;
    bool held_ = false;   ///< The left button went down here and is still down.
    bool pushed_ = false; ///< Held, with the pointer inside.
    bool keyboardFocus_ = false;
    bool muted_ = false;
    bool destroyed_ = false;
    bool layoutDirty_ = false; ///< This and the next are kept on the top of a tree.
    bool layingOut_ = false;
};

/// Keeps a window from firing events for as long as it lives.
class MutedEvents {
public:
    explicit MutedEvents(SWindow& window) : window_(window), previous_(window.SetEventsMuted(true)) {}
    MutedEvents(const MutedEvents&) = delete;
    MutedEvents& operator=(const MutedEvents&) = delete;
    ~MutedEvents() { window_.SetEventsMuted(previous_); }

private:
    SWindow& window_;
    bool previous_;
};

} // namespace mivo::SOUI
