/*
 * Tests what windows take from resources and how they pass messages on: layout parts with
 * handlers, a minimum size applied on a display change, theme styles, string loading and
 * translations. Resources, theme name and translations are set up before the window that uses them
 * is created, since the window picks them up while it is built. Messages are sent straight to the
 * host's handle, and the handlers' logs show who received them and in which order.
 */
#include <gmock/gmock.h>

#include "foundation/tasks/main_thread_dispatcher.h"
#include "support/ui/ui_rig.h"
#include "uikit/windows/ctrl_part.h"
#include "uikit/windows/dlg_base_wnd.h"
#include "uikit/windows/resource_loader.h"
#include "uikit/windows/theme.h"

namespace mivo::SOUI {
namespace {

using testing::ElementsAre;

/// Handles only WM_USER + 1.
class LoggingHandler : public ISCtrlPartHandler {
public:
    // The host must already be created, or there is no part to look up. Registering the part with
    // the host brings it the host's messages, and SetHandler passes them on to this object.
    LoggingHandler(SDlgBaseWnd& host, std::string_view part)
        : ISCtrlPartHandler(&host, host.FindChildByName2<SCtrlPart>(part)) {
        host.AddNotifyWnd(GetPart());
        GetPart()->SetHandler(this);
    }

    void OnInit() override { log.emplace_back("init"); }
    void OnCommand(int code, int id) override { log.push_back(std::to_string(code) + "/" + std::to_string(id)); }
    void OnCopyData(const Message&) override { log.emplace_back("data"); }
    void OnTimer(TimerId) override { log.emplace_back("timer"); }
    MessageResult OnHostMessage(const Message& message) override {
        log.emplace_back("user");
        // Marks the message as handled or not. Only a handled one ends the round through the parts
        // and returns the 5 to the sender.
        GetPart()->SetMsgHandled(message.id == WM_USER + 1);
        return 5;
    }

