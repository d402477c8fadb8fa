/*
 * Checks parts around the main window: the pitch slider's scale, where the floating ball starts,
 * how chosen devices follow the device list, alerts and crash dumps. The first three call static
 * functions with plain values and need no window. The alert test runs a real dialog on the rig's
 * event loop, and the dump test writes into a temporary folder.
 */
#include <gmock/gmock.h>

#include <QTimer>

#include "foundation/system/message_box_format.h"
#include "foundation/ui/mgr_modal_dlg.h"
#include "recording/output/arg_output.h"
#include "shell/desktop/alert_presenter.h"
#include "shell/desktop/dlg_flow_base.h"
#include "shell/desktop/mini_dump.h"
#include "shell/dialogs/dlg_pitch_setting.h"
#include "shell/main_window/dlg_main.h"
#include "support/temp_dir.h"
#include "support/ui/ui_rig.h"
#include "uikit/windows/dlg_base.h"

namespace mivo {
namespace {

TEST(PitchSlider, EveryPositionComesBackFromItsStoredPitch) {
    EXPECT_EQ(SDlgPitchSetting::PitchOfPosition(-100), 0.5F);
    EXPECT_EQ(SDlgPitchSetting::PitchOfPosition(-50), 0.75F);
    // The two ends have different scales: at the left side's 0.005 a position, 100 would give only
    // 1.5.
    EXPECT_EQ(SDlgPitchSetting::PitchOfPosition(100), 2.0F);
    for (int position = -100; position <= 100; ++position) {
        EXPECT_EQ(SDlgPitchSetting::PositionOfPitch(SDlgPitchSetting::PitchOfPosition(position)), position);
    }
    // Far beyond the range of int, so the pitch has to be limited before it is converted to a
    // position.
    EXPECT_EQ(SDlgPitchSetting::PositionOfPitch(1e30F), 100);
}

TEST(FloatingBall, StartsAtTheTopRightOfAMonitor) {
    const QRect first(0, 0, 1920, 1080);
    // The ball stands 255 left of the monitor's right edge and 60 below its top: 1920 - 255 =
    // 1665.
    EXPECT_EQ(SDlgFlowBase::GetStartPosition({first}), QPoint(1665, 60));
    EXPECT_EQ(SDlgFlowBase::GetStartPosition({first, first.translated(1920, 0)}), QPoint(3585, 60));
    // The same two monitors in the other order give the same place, so the rightmost one is taken,
    // not the last listed.
    EXPECT_EQ(SDlgFlowBase::GetStartPosition({first.translated(1920, 0), first}), QPoint(3585, 60));
    EXPECT_EQ(SDlgFlowBase::GetStartPosition({first, first.translated(1920, 400)}), QPoint(3585, 460));
}

std::shared_ptr<CqAudioDev> Device(CqDevKind kind, const std::wstring& id, const std::wstring& name, int channels = 2) {
    auto device = std::make_shared<CqAudioDev>();
    device->ModifyDevInfo(
        [&](CqDevInfo& info) { info = {.kind = kind, .id = id, .name = name, .inputChannels = channels}; });
    return device;
}

TEST(ChosenDevices, FollowTheList) {
    const auto headset = Device(DEV_KIND_INPUT, L"usb", L"Headset");
    const auto builtIn = Device(DEV_KIND_INPUT, L"pci", L"Built-in");
    const auto loopback = Device(DEV_KIND_LOOPBACK, L"out", L"Speakers (loopback)");
    CArgOutput parameters{.micDevice = L"Headset", .micDeviceId = L"usb"};
    // Reads the parameters anew at each call, and joins id and name so that one comparison covers
    // both.
    const auto mic = [&] { return parameters.micDeviceId + L'|' + parameters.micDevice; };

    EXPECT_EQ(SDlgMain::ValidateDevices(parameters, {builtIn, headset, loopback}), 2);
    EXPECT_EQ(mic(), L"usb|Headset");

    parameters.mode = OUTPUT_DEVICE_SPEAKER;
    // The chosen microphone is gone from the list, so its id is cleared and the default's key
    // takes the place of its name, even though the mode asks for speakers. With no loopback
    // listed, the result is 0.
    EXPECT_EQ(SDlgMain::ValidateDevices(parameters, {builtIn}), 0);
    EXPECT_EQ(mic(), L"|__device_in_capture_default");
    EXPECT_EQ(parameters.speakerDevice, L"");

    parameters.mode = OUTPUT_DEVICE_MIC;
    // An input without channels does not count as a microphone, so not even the default is left to
    // choose.
    EXPECT_EQ(SDlgMain::ValidateDevices(parameters, {loopback, Device(DEV_KIND_INPUT, L"x", L"Deaf", 0)}), 0);
    EXPECT_EQ(mic(), L"|");
    EXPECT_EQ(parameters.speakerDevice, kDefaultLoopbackKey);
}

TEST(Alerts, ComeAsTipDialogsOverTheirOwnerWithTheButtonsAsked) {
    test::UiRig rig{test::ScreenOptions()};
    SOUI::SDlgBaseWnd owner(rig.AddResource("LAYOUT:owner", R"(<host width="600" height="400"><root/></host>)"));
    owner.Create();
    rig.Show(owner);
    // Has a name although nothing below uses it: a temporary would be gone before the message box
    // is asked for.
    const AlertPresenter alerts;
    MessageBoxFormat(owner.GetHwnd(), L"第%d次", L"提示", MB_OKCANCEL, 3);

    // The dialog's own loop runs the answer, once the dialog is there.
    WindowHandle answered = WindowHandle::None;
    // A std::function, so that the lambda can name itself and try again. It refers to locals of
    // the test, which stay alive while the loop at the end pumps events.
    std::function<void()> answer = [&] {
        const SOUI::SHostWnd* dialog = SOUI::SHostWnd::FromHandle(CMgrModalDlg::GetInstance().GetTopWnd());
        if (dialog == nullptr || dialog == &owner || !dialog->IsWindowVisible()) {
            QTimer::singleShot(10, answer);
            return;
        }
        // It covers its owner.
        EXPECT_FALSE(owner.IsWindowEnabled());
        EXPECT_LE((dialog->GetWindowRect().center() - owner.GetWindowRect().center()).manhattanLength(), 2);
        EXPECT_EQ(dialog->GetWindowText(), L"提示");
        EXPECT_EQ(dialog->FindChildByName("wnd_tip")->GetChildren().back()->GetWindowText(), L"第3次");
        EXPECT_TRUE(dialog->FindChildByName("btn_no")->IsVisible());
        // The handle is noted before the click, which may close the dialog.
        answered = dialog->GetHwnd();
        rig.Click(*dialog->FindChildByName("btn_no"));
    };
    rig.Soon(answer);
    // Both conditions are needed: before the answer there is no handle yet, and after it the
    // dialog still has to go away.
    EXPECT_TRUE(rig.PumpUntil([&] { return answered != WindowHandle::None && !IsWindow(answered); }));
}

TEST(MiniDump, IsWrittenOnRequestOnly) {
    const test::TempDir folder;
    SetupMiniDump(folder.Wide(), crash::DumpType::Normal);
    EXPECT_TRUE(is_empty(folder.Path()));

    EXPECT_EQ(WriteMiniDump(nullptr), 1);
    // Stops the test when nothing was written, as the first entry of an empty folder must not be
    // read.
    ASSERT_FALSE(is_empty(folder.Path()));
    EXPECT_THAT(std::filesystem::directory_iterator(folder.Path())->path().filename().string(),
                testing::MatchesRegex("[0-9]{4}(-[0-9]{2}){2} [0-9]{2}(:[0-9]{2}){2}_minidump\\.dmp"));
}

} // namespace
} // namespace mivo
