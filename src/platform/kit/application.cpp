/*
 * Starts Qt, routes its input and the kit's messages, and creates windows and finds styles and ids
 * by name. SApplication builds the Toolkit first: that settles the environment, starts
 * QApplication, and then connects the input filter, the message queue and the screens. Input is
 * offered to the message loop before a disabled host can refuse it, and only then goes on to Qt's
 * widgets. Layout elements are looked up in a table of factories, and styles in the pushed pools
 * before the UI definition.
 */
#include "platform/kit/application.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSocketNotifier>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>

#include "platform/kit/accessibility.h"
#include "platform/kit/builtin_windows.h"
#include "platform/kit/diagnostics.h"
#include "platform/kit/host_wnd.h"
#include "platform/kit/message_loop.h"
#include "platform/kit/ui_trace.h"
#include "platform/os/debug_output.h"

namespace mivo::SOUI {
namespace {

// Null until the Toolkit is complete, so code that runs while Qt starts must not call Instance().
SApplication* instance = nullptr;

void WriteQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Qt aborts the program after a fatal message, so that one is printed whatever the debug
    // setting.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    } else if (os::IsDebugOutputEnabled()) {
        os::DebugLine(text.toStdString());
    }
}

/// Qt's command line, and what must be settled before Qt starts.
struct Startup {
    explicit Startup(std::string_view className) {
        // Placing windows and grabbing keys need X11, so Xwayland is preferred to Wayland.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
            words.insert(words.end(), {"-platform", "xcb"});
        }
        // This must follow the last insertion: argv points into the strings, and a vector that
        // grows moves them.
        std::ranges::transform(words, std::back_inserter(argv), [](std::string& word) { return word.data(); });
        // Counted before the closing null is added. With the platform words there are three
        // arguments and four entries in argv.
        argc = static_cast<int>(argv.size());
        argv.push_back(nullptr);
        qInstallMessageHandler(WriteQtMessage);
        QCoreApplication::setApplicationName(ToQString(className));
        // The web engine crashes if it is loaded later without this.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        // That would load the OpenGL driver now, which doubles the memory in use, and no window of ours needs it.
        // So the web engine has to draw with Qt Quick's software renderer.
        openGlTurnedOff = qEnvironmentVariableIsEmpty(kOpenGlVariable) && qputenv(kOpenGlVariable, "none");
    }

    /// Once Qt has started: the programs that this one opens must not inherit its choice.
    void RestoreEnvironment() const {
        if (openGlTurnedOff) {
            qunsetenv(kOpenGlVariable);
        }
    }

    static constexpr char kOpenGlVariable[] = "QT_XCB_GL_INTEGRATION";

    std::vector<std::string> words{program_invocation_name};
    std::vector<char*> argv;
    int argc = 0;
    bool openGlTurnedOff = false;
};

std::optional<InputMessage> ToInputMessage(const QEvent& event) {
    using enum InputMessage::Kind;
    static const std::map<QEvent::Type, InputMessage::Kind> kinds = {{QEvent::MouseMove, kMove},
                                                                     {QEvent::MouseButtonPress, kButtonDown},
                                                                     {QEvent::MouseButtonRelease, kButtonUp},
                                                                     {QEvent::MouseButtonDblClick, kDoubleClick}};
    const auto kind = kinds.find(event.type());
    if (kind == kinds.end()) {
        return std::nullopt;
    }
    // The cast is valid because the table holds only types that Qt delivers as QMouseEvent.
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    return InputMessage{kind->second, mouse.button(), mouse.globalPosition().toPoint()};
}

/// Releases still pass, so that nothing stays held down in a window that was disabled meanwhile.
bool IsRefusedByDisabledHost(const QObject* window, const QEvent& event) {
    const bool isRelease = event.type() == QEvent::MouseButtonRelease || event.type() == QEvent::KeyRelease;
    // Painting, resizing and the like must still reach a disabled host; only input and the wish to
    // close are held back.
    if (isRelease || !(event.isInputEvent() || event.type() == QEvent::Close)) {
        return false;
    }
    return std::ranges::any_of(SHostWnd::GetAll(), [window](const SHostWnd* host) {
        return !host->IsWindowEnabled() && host->GetRoot()->windowHandle() == window;
    });
}

/// Sees each input event once, as it reaches a top-level window.
class InputRouter : public QObject {
    // It sees the objects of Qt WebEngine too, which is built without type information, so the undefined-behaviour
    // sanitizer could not check their type.
    __attribute__((no_sanitize("vptr"))) bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter on the application also sees the event again when Qt passes it to the widgets.
        // Only its delivery to the QWindow counts.
        if (!watched->isWindowType()) {
            return false;
        }
        const auto input = ToInputMessage(*event);
        if ((input && SMessageLoop::Filter(*input)) || IsRefusedByDisabledHost(watched, *event)) {
            // Returning true only stops the delivery. A close event starts out accepted, so it
            // must be ignored as well for the window to stay open.
            event->ignore();
            return true;
        }
        return false;
    }
};

void WatchScreen(QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, [](const QRect& geometry) {
        // The hosts are listed when the change comes, not when the screen is connected, so windows
        // made later are told too.
        for (const SHostWnd* host : SHostWnd::GetAll()) {
            PostMessage(host->GetHwnd(), {.id = WM_DISPLAYCHANGE, .payload = geometry.size()});
        }
    });
}