    std::vector<std::string> log;
};

TEST(WindowBaseTest, PartsLoadTheirLayoutsAndShareTheHostsMessages) {
    test::UiRig rig;
    // Has to precede Create, which builds the part elements of the layout.
    rig.App().RegisterWindow<SCtrlPart>("part");
    rig.AddResource("LAYOUT:one", "<include><text name='one'/></include>");
    rig.AddResource("OTHER:two", "<include><text name='two'/></include>");
    SDlgBaseWnd host(
        rig.AddResource("LAYOUT:test", "<host><root><part name='a' src='one'/><part name='b'/></root></host>"));
    ASSERT_TRUE(host.Create());
    LoggingHandler first(host, "a");
    LoggingHandler second(host, "b");

    // A src without a type is looked up as LAYOUT. Setting another src replaces the old content
    // rather than adding to it.
    EXPECT_TRUE(first.FindChildByName("one"));
    first.GetPart()->SetAttribute("src", "OTHER:two");
    EXPECT_FALSE(first.FindChildByName("one"));
    EXPECT_TRUE(first.FindChildByName("two"));

    EXPECT_EQ(SendMessage(host.GetHwnd(), {WM_USER + 1}), 5);
    EXPECT_EQ(SendMessage(host.GetHwnd(), {WM_USER + 2}), 0);
    for (const MessageId id : {WM_COMMAND, WM_TIMER, WM_COPYDATA, UM_MAIN_THREAD_TASK, WM_SIZE}) {
        // 0x10004 holds 1 in the high word and 4 in the low word, which OnCommand receives as code
        // 1 and id 4.
        SendMessage(host.GetHwnd(), {id, 0x10004});
    }
    // The first part handles WM_USER + 1, so the second never sees it. WM_USER + 2 is left
    // unhandled and reaches both. Commands, timers and copied data go to both as well, while the
    // task and size messages reach neither handler.
    EXPECT_THAT(first.log, ElementsAre("init", "user", "user", "1/4", "timer", "data"));
    EXPECT_THAT(second.log, ElementsAre("init", "user", "1/4", "timer", "data"));
}

TEST(WindowBaseTest, AWindowThatIsTooLowGrowsAfterADisplayChange) {
    test::UiRig rig;
    // Too low at 500, the first window grows to the minimum size in both directions. The second is
    // capped by the 800 by 600 screen. The third is narrower than 960 but high enough at 700, and
    // keeps its size: height alone decides.
    const struct {
        QSize before, screen, after;
    } cases[] = {{{900, 500}, {1024, 768}, {960, 640}},
                 {{700, 500}, {800, 600}, {800, 600}},
                 {{900, 700}, {1024, 768}, {900, 700}}};
    for (const auto& [before, screen, after] : cases) {
        SDlgBaseWnd host(rig.AddResource("LAYOUT:test", "<host minsize='960,640' resizable='1'><root/></host>"));
        host.Create(WindowHandle::None, QRect({10, 20}, before));
        SendMessage(host.GetHwnd(), {.id = WM_DISPLAYCHANGE, .payload = screen});
        EXPECT_EQ(host.GetWindowRect(), QRect({10, 20}, after));
    }
}

TEST(ThemeTest, AWindowUsesTheFirstStyleOfTheCurrentThemeForAsLongAsItLives) {
    test::UiRig rig;
    const auto layout = rig.AddResource("LAYOUT:test", R"(<host>
        <themeStyle>
          <style theme="Default"><class name="c" data="1"/></style>
          <style theme="default"><class name="c" data="2"/></style>
          <style theme="default"><class name="c" data="3"/></style>
          <style theme="dark"><class name="c" data="4"/></style>
        </themeStyle>
        <root class="c"/></host>)");
    // Names are compared with case, so "Default" with data 1 is passed over and the first
    // "default" gives 2. A theme without a style leaves the data at 0.
    for (const auto& [theme, data] : {std::pair{L"dark", 4}, {L"panda", 0}, {L"default", 2}}) {
        SetThemeName(theme);
        SDlgBaseWnd host(layout);
        host.Create();
        EXPECT_EQ(host.GetRoot()->GetUserData(), data);
    }
    // The style went with the last window, which ended inside the loop.
    EXPECT_FALSE(rig.App().FindStyle("c"));
    EXPECT_EQ(LoadThemeStyles({}, nullptr), -1);
}

TEST(ThemeTest, TheLoaderInstallsOnlyWhatItCanLoad) {
    test::UiRig rig;
    // Two entries share one name, and loading that name must install both.
    static constexpr Resource kModule[] = {{"X:strings", "<string><s name='a' value='A'/></string>"},
                                           {"X:strings", "<string><s name='b' value='B'/></string>"}};
    const SSouiResourceLoader loader(SSouiResourceLoader::Kind::kString);
    // A name needs exactly one type and one non-empty name. Case does not matter, as the
    // successful load below shows.
    for (const std::string_view bad : {"strings", "X:", "X:strings:more"}) {
        EXPECT_FALSE(loader.Load(kModule, bad)) << bad;
    }
    EXPECT_TRUE(loader.Load(kModule, "x:STRINGS"));
    EXPECT_EQ(ResolveText("@string/a") + ResolveText("@string/b"), L"AB");
}

TEST(ThemeTest, TextsStayAsWrittenUntilTranslationsAreLoaded) {
    test::UiRig rig;
    EXPECT_EQ(Translate(L"取消"), L"取消");
    // A failed load leaves the texts as they are.
    EXPECT_FALSE(LoadTranslations("nothing", "LANG", "nothing", "LANG"));
    ASSERT_TRUE(LoadTranslations("EN", "LANG", "EN", "LANGGLOBAL"));

    EXPECT_EQ(rig.App().GetTranslator().GetLanguage(), "en");
    SDlgBaseWnd host(rig.AddResource("LAYOUT:test", "<host title='提示' trCtx='x'><root>取消</root></host>"));
    host.Create();
    // The window title and the text inside the layout are both translated while the window is
    // created.
    EXPECT_EQ(host.GetWindowText(), L"Notice");
    EXPECT_EQ(host.GetRoot()->GetWindowText(), L"Cancel");
}

} // namespace
} // namespace mivo::SOUI
