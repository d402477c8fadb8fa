// Scrolls a list of 10,000 rows from end to end on a real X server, painting after every step.

#include <QCoreApplication>

#include "support/private_home.h"
#include "support/report.h"
#include "support/ui/sample_rows.h"
#include "support/ui/ui_rig.h"
#include "uikit/controls/extended_controls.h"
#include "uikit/controls/mc_list_view_ex.h"

namespace {

// The viewport is 600 px high less a 40 px header, and a row takes 40 px, so at most 14 rows are
// in view at once. The scroll step in main() has to stay above that number if the row or window
// height changes.
constexpr char kLayout[] = R"(
<host width="720" height="600">
  <root colorBkgnd="#FFFFFF">
    <mclistviewex name="list" headerHeight="40">
      <header2 matchParent="1"><items><item>Name</item><item>Start</item><item>Remove</item></items></header2>
      <template itemHeight="40">
        <window name="col1"><text name="txt_name"/></window>
        <text name="col2">2025-06-01 08:30:00</text>
        <window name="col3"><imgbtn name="btn_remove" skin="gs_btn_close"/></window>
      </template>
    </mclistviewex>
  </root>
</host>)";

} // namespace

int main() {
    using namespace mivo;
    constexpr int kLinesPerStep = 20; // More than are in view, so every row is filled anew.
    constexpr double kFrameMilliseconds = 1000.0 / 60;

    const test::PrivateHome home;
    test::UiRig rig{test::ScreenOptions{}};
    SOUI::RegisterExtendedControls(rig.App());
    // Declared before the window, so that it is destroyed after it: the list is handed the address
    // of these rows.
    test::SampleRows rows(10000);
    SOUI::SHostWnd window(rig.AddResource("LAYOUT:list", kLayout));
    window.Create();
    // The name has to match the one in kLayout, since the result is dereferenced at once.
    auto& list = *window.FindChildByName2<SOUI::SMCListViewEx>("list");
    list.SetAdapter(&rows);
    rig.Show(window);

    std::vector<double> steps;
    // Ends once the last row, index 9,999, has a panel. The row count must stay well beyond one
    // view, because the figures below need at least one step.
    while (!list.GetItemPanel(rows.GetCount() - 1)) {
        const auto start = std::chrono::steady_clock::now();
        list.ScrollLines(kLinesPerStep);
        // Within the timed span, so that the painting which the scroll asks for counts too.
        QCoreApplication::processEvents();
        steps.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Sorted, the middle element is the median and the last one the slowest step.
    std::ranges::sort(steps);
    bench::Report("Scrolling 10,000 rows: a page, median", steps[steps.size() / 2], bench::Target::AtMost,
                  kFrameMilliseconds, "ms");
    bench::Report("Scrolling 10,000 rows: the slowest page", steps.back(), bench::Target::AtMost, 100, "ms");
}