bool ApplyPaletteEntry(pugi::xml_attribute entry, QPalette& palette) {
    QColor color;
    QPalette::ColorRole role = QPalette::Text;
    // "disabledText" is no choice in the list below, so the role keeps its initial value, Text,
    // and only the group differs.
    const bool disabled = std::string_view(entry.name()) == "disabledText";
    if (!ParseValue(entry.value(), color) || !(disabled || ParseChoice(entry.name(), role,
                                                                       {{"window", QPalette::Window},
                                                                        {"base", QPalette::Base},
                                                                        {"button", QPalette::Button},
                                                                        {"text", QPalette::Text},
                                                                        {"placeholder", QPalette::PlaceholderText},
                                                                        {"line", QPalette::Mid},
                                                                        {"tint", QPalette::AlternateBase},
                                                                        {"highlight", QPalette::Highlight},
                                                                        {"highlightedText", QPalette::HighlightedText},
                                                                        {"focus", QPalette::Link}}))) {
        return false;
    }
    // Entries apply in document order, and All includes the disabled group. So "disabledText" has
    // to stand after "text" in the palette element, or "text" overwrites it.
    const QPalette::ColorGroup group = disabled ? QPalette::Disabled : QPalette::All;
    palette.setColor(group, role, color);
    if (role == QPalette::Text) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::ButtonText, color);
    }
    return true;
}

} // namespace

class SApplication::Toolkit {
public:
    explicit Toolkit(std::string_view className) : startup_(className), qt_(startup_.argc, startup_.argv.data()) {
        startup_.RestoreEnvironment();
        std::setlocale(LC_NUMERIC, "C"); // Qt has just taken the user's locale.
        QApplication::setStyle(QStringLiteral("Fusion"));
        // Closing the last window must not end the program; Quit does that.
        QApplication::setQuitOnLastWindowClosed(false);
        qt_.installEventFilter(&router_);
        QObject::connect(&messages_, &QSocketNotifier::activated, DispatchMessages);
        QObject::connect(&qt_, &QGuiApplication::screenAdded, WatchScreen);
        // The signal above tells only of screens added from now on, so those already present are
        // connected here.
        std::ranges::for_each(QGuiApplication::screens(), WatchScreen);
        InstallAccessibility();
    }

    SMessageLoop& Loop() { return loop_; }

private:
    // The order of these members matters. QApplication keeps references to argc and argv, so
    // Startup must be built before it and destroyed after it. The socket notifier needs a running
    // Qt, so it comes later and goes earlier.
    Startup startup_;
    QApplication qt_;
    InputRouter router_;
    UiTrace trace_;
    QSocketNotifier messages_{MessageQueueDescriptor(), QSocketNotifier::Read};
    SMessageLoop loop_;
};

SApplication::SApplication(std::string_view className) : toolkit_(std::make_unique<Toolkit>(className)) {
    instance = this;
    RegisterBuiltinWindows(*this);
}

SApplication::~SApplication() {
    // Qt is taken down while the pointer is still set, so code that runs during the shutdown can
    // still reach Instance().
    toolkit_.reset();
    instance = nullptr;
}

bool SApplication::Exists() {
    return instance != nullptr;
}

SApplication& SApplication::Instance() {
    return *instance;
}

int SApplication::Run() {
    // A loop that ends without a code counts as 0.
    return GetMsgLoop().Run().value_or(0);
}

void SApplication::Quit(int code) {
    GetMsgLoop().Quit(code);
    // This also ends the Qt event loops that are running on the UI thread, nested ones included.
    QCoreApplication::exit(code);
}

SMessageLoop& SApplication::GetMsgLoop() {
    return toolkit_->Loop();
}

void SApplication::RegisterWindow(std::string_view element, WindowFactory factory) {
    // A name that is already taken gets the new factory, so a program can replace one of the
    // built-in controls.
    factories_[FoldCase(element)] = {std::string(element), std::move(factory)};
}

std::unique_ptr<SWindow> SApplication::CreateWindow(std::string_view element) const {
    const auto found = factories_.find(FoldCase(element));
    if (found == factories_.end()) {
        ReportProblem({"unknown element ", element});
        return nullptr;
    }
    const auto& [className, factory] = found->second;
    std::unique_ptr<SWindow> window = factory();
    // The class name is the spelling given at registration, whatever case the caller used, so the
    // default style is found under that spelling.
    window->className_ = className;
    window->ApplyAttributes(FindStyle("default." + className));
    return window;
}

bool SApplication::LoadUiDefinition(std::string_view resource) {
    const pugi::xml_document document = resources_.LoadXml(resource);
    const pugi::xml_node definition = document.child("UIDEF");
    QFont font = QApplication::font();
    QPalette palette = QApplication::palette();
    // The entries change copies of the font and palette. One bad entry therefore leaves the
    // application as it was.
    const bool sound = ParseValue(definition.child("font").attribute("value").value(), font) &&
                       std::ranges::all_of(definition.child("palette").attributes(), [&](pugi::xml_attribute entry) {
                           return ApplyPaletteEntry(entry, palette);
                       });
    if (!sound) {
        ReportProblem({"bad font or palette in ", resource});
        return false;
    }
    QApplication::setFont(font);
    QApplication::setPalette(palette);
    return true;
}

int SApplication::FindNamedId(std::string_view name) const {
    const auto found = std::ranges::lower_bound(namedIds_, name, {}, &NamedId::name);
    // The search gives the first name that is not less than the wanted one, which may be another.
    // In a table of "cancel" and "ok", "no" lands on "ok" and the result is 0.
    return found != namedIds_.end() && found->name == name ? found->id : 0;
}

pugi::xml_node SApplication::FindStyle(std::string_view name) const {
    // The search runs backwards, so the pool pushed last wins.
    for (auto pool = stylePools_.rbegin(); pool != stylePools_.rend(); ++pool) {
        if (const pugi::xml_node style = (*pool)->Find(name)) {
            return style;
        }
    }
    return uiDef_.styles.Find(name);
}

} // namespace mivo::SOUI
