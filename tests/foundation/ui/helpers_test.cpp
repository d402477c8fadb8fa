/*
 * Exercises the UI helpers on real windows, from pure geometry and text fitting to controls,
 * window lookup and a folder picker. A test first creates a UiRig, then loads the shared layout
 * into a host window and finds its controls by name. Calls that block, such as a modal dialog or a
 * wait for a window, need their counterpart queued beforehand through the rig, which runs it while
 * the call waits.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QMimeData>

#include "foundation/ui/control_helpers.h"
#include "foundation/ui/dlg_file_sel.h"
#include "foundation/ui/geometry.h"
#include "foundation/ui/text_fitting.h"
#include "foundation/ui/window_helpers.h"
#include "platform/kit/combo_box.h"
#include "platform/kit/edit.h"
#include "platform/kit/list_view.h"
#include "support/ui/ui_rig.h"
#include "uikit/windows/tip_dialog.h"

namespace mivo {
namespace {

using namespace std::chrono_literals;
using namespace SOUI;

// The sizes matter to the tests: the text is 150 wide, and the list shows 100 pixels of rows that
// are 30 high with no divider.
constexpr char kLayout[] = R"(
<host title="helpers" width="300" height="300">
  <root layout="vbox">
    <text name="text" size="150,20"/>
    <edit name="edit"/>
    <combobox name="combo"/>
    <listview name="list" size="100,100" dividerSize="0"><template itemHeight="30"><text/></template></listview>
  </root>
</host>)";

class Rows : public SAdapterBase {
    // Twenty rows of 30 make 600 pixels, enough for the list to scroll.
    int GetCount() const override { return 20; }
    void GetView(int, SWindow&, pugi::xml_node) override {}
};

TEST(GeometryTest, ScalesAndClamps) {
    // 15 * 150 / 100 is 22.5, and halves round up.
    EXPECT_EQ(ScaleByPercent(15, 150), 23);
    EXPECT_EQ(ScaleByPercent(10, 125), 13);
    QRect rect(-5, 95, 20, 20);
    // The rectangle is 20 wide and cannot fit into 19.
    EXPECT_FALSE(ClampRectInto(rect, {0, 0, 19, 100}));
    EXPECT_TRUE(ClampRectInto(rect, {0, 0, 100, 100}));
    // The left edge moves from -5 to 0, and the top from 95 to 80 so that the bottom ends at 100.
    // The size is kept.
    EXPECT_EQ(rect, QRect(0, 80, 20, 20));
}

TEST(TextFittingTest, ShortensOnlyWhatDoesNotFit) {
    test::UiRig rig;
    SHostWnd host(rig.AddResource("LAYOUT:test", kLayout));
    host.Create();
    const SWindow& window = *host.FindChildByName("text");
    const std::pair<std::function<std::wstring(const SWindow&, const std::wstring&)>, std::string> cases[] = {
        {CompactPathText, R"(/m.*\.\.\./take\.mp3)"},
        {TruncateTextToWidth, R"(/music/a+\.\.\.)"},
        {TruncateNameKeepExtension, R"(/music/a+\.\.\. \.mp3)"},
        {[](const SWindow& in, const std::wstring& text) { return MiddleEllipsisText(text, in); },
         R"(/music.*\.\.\..*ke\.mp3)"},
    };
    for (const auto& [fit, pattern] : cases) {
        EXPECT_EQ(fit(window, L"/a/b.mp3"), L"/a/b.mp3");
        const std::wstring fitted = fit(window, L"/music/" + std::wstring(60, L'a') + L"/take.mp3");
        EXPECT_THAT(ToQString(fitted).toStdString(), testing::MatchesRegex(pattern));
        // The upper bound is the width of the control. The lower one catches a helper that cuts
        // off much more than it must.
        EXPECT_THAT(MeasureWindowText(&window, fitted).width(), testing::AllOf(testing::Gt(125), testing::Le(150)));
    }
}

TEST(ControlHelpersTest, WorkOnEditsComboBoxesAndLists) {
    test::UiRig rig;
    Rows rows;
    SHostWnd host(rig.AddResource("LAYOUT:test", kLayout));
    host.Create();
    rig.Show(host);

    SEdit& edit = *host.FindChildByName2<SEdit>("edit");
    edit.SetFocus();
    // Set into the empty edit, the text ends up fully selected. Below, a selection made beforehand
    // survives the change of text.
    SetEditText(edit, L"abcd");
    EXPECT_EQ(edit.GetSel(), TextRange(0, 4));
    edit.SetSel({1, 2});
    SetEditText(edit, L"efghi");
    EXPECT_EQ(edit.GetSel(), TextRange(1, 2));

    auto* combo = host.FindChildByName2<SComboBox>("combo");
    combo->InsertItem(0, L"one");
    combo->InsertItem(1, L"two");
    EXPECT_TRUE(SelectComboItemByText(combo, L"two"));
    // The comparison minds case, and a failed search leaves the selection where it was.
    EXPECT_FALSE(SelectComboItemByText(combo, L"One"));
    EXPECT_EQ(combo->GetCurSel(), 1);

    auto* list = host.FindChildByName2<SListView>("list");
    list->SetAdapter(&rows);
    // Row 2 spans 60 to 90 and is already visible, so nothing moves. Row 10 ends at 330 and is
    // aligned to the bottom, giving 230. Row 3 then lies above the view and is aligned to the top
    // at 90.
    for (const auto& [index, alignTop, position] : {std::tuple{2, true, 0}, {10, false, 230}, {3, true, 90}}) {
        EXPECT_TRUE(EnsureListItemVisible(list, index, true, alignTop));
        EXPECT_EQ(list->GetScrollPos(Qt::Vertical), position);
    }
}

TEST(ControlHelpersTest, ADropTargetGetsWhatIsDroppedOnAnyDescendant) {
    struct Target final : IDropTarget {
        void OnDragOver(QDropEvent& event) override { event.accept(); }
        void OnDrop(QDropEvent& event) override { dropped = event.mimeData()->text(); }
        QString dropped;
    } target;
    test::UiRig rig;
    SHostWnd host(rig.AddResource("LAYOUT:test", kLayout));
    host.Create();
    EXPECT_TRUE(RegisterDropTargetTree(*host.GetRoot(), target));
    // A second registration on the same tree is refused.
    EXPECT_FALSE(RegisterDropTargetTree(*host.GetRoot(), target));

    QMimeData data;
    data.setText("take");
    QDragEnterEvent enter({1, 1}, Qt::CopyAction, &data, Qt::LeftButton, {});
    QDropEvent drop({1, 1}, Qt::CopyAction, &data, Qt::LeftButton, {});
    // The events go to a child, while only the root was named at registration. The enter event
    // precedes the drop, as in a real drag.
    QApplication::sendEvent(host.FindChildByName("text"), &enter);
    QApplication::sendEvent(host.FindChildByName("text"), &drop);
    EXPECT_EQ(target.dropped.toStdString(), "take");
}

TEST(WindowHelpersTest, FindRestoreAndCentre) {
    test::UiRig rig(test::ScreenOptions{});
    SHostWnd host(rig.AddResource("LAYOUT:test", kLayout));
    // With no time to wait and no window yet, the answer is None.
    EXPECT_EQ(WaitForWindow(L"", L"helpers", 0ms), WindowHandle::None);
    // Runs while WaitForWindow() below is waiting, so that wait has to keep events going.
    rig.Soon([&] { host.Create(WindowHandle::None, {100, 100, 300, 300}); });
    const WindowHandle window = WaitForWindow(L"SHostWnd", L"helpers", 30s);
    ASSERT_TRUE(IsWindow(window));
    // The title matches, but the kind does not.
    EXPECT_EQ(FindWindowByText(L"Other", L"helpers"), WindowHandle::None);
    // Windows of one title are told apart by their kind.
    struct SOtherHost final : SHostWnd {
        using SHostWnd::SHostWnd;
    } younger("LAYOUT:test");
    younger.Create();
    EXPECT_EQ(GetClassNameOf(younger.GetHwnd()), L"SOtherHost");
    EXPECT_EQ(FindWindowByText(L"SOtherHost", L"helpers"), younger.GetHwnd());
    EXPECT_EQ(FindWindowByText(L"SHostWnd", L"helpers"), window);

    rig.Show(host);
    host.ShowWindow(ShowCommand::kMinimize);
    // The minimising must have taken effect first; otherwise the activation could pass without
    // doing anything.
    ASSERT_TRUE(rig.PumpUntil([&] { return !rig.GetScreen().FindWindow("helpers") && !host.IsForegroundWindow(); }));
    EXPECT_TRUE(ActivateAndWaitForeground(window, ZOrder::kTopmost, 30s));
    const test::WindowId native = rig.GetScreen().WaitForWindow("helpers");
    // The window manager sets the property in its own time, hence the polling.
    EXPECT_TRUE(rig.PumpUntil(
        [&] { return rig.GetScreen().WindowProperty(native, "_NET_WM_STATE").find("ABOVE") != std::string::npos; }));

    SHostWnd other("LAYOUT:test");
    other.Create(WindowHandle::None, {0, 0, 101, 50});
    EXPECT_TRUE(CenterWindow(window, other.GetHwnd(), false));
    // The other window spans 100 to 400 both ways, with its centre at 250. Half of 101 is 50 in
    // whole numbers, so x is 200; y is 250 - 25.
    EXPECT_EQ(other.GetWindowRect(), QRect(200, 225, 101, 50));
    EXPECT_FALSE(SendCopyData(1, window, 0));
}

class FilePickerTest : public testing::Test {
protected:
    FilePickerTest() { picker_.SetPickFolders(1); }

    // Must be called before Show(), which does not return until the picker closes. The step waits
    // until a dialog is the active window, so typed keys reach it.
    void WhenShown(std::function<void()> step) {
        rig_.Soon([this, step] {
            // A failed assertion leaves only this lambda, so the step is skipped.
            ASSERT_TRUE(rig_.PumpUntil([] { return dynamic_cast<QDialog*>(QApplication::activeWindow()) != nullptr; }));
            step();
        });
    }

    test::UiRig rig_{test::ScreenOptions()};
    CDlgFileSel picker_;
};

TEST_F(FilePickerTest, TheRootFolderKeepsItsSlash) {
    // A start folder that does not exist must not keep the picker from opening.
    picker_.SetStartFolder(L"/no/such/folder");
    // A trailing slash is removed from /usr/, but the root would be left empty without its own.
    for (const auto& [typed, picked] : {std::pair{"/", L"/"}, {"/usr/", L"/usr"}}) {
        WhenShown([this, typed = typed] {
            rig_.GetScreen().Type(typed);
            rig_.GetScreen().Key("Return");
        });
        ASSERT_EQ(picker_.Show(kDesktopWindow), CDlgFileSel::kPicked);
        EXPECT_THAT(picker_.GetResults(), testing::ElementsAre(picked));
    }
}

TEST_F(FilePickerTest, ClosesWithTheDialogUnderIt) {
    SMyDlgTipChina dialog;
    // Queued before DoModalAuto() blocks, so the picker opens inside the dialog's own loop. Ending
    // the dialog underneath must cancel the picker first, and then let DoModalAuto() return IDOK.
    rig_.Soon([&] {
        WhenShown([&] { dialog.EndDialog(IDOK); });
        EXPECT_EQ(picker_.Show(dialog.GetHwnd()), CDlgFileSel::kCancelled);
    });
    EXPECT_EQ(dialog.DoModalAuto(), IDOK);
    // Both nested dialogs must have signed off, or later ones would find a stale entry.
    EXPECT_TRUE(CMgrModalDlg::GetInstance().IsEmpty());
}

} // namespace
} // namespace mivo
