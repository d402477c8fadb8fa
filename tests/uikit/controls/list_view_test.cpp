/*
 * Checks how rows are selected, shown, dragged and laid out in the lists, with sample rows as the
 * adapter. The selection rules are tested on the adapter alone. The other tests show a list in a
 * window, drive it with real input and read the outcome from the adapter's records, the row panels
 * or the header. Row panels exist only for rows in view, so a test has to scroll to a row before
 * it looks inside.
 */
#include "control_test.h"
#include "support/ui/sample_rows.h"
#include "uikit/controls/header_ctrl_ex.h"
#include "uikit/controls/mc_list_view_ex.h"

namespace mivo::test {
namespace {

TEST(Selection, FollowsClicksAndBands) {
    SampleRows rows(10);
    // Without an earlier choice there is nothing for a range to start from.
    rows.SelectRangeFromLast(4);
    EXPECT_THAT(rows.GetSelection(), IsEmpty());

    rows.SetAnchor(2);
    rows.ToggleSelect(7);
    // The range starts at 7, the row chosen last, and not at the anchor 2. Rows are kept in the
    // order they were reached.
    rows.SelectRangeFromLast(5);
    EXPECT_THAT(rows.GetSelection(), ElementsAre(7, 6, 5));
    rows.ToggleSelect(6);
    EXPECT_THAT(rows.GetSelection(), ElementsAre(7, 5));
    // Of the three targets only 6 counts: -1 is no row, and 5 is itself selected.
    for (const int target : {-1, 5, 6}) {
        rows.DropSelected(target);
    }
    EXPECT_THAT(rows.drops, ElementsAre(6));

    // A band from empty space starts at the last row.
    rows.SetAnchor(-1);
    rows.SelectToAnchor(-1);
    EXPECT_THAT(rows.GetSelection(), ElementsAre(-1));
    // The last of ten rows is 9, so the band runs from there up to 7. Moving back to 9 gives up
    // the rows it no longer covers.
    rows.SelectToAnchor(7);
    EXPECT_THAT(rows.GetSelection(), ElementsAre(9, 8, 7));
    rows.SelectToAnchor(9);
    EXPECT_THAT(rows.GetSelection(), ElementsAre(9));

    // "No row" never stands among real ones.
    rows.SetAnchor(-1);
    // Unlike a band, a range that follows a click on empty space starts at row 0.
    rows.SelectRangeFromLast(1);
    EXPECT_THAT(rows.GetSelection(), ElementsAre(0, 1));
    rows.SetAnchor(-1);
    rows.ToggleSelect(4);
    EXPECT_THAT(rows.GetSelection(), ElementsAre(4));
}

/// Shows five rows, 40 apart, under a header of 40.
class ColumnList : public ControlTest {
protected:
    // With matchParent at 1 the columns share the 600 pixels as 150, 150 and 300. The 240 of
    // height leave 200 below the header, which is five rows of 39 with a pixel between them.
    SMCListViewEx& ShowList(int count, const std::string& attributes = {},
                            const std::string& header = R"(matchParent="1")") {
        list_ = &Show<SMCListViewEx>(R"(<mclistviewex size="600,240" headerHeight="40" )" + attributes + "><header2 " +
                                     header + R"(>
              <items><item width="100">Name</item><item width="100"> State </item><item width="200">Remove</item></items>
            </header2>
            <template itemHeight="39">
              <window name="col1"><text name="txt_name"/></window>
              <window name="col2"/>
              <window name="col3"><button name="btn_remove"/></window>
            </template></mclistviewex><edit2 name="next"/>)");
        list_->SetAdapter(&rows_.emplace(count));
        return *list_;
    }

    // 200 across falls in the second column, which holds no control, so the row itself gets the
    // click.
    Point Row(int index, int y = 20) { return At(*list_, list_->GetRowRect(index).topLeft() + QPoint(200, y)); }
    SWindow& InRow(int index, std::string_view name) { return *list_->GetItemPanel(index)->FindChildByName(name); }
    const std::vector<int>& Selected() { return rows_->GetSelection(); }

