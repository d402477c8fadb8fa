/*
 * Starts the kit's application inside the test process, on a screen or offscreen, and gathers the
 * kit's log messages for tests to take. The order of the constructor matters: screen, platform,
 * application, message handler, then resources and theme. Members end in reverse, so the
 * application goes before the resources and the screen that it uses.
 */
#include "support/ui/ui_rig.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <stdexcept>

#include "platform/kit/diagnostics.h"
#include "support/program_end.h"
#include "support/wait.h"
#include "uikit/controls/wke_webkit.h"
#include "uikit/windows/resource_loader.h"

namespace mivo::test {
namespace {

std::vector<std::string> problems;
QtMessageHandler kitHandler = nullptr;

// Members end in reverse order, so the engine goes before the rig's application.
struct WebPages {
    UiRig rig{ScreenOptions{}};
    SOUI::WebEngineGuard engine;
};

std::optional<WebPages> webPages;

void CollectProblem(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (qstrcmp(context.category, SOUI::kLogCategory) == 0) {
        problems.push_back(text.toStdString());
    }
    kitHandler(type, context, text);
}

} // namespace

UiRig::UiRig(std::optional<ScreenOptions> screen) {
    if (screen) {
        screen_.emplace(*screen);
    }
    // Qt reads this variable when the application is made, so it must be set before that.
    qputenv("QT_QPA_PLATFORM", screen ? "xcb" : "offscreen");
    application_.emplace("MivoTest");
    problems.clear();
    kitHandler = qInstallMessageHandler(CollectProblem);
    InstallProgramResources();
    LoadTheme();
}

UiRig::~UiRig() = default;

std::string_view UiRig::AddResource(std::string name, std::string bytes) {
    // A deque doesn't move its elements as it grows, so the returned name and the entry given to
    // the provider stay valid while the rig lives.
    AddedResource& added = resources_.emplace_back(std::move(name), std::move(bytes));
    added.entry = {added.name, added.bytes};
    App().GetResources().AddResProvider({&added.entry, 1});
    return added.name;
}

std::vector<std::string> UiRig::TakeProblems() {
    return std::exchange(problems, {});
}

bool UiRig::PumpUntil(const std::function<bool()>& holds) {
    return WaitUntil([&] {
        QCoreApplication::processEvents();
        return holds();
    });
}

void UiRig::Soon(std::function<void()> step) {
    QTimer::singleShot(0, std::move(step));
}

void UiRig::Show(SOUI::SHostWnd& host) {
    host.ShowWindow(SOUI::ShowCommand::kShow);
    WaitUntilActive(host);
}

void UiRig::WaitUntilActive(const SOUI::SHostWnd& host) {
    if (!PumpUntil([&] { return host.IsForegroundWindow() && host.GetRoot()->windowHandle()->isExposed(); })) {
        throw std::runtime_error("the window never became active");
    }
}

Rect UiRig::RectOf(const SOUI::SWindow& window) const {
    const QRect rect = window.GetScreenRect();
    // With a ratio of 1.5, a width of 33 becomes 49.5 and is rounded to 50.
    const auto pixels = [ratio = window.devicePixelRatioF()](int length) { return qRound(length * ratio); };
    return {pixels(rect.x()), pixels(rect.y()), pixels(rect.width()), pixels(rect.height())};
}

void UiRig::Click(const SOUI::SWindow& window, MouseButton button) {
    GetScreen().Click(RectOf(window).Centre(), button);
}

UiRig& WebPageRig() {
    if (!webPages) {
        webPages.emplace();
        AtProgramEnd([] { webPages.reset(); });
    }
    return webPages->rig;
}

} // namespace mivo::test
