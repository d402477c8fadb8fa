// How long the list of recordings holds up the UI thread when it has 10,000 entries, painting on a real screen
// included.

#include <QCoreApplication>
#include <QWindow>
#include <algorithm>

#include "features/core/bll_main.h"
#include "foundation/text/encoding.h"
#include "platform/kit/list_view.h"
#include "resources/control_names.h"
#include "shell/dialogs/dlg_filelist.h"
#include "shell/main_window/control_registry.h"
#include "support/private_home.h"
#include "support/report.h"
#include "support/sound_file.h"
#include "support/temp_dir.h"
#include "support/ui/ui_rig.h"

namespace mivo::bench {
namespace {

constexpr int kRecordings = 10'000;
/// What a user still takes for an answer at once, and one frame at 60 Hz.
constexpr double kAtOnceMs = 100;
constexpr double kFrameMs = 16.7;

/// The time for the action and the painting that it causes.
double Milliseconds(const std::function<void()>& action) {
    // The clock is steady, so a change of the system time during a run can't distort the figure.
    const auto start = std::chrono::steady_clock::now();
    action();
    // Delivers what the action has posted, such as repaint requests, but doesn't wait for events
    // from the window system. An action that depends on those has to process them itself, as the
    // opening below does.
    QCoreApplication::sendPostedEvents();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// The time that 95 % of the runs stay within.
double SlowMilliseconds(int runs, const std::function<void(int run)>& action) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        times.push_back(Milliseconds([&] { action(run); }));
        // Outside the timed span: what is left over from this run is dealt with here and isn't
        // charged to the next.
        QCoreApplication::processEvents();
    }
    std::ranges::sort(times);
    // Integer arithmetic, so the multiplication comes first. For 200 runs it gives 199 * 95 / 100
    // = 189, the 190th smallest time; for 40 runs 37, the 38th. It needs at least one run.
    return times[(runs - 1) * 95 / 100];
}

void FillList(const std::filesystem::path& folder) {
    CDataFileList store;
    for (int index = 0; index < kRecordings; ++index) {
        const auto file = folder / ("Recording " + std::to_string(index) + ".mp3");
        test::WriteFile(file, {});
        // The length, size and date are fixed text, not read from the file: each file is empty,
        // yet is listed with twelve minutes of sound.
        store.GetRecords().push_back(
            {FromPath(file.filename()), FromPath(file), L"00:12:34", L"11.50MB", L"2024-05-06-09-30-05"});
    }
}

void Measure() {
    const test::PrivateHome home;
    const test::TempDir folder;
    const std::filesystem::path take = folder.Path() / "take.mp3";
    // Unlike the empty files of the list, this one holds real sound, 60 s of it, because it is the
    // file that the adding below hands to the adapter.
    test::Encode(test::Tone(440, 60), take);
    CreateDataDir();
    FillList(folder.Path());

    test::UiRig rig(test::ScreenOptions{});
    RegisterControls(rig.App());
    SDlgFilelist window;
    window.Create(kDesktopWindow);
    // Sent by hand and ahead of the timing, so what the dialog does in answer isn't part of the
    // opening time.
    SendMessage(window.GetHwnd(), {WM_INITDIALOG});
    const double opening = Milliseconds([&] {
        window.ShowList(true);
        // ShowList() may return before the window is on the screen, so the opening lasts until the
        // window system reports it exposed. The wait sleeps between events instead of spinning. It
        // has to follow the showing, since windowHandle() is dereferenced.
        while (!window.GetRoot()->windowHandle()->isExposed()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    });
    Report("list of 10,000 recordings: first opening", opening, Target::AtMost, kAtOnceMs, "ms");

    auto* list = window.FindChildByName2<SOUI::SListView>(ControlName::lv_test);
    // Jumps 50 rows a run, to rows 0, 50, 100 and so on up to 9,950, so the runs cover the list
    // almost to its end.
    const double scrolling = SlowMilliseconds(200, [&](int run) { list->EnsureVisible(run * kRecordings / 200); });
    Report("list of 10,000 recordings: scrolling, 95th percentile", scrolling, Target::AtMost, kFrameMs, "ms");

    CAdpaterFilelist& adapter = CBllMain::GetInstance().GetFilelistAdapter();
    const double adding = SlowMilliseconds(40, [&](int) { adapter.AddFile(FromPath(take)); });
    Report("list of 10,000 recordings: adding one, 95th percentile", adding, Target::AtMost, kAtOnceMs, "ms");
    // The window and the rig are still alive here; they are destroyed only when Measure() returns.
    CBllMain::DestroyInstance();
}

} // namespace
} // namespace mivo::bench

int main() {
    mivo::bench::Measure();
}