    // Holds the key until the selection has changed, so it suits only clicks that change it.
    void ClickWith(const std::string& key, Point at) {
        const std::vector<int> before = Selected();
        screen_.KeyDown(key);
        screen_.Click(at);
        EXPECT_TRUE(rig_.PumpUntil([&] { return Selected() != before; }));
        screen_.KeyUp(key);
    }

    SMCListViewEx* list_ = nullptr;
    // Destroyed before the window in the base class, so the list has to cope with losing its
    // adapter first.
    std::optional<SampleRows> rows_;
};

TEST_F(ColumnList, OnlyTheRowsInViewExist) {
    auto& list = ShowList(10000);
    screen_.Wheel(Row(2), -2);
    AWAIT(list.GetScrollPos(Qt::Vertical), 200);
    // Each step is a pixel short of 100 rows, so the stops fall at different offsets within a row.
    for (int position = 0; position < 400000; position += 3999) {
        list.SetScrollPos(Qt::Vertical, position);
    }
    screen_.Key("Tab End");
    AWAIT(list.GetSel(), 9999);
    EXPECT_EQ(InRow(9999, "txt_name").GetWindowText(), L"录音 9999");
    EXPECT_EQ(list.GetRowRect(9999).bottom(), list.height() - 1);
    // A view of 200 pixels touches at most six rows: at 3999 it shows the last pixel of row 99 and
    // then rows 100 to 104. Panels must therefore be reused across all those jumps.
    EXPECT_LE(rows_->rowsBuilt, 6);

    // The selected row 9999 is gone now, so the selection has to go with it.
    rows_->numbers.resize(2);
    rows_->NotifyDataSetInvalidated();
    AWAIT(list.HasScrollBar(Qt::Vertical), false);
    EXPECT_EQ(list.GetSel(), -1);
    EXPECT_EQ(InRow(0, "txt_name").GetWindowText(), L"录音 0");

    rows_.reset();
    EXPECT_EQ(list.GetAdapter(), nullptr);
    EXPECT_EQ(list.GetItemPanel(0), nullptr);
}

TEST_F(ColumnList, ARowsButtonActsOncePerClickAndNotWithCtrl) {
    auto& list = ShowList(5);
    rig_.Click(InRow(1, "btn_remove"));
    AWAIT(rows_->clicked, ElementsAre(1));
    // With Ctrl held, the click only adds the row to the selection and the button does not act.
    // The current row stays 1.
    ClickWith("Control_L", rig_.RectOf(InRow(3, "btn_remove")).Centre());
    EXPECT_THAT(Selected(), ElementsAre(1, 3));
    EXPECT_TRUE(list.GetItemPanel(3)->IsChecked());
    EXPECT_EQ(list.GetSel(), 1);

    // A click on a selected row leaves the selection for dragging.
    rig_.Click(InRow(1, "btn_remove"));
    AWAIT(rows_->clicked, ElementsAre(1, 1));
    EXPECT_THAT(Selected(), ElementsAre(1, 3));
    // The range starts at 3, the row added last, and replaces the selection, so row 1 drops out.
    ClickWith("Shift_L", Row(2));
    EXPECT_THAT(Selected(), ElementsAre(3, 2));
}

TEST_F(ColumnList, TabVisitsTheCurrentRowAndMovesOn) {
    ShowList(5);
    // The second Down makes row 1 current. Tab then stops at that row's button alone and leaves
    // the list, without visiting the other rows.
    screen_.Key("Tab Down Down Tab space Tab");
    AWAIT(Find("next").IsFocused(), true);
    EXPECT_THAT(rows_->clicked, ElementsAre(1));
}

TEST_F(ColumnList, ARowsButtonMayRemoveItsOwnRowOrTheAdapter) {
    auto& list = ShowList(2);
    // The handler runs inside the click of a button whose own row it takes away. The second click
    // empties the data and detaches the adapter as well.
    window_->BindCommand("btn_remove", [&] {
        rows_->numbers.pop_back();
        rows_->numbers.empty() ? list.SetAdapter(nullptr) : rows_->NotifyDataSetChanged();
    });
    rig_.Click(InRow(1, "btn_remove"));
    AWAIT(list.GetItemPanel(1), nullptr);
    rig_.Click(InRow(0, "btn_remove"));
    AWAIT(list.GetAdapter(), nullptr);
}

TEST_F(ColumnList, ABandScrollsOnToTheEndAndBack) {
    // With canSwapItem off, a press on a row starts a band instead of a drag. The hidden scroll
    // bar does not stop the list from scrolling.
    auto& list = ShowList(30, R"(canSwapItem="0" vscrollshow="0")");
    EXPECT_FALSE(list.HasScrollBar(Qt::Vertical));
    screen_.Press(Row(2));
    screen_.MoveMouse(Row(4));
    AWAIT(Selected(), ElementsAre(2, 3, 4));
    // The pointer rests below the list while the rows scroll on to the last. Rows 2 to 29 make 28.
    screen_.MoveMouse(EmptySpace());
    AWAIT(Selected().back(), 29);
    EXPECT_EQ(Selected().size(), 28u);
    // Above the list the band turns round at row 2, where it began.
    screen_.MoveMouse(At(list, {10, -10}));
    AWAIT(Selected(), ElementsAre(2, 1, 0));
    AWAIT(list.GetScrollPos(Qt::Vertical), 0);
    screen_.Release();
    screen_.Click(Row(1));
    AWAIT(Selected(), ElementsAre(1));
}

TEST_F(ColumnList, DraggedRowsDropBeforeTheNearerEdge) {
    auto& list = ShowList(5);
    list.SetSel(0);
    // Near the top edge of row 3 the rows go before it. Near the bottom edge they go before row 4,
    // and the line is drawn at that edge.
    for (const auto& [y, target] : {std::pair(5, 3), std::pair(35, 4)}) {
        screen_.Press(Row(0));
        // The line shows once the rows have been held long enough.
        const QPoint line = list.GetRowRect(3).topLeft() + QPoint(200, y < 20 ? 0 : 38);
        int jitter = 0;
        ASSERT_TRUE(rig_.PumpUntil([&] {
            // Shifting by one pixel each time makes every poll a real mouse movement.
            screen_.MoveMouse(Row(3, y + ++jitter % 2));
            return ColorAt(list, line) == kAccent;
        }));
        screen_.Release();
        AWAIT(std::ranges::count(rows_->drops, target), 1);
    }
}

TEST_F(ColumnList, AHandlerCanKeepTheSelection) {
    auto& list = ShowList(5, R"(canSwapItem="0")");
    // Selected before the handlers are attached, so they cannot refuse it.
    list.SetSel(1);
    list.Subscribe<EventLVSelChanged>([&] { log_.push_back("changed"); });
    list.Subscribe<EventLVSelChanging>([&](auto& changing) {
        changing.cancel = true;
        log_.push_back("asked");
    });
    screen_.Click(Row(3));
    AWAIT(log_, ElementsAre("asked"));
    // Rows end at 4, so there is no row 5 to move to.
    list.SetSel(5, true);
    EXPECT_THAT(Selected(), ElementsAre(1));
}

TEST_F(ColumnList, ColumnsFollowTheHeader) {
    auto& list = ShowList(5, {}, {});
    SHeaderCtrl& header = *list.GetHeaderCtrl();
    // The spaces around the title in the layout are not part of the name it is found by.
    screen_.Click(ItemOf(header, "State"));
    AWAIT(InRow(0, "txt_name").GetWindowText(), L"录音 4");
    EXPECT_EQ(header.GetItems()[1].sortFlag, SortFlag::kDown);

    screen_.Drag(At(header, {99, 20}), At(header, {400, 20}));
    // The first column's edge ends where the pointer stopped, at 400. The widths now add up to
    // 700, more than the 600 in view, which brings the scroll bar.
    AWAIT(InRow(0, "col2").geometry(), QRect(400, 0, 100, 39));
    EXPECT_TRUE(list.HasScrollBar(Qt::Horizontal));
    screen_.Drag(At(header, {450, 20}), At(header, {50, 20}));
    // The second column, 100 wide, now stands in front of the first.
    AWAIT(InRow(0, "col1").x(), 100);

    list.SetScrollPos(Qt::Horizontal, 70);
    EXPECT_EQ(header.x(), -70);
    EXPECT_EQ(list.GetItemPanel(0)->x(), -70);
}

using Lists = ControlTest;

TEST_F(Lists, AHeaderSharesItsWidthByWeight) {
    const auto header = [](int width, const char* matchParent, std::initializer_list<int> weights) {
        std::string xml = "<header2 height=\"30\" width=\"" + std::to_string(width) + "\" matchParent=\"" +
                          matchParent + "\"><items>";
        for (const int weight : weights) {
            xml += "<item width=\"" + std::to_string(weight) + "\"/>";
        }
        return xml + "</items></header2>";
    };
    Show<SHeaderCtrlEx>(header(600, "1", {100, 100, 200}) + header(301, "1", {0, 1, 1}) + header(90, "1", {0, 0}) +
                        header(600, "2", {10, 20}));
    std::vector<int> widths;
    for (SWindow* child : window_->GetRoot()->GetChildren()) {
        std::ranges::transform(dynamic_cast<SHeaderCtrl&>(*child).GetItems(), std::back_inserter(widths),
                               &SHeaderCtrl::Item::width);
    }
    // Weights 1:1:2 split 600 into 150, 150 and 300. The odd pixel of 301 goes to the earlier
    // column, and with no weights at all the first takes everything. With matchParent at 2 the
    // widths stay as given.
    EXPECT_THAT(widths, ElementsAre(150, 150, 300, /**/ 0, 151, 150, /**/ 90, 0, /**/ 10, 20));
}

TEST_F(Lists, RowsWithoutAFixedHeightAreAsTallAsTheirContent) {
    SampleRows rows(1000);
    auto& list = Show<SListView>(R"(<listviewex size="300,200" dividerSize="0"><template defHeight="20" layout="vbox">
        <text name="txt_name" height="18"/><button name="btn_remove"/></template></listviewex>)");
    list.SetAdapter(&rows);
    // Rows turn out 50 tall, so 125 lies in row 2. By the default height of 20 it would have been
    // row 6.
    screen_.Click(At(list, {200, 125}));
    AWAIT(list.GetSel(), 2);
    screen_.Key("End");
    AWAIT(list.GetSel(), 999);
    EXPECT_EQ(list.GetRowRect(999), QRect(0, 150, 300, 50));
}

TEST_F(Lists, AChangedItemRefillsItsRowOrWithColumnsEveryRow) {
    SampleRows rows(3);
    const std::string row =
        R"(<template itemHeight="20"><text name="txt_name"/><button name="btn_remove"/></template>)";
    auto& plain = Show<SListView>("<listviewex>" + row + R"(</listviewex><mclistviewex name="columns">)" + row +
                                  "<header2><items/></header2></mclistviewex>");
    auto& columns = Find<SMCListViewEx>("columns");
    plain.SetAdapter(&rows);
    columns.SetAdapter(&rows);
    rows.numbers = {7, 8, 9};
    // All three numbers are new but only row 1 is announced, so the plain list still shows the old
    // text in row 0.
    rows.NotifyItemDataChanged(1);
    const auto text = [](const SListView& list, int index) {
        return list.GetItemPanel(index)->FindChildByName("txt_name")->GetWindowText();
    };
    EXPECT_EQ(text(plain, 0), L"录音 0");
    EXPECT_EQ(text(plain, 1), L"录音 8");
    EXPECT_EQ(text(columns, 0), L"录音 7");
}

TEST_F(Lists, AMissingHeaderIsReported) {
    SampleRows rows(3);
    auto& list = Show<SMCListViewEx>(
        R"(<mclistviewex><template><text name="txt_name"/><button name="btn_remove"/></template></mclistviewex>)");
    list.SetAdapter(&rows);
    EXPECT_EQ(list.GetHeaderCtrl(), nullptr);
    // Taking the expected problem here also leaves none for TearDown, which fails on any that
    // remain.
    EXPECT_EQ(rig_.TakeProblems().size(), 1u);
}

} // namespace
} // namespace mivo::test
