/*
 * Connects the settings dialog's controls to the core object's parameters and preferences, held by
 * reference, so that an edit changes them at once. The constructor binds the handlers, but the
 * controls are looked up on WM_INITDIALOG, and path_ and splitLength_ are null until then. Typed
 * lengths and years pass a check that can write an accepted text back into the edit.
 * ProcessMessage also routes the messages about devices and tests to the sound page.
 */
#include "shell/dialogs/dlg_option_more.h"

#include "features/core/bll_main.h"
#include "foundation/files/folders.h"
#include "foundation/files/known_folders.h"
#include "foundation/files/paths.h"
#include "foundation/text/format.h"
#include "foundation/text/numbers.h"
#include "foundation/ui/dlg_file_sel.h"
#include "online/service/usage_reporter.h"
#include "platform/desktop/launcher.h"
#include "platform/kit/edit.h"
#include "platform/kit/hot_key_ctrl.h"
#include "platform/kit/translator.h"
#include "resources/control_names.h"
#include "resources/resource_index.h"
#include "shell/dialogs/number_text.h"
#include "uikit/windows/tip_dialog.h"

namespace mivo {

using namespace SOUI;

namespace {

constexpr int kMillisecondsPerMinute = 60000;
constexpr double kShortestSplitMinutes = 0.1;
constexpr std::int64_t kLongestSplitMinutes = 99999;
// 99999 * 60000 is 5,999,940,000, which doesn't fit in 32 bits, hence the 64-bit factor.
constexpr std::int64_t kLongestSplitMs = kLongestSplitMinutes * kMillisecondsPerMinute;

// Pairs each box with the preference it shows. The same table binds, fills and reads the boxes, so
// a row added here takes part in all three.
constexpr std::pair<std::string_view, bool CFileMoreSetting::*> kPreferenceBoxes[] = {
    {ControlName::check_newDir, &CFileMoreSetting::newFolder},
    {ControlName::check_showFlowDesktop, &CFileMoreSetting::showFlowOnDesktop},
    {ControlName::check_showFlowRecording, &CFileMoreSetting::showFlowWhileRecording},
    {ControlName::check_autoOpen, &CFileMoreSetting::autoStart},
};

// Ties a box to one effect of one source: the system sound if systemSound is set, else the
// microphone.
struct EffectBox {
    std::string_view name;
    bool systemSound;
    int effect;
};

constexpr EffectBox kEffectBoxes[] = {
    {ControlName::check_microNs, false, RAE::AE_EFFECT_NOISE_SUPPRESSION},
    {ControlName::check_microAgc, false, RAE::AE_EFFECT_GAIN_CONTROL},
    {ControlName::check_SpeakerAgc, true, RAE::AE_EFFECT_GAIN_CONTROL},
};

constexpr std::pair<std::string_view, HotKeyId> kHotKeyFields[] = {
    {ControlName::hk_startMain, HOTKEY_OPEN_MAIN},
    {ControlName::hk_startRecord, HOTKEY_START_STOP},
    {ControlName::hk_pauseRecord, HOTKEY_PAUSE},
    {ControlName::hk_showFlow, HOTKEY_SHOW_FLOW},
};

constexpr std::pair<std::string_view, std::wstring CArgOutput::*> kTagFields[] = {
    {ControlName::edit_title, &CArgOutput::title}, {ControlName::edit_artist, &CArgOutput::artist},
    {ControlName::edit_genre, &CArgOutput::genre}, {ControlName::edit_album, &CArgOutput::album},
    {ControlName::edit_year, &CArgOutput::date},
};

std::wstring WithProductFolder(std::wstring folder) {
    EnsureTrailingSlash(folder);
    return folder + kProductName + L'/';
}

// Cuts the path at the last "/product/", along with whatever follows it. With a product folder P,
// "/home/u/P/" becomes "/home/u". "/P/" would leave nothing, so the root is returned instead. A
// path without the folder comes back whole, since rfind then gives npos.
std::wstring WithoutProductFolder(const std::wstring& folder) {
    const std::size_t place = folder.rfind(WithProductFolder(L"/"));
    return place == 0 ? L"/" : folder.substr(0, place);
}

/// What the split length's edit holds after the user has made it read `text`.
std::wstring AcceptSplitText(const std::wstring& text, const std::wstring& previous) {
    // Text that can't be a length brings back the last accepted one: after "1.5", typing "1.5."
    // leaves "1.5".
    if (text == L"." || std::ranges::count(text, L'.') > 1 || text.find_first_of(L",-") != std::wstring::npos) {
        return previous;
    }
    const double minutes = ParseDouble(text);
    // Numbers are pulled into the range: "0.05" becomes "0.1" and "100000" becomes "99999", while
    // "2.5" stays as typed.
    if (minutes <= kShortestSplitMinutes) {
        return FormatWString(L"%.1f", kShortestSplitMinutes);
    }
    return minutes > kLongestSplitMinutes ? std::to_wstring(kLongestSplitMinutes) : text;
}

void ShowWithTip(SWindow& edit, const std::wstring& text) {
    edit.SetWindowText(text);
    edit.SetToolTipText(text);
}

} // namespace

// The two sources keep references to strings inside parameters_, so parameters_ must stay declared
// before mic_ and speaker_: members are initialised in the order of their declaration.
SDlgOptionMore::SDlgOptionMore()
    : SDlgBase(ResourceIndex::LAYOUT::dlg_option_more),
      core_(CBllMain::GetInstance()),
      parameters_(core_.GetArgOutput()),
      preferences_(core_.GetMoreSetting()),
      mic_{DEV_KIND_INPUT, DataFlow::Capture, kDefaultCaptureKey, parameters_.micDeviceId, parameters_.micDevice},
      speaker_{DEV_KIND_LOOPBACK, DataFlow::Render, kDefaultLoopbackKey, parameters_.speakerDeviceId,
               parameters_.speakerDevice},
      test_(core_.GetDevices()) {
    BindCommand(ControlName::btn_close, [this] { OnClose(); });
    BindSettings();
    BindSoundPage();
}

void SDlgOptionMore::BindSettings() {
    BindCommand(ControlName::btn_select, [this] { OnBtnSelectFolder(); });
    BindCommand(ControlName::btn_open, [this] { OnBtnOpenFolder(); });
    BindEvent<EventRENotify>(ControlName::edit_duration, [this] { OnSplitLengthChanged(); });

    // One handler serves all the boxes and tells them apart by the sender's name.
    const auto onCheckBox = [this](const EventCmd& click) { OnCheckBox(*click.sender); };
    BindCommand(ControlName::check_split, onCheckBox);
    for (const auto& [name, preference] : kPreferenceBoxes) {
        BindCommand(name, onCheckBox);
    }
    for (const EffectBox& box : kEffectBoxes) {
        BindCommand(box.name, onCheckBox);
    }
    for (const auto& [name, id] : kHotKeyFields) {
        // The handler outlives the loop, so it keeps its own copy of the id.
        BindEvent<EventSetHotKey>(name,
                                  [this, id = id](const EventSetHotKey& set) { OnHotKeyChanged(id, set.hotKey); });
    }
    for (const auto& [name, tag] : kTagFields) {
        BindEvent<EventRENotify>(
            name, [this, tag = tag](const EventArgs& edit) { OnId3Changed(parameters_.*tag, *edit.sender); });
    }
}

Handled SDlgOptionMore::ProcessMessage(const Message& message) {
    // The dialog's own messages end here with 0. WM_INITDIALOG and WM_CLOSE go on to the base
    // class after their handlers, as do timers other than the test's.
    switch (message.id) {
    case WM_INITDIALOG:
        OnInitDialog();
        break;
    case WM_CLOSE:
        OnClose();
        break;
    case UM_DEVICES_CHANGED:
        OnDevicesChanged(message.PayloadAs<CqAudioDevList>());
        return 0;
    case UM_TEST_LEVEL:
        OnTestLevel(message.wParam);
        return 0;
    case UM_TEST_END:
        OnTestEnd();
        return 0;
    case WM_TIMER:
        if (message.wParam == kTestEndTimer) {
            StopTest();
            return 0;
        }
        break;
    }
    return SDlgBase::ProcessMessage(message);
}

void SDlgOptionMore::OnInitDialog() {
    // Must come before the focus calls at the end, because it sets path_.
    InitGeneralPage();
    InitSoundPage();
    ShowEffects();
    for (const auto& [name, id] : kHotKeyFields) {
        // Throws if the preferences have no entry for the id, so each row of kHotKeyFields needs
        // one before the dialog opens.
        const CHotKeyInfo& hotKey = preferences_.hotKeys.at(id);
        FindChildByName2<SHotKeyCtrl>(name)->SetHotKey({hotKey.key, hotKey.modifiers});
    }
    for (const auto& [name, tag] : kTagFields) {
        ShowWithTip(*FindChildByName2(name), parameters_.*tag);
    }
    // No field that takes typing has the keyboard at first, and the folder shows from its start.
    path_->SetFocus();
    path_->SetSel({0, 0});
}

void SDlgOptionMore::OnClose() {
    CUsageReporter::ReportMoreOptions(preferences_, parameters_);
    EndDialog(IDCLOSE);
}

void SDlgOptionMore::InitGeneralPage() {
    path_ = FindChildByName2<SEdit>(ControlName::edit_path);
    // An empty setting becomes the desktop folder, in the parameters as well as in the edit.
    // SetOutputFolder writes to path_, which therefore has to be found first.
    SetOutputFolder(parameters_.outputFolder.empty() ? GetDesktopFolder() : parameters_.outputFolder);

    // A reference, so the correction is stored too. A negative length becomes the longest one,
    // just like a length that is too great.
    std::int64_t& splitMs = parameters_.splitIntervalMs;
    if (splitMs < 0 || splitMs > kLongestSplitMs) {
        splitMs = kLongestSplitMs;
    }
    // 90000 ms shows as "1.50". The text is also what the edit returns to if the first typing is
    // refused.
    acceptedSplitText_ = FormatWString(L"%.2f", static_cast<double>(splitMs) / kMillisecondsPerMinute);
    splitLength_ = FindChildByName2<SEdit>(ControlName::edit_duration);
    splitLength_->SetWindowText(acceptedSplitText_);

    FindChildByName2(ControlName::check_split)->SetCheck(parameters_.splitOn);
    for (const auto& [name, preference] : kPreferenceBoxes) {
        FindChildByName2(name)->SetCheck(preferences_.*preference);
    }
}

void SDlgOptionMore::OnCheckBox(const SWindow& box) {
    const std::string_view name = box.GetName();
    const bool checked = box.IsChecked();
    // Stores the plain preferences. The chain below adds what some boxes do beyond that, such as
    // changing the folder.
    for (const auto& [boxName, preference] : kPreferenceBoxes) {
        if (boxName == name) {
            preferences_.*preference = checked;
        }
    }
    if (name == ControlName::check_autoOpen) {
        core_.SetAutoStart(checked);
    } else if (name == ControlName::check_showFlowDesktop) {
        core_.ShowFlowWindow(checked);
        path_->KillFocus();
        splitLength_->KillFocus();
    } else if (name == ControlName::check_newDir) {
        // This refers to the string that SetOutputFolder replaces. Both helpers return a new
        // string, so the old one has been read before it is overwritten.
        const std::wstring& folder = parameters_.outputFolder;
        SetOutputFolder(checked ? WithProductFolder(folder) : WithoutProductFolder(folder));
    } else if (name == ControlName::check_split) {
        parameters_.splitOn = checked;
    } else {
        // The box for showing the ball while recording lands here as well. It matches no effect,
        // so nothing more happens to it.
        OnEffectCheck(box);
    }
    core_.GetSettings().output.Write();
}

void SDlgOptionMore::OnEffectCheck(const SWindow& box) {
    for (const auto& [name, systemSound, effect] : kEffectBoxes) {
        if (name == box.GetName()) {
            parameters_.SetEffectEnabled(systemSound, effect, box.IsChecked());
            // The boxes are read back from the parameters, so they show what is really set, even
            // if the click was not taken as it was or changed another effect.
            ShowEffects();
        }
    }
}

void SDlgOptionMore::ShowEffects() {
    for (const auto& [name, systemSound, effect] : kEffectBoxes) {
        FindChildByName2(name)->SetCheck(parameters_.IsEffectEnabled(systemSound, effect));
    }
}

void SDlgOptionMore::OnSplitLengthChanged() {
    const std::wstring typed = splitLength_->GetWindowText();
    const std::wstring accepted = AcceptSplitText(typed, acceptedSplitText_);
    // Stored before the edit is rewritten. If that raises the change event again, the second pass
    // compares with the new text and not with the refused one.
    acceptedSplitText_ = accepted;
    // The fraction of a millisecond is dropped: "1.5" gives 90000 and "0.1" gives 6000.
    parameters_.splitIntervalMs = static_cast<std::int64_t>(ParseDouble(accepted) * kMillisecondsPerMinute);
    if (accepted == typed) {
        return;
    }
    splitLength_->SetWindowText(accepted);
    // "0" has become "0.1". With the added part selected, the user can go on to type "0.5".
    if (accepted.starts_with(typed)) {
        splitLength_->SetSel({static_cast<int>(typed.size()), -1});
    }
}

// The folder in the parameters, the edit and its tip change together here. Taking the string by
// value lets a caller pass parameters_.outputFolder itself.
void SDlgOptionMore::SetOutputFolder(std::wstring folder) {
    parameters_.outputFolder = std::move(folder);
    ShowWithTip(*path_, parameters_.outputFolder);
    path_->SetSel({0, 0});
}

void SDlgOptionMore::OnBtnSelectFolder() {
    CDlgFileSel picker;
    picker.SetPickFolders(1);
    picker.SetMultiSelect(false);
    // Cancelling leaves the folder as it was. With multiple selection off, the first result is the
    // one picked.
    if (picker.Show(GetHwnd()) == CDlgFileSel::kPicked) {
        const std::wstring& folder = picker.GetResults().front();
        SetOutputFolder(preferences_.newFolder ? WithProductFolder(folder) : folder);
    }
}

void SDlgOptionMore::OnBtnOpenFolder() {
    path_->KillFocus();
    // Choosing a folder or ticking the box for the product folder changes only the text of the
    // path, so the folder may not exist until it is created here.
    if (CreateDirectoryPath(parameters_.outputFolder)) {
        desktop::OpenPath(parameters_.outputFolder);
    } else {
        ShowTip(Translate(L"当前路径不存在，请更换输出目录"));
    }
}

void SDlgOptionMore::OnHotKeyChanged(HotKeyId id, HotKey hotKey) {
    // The new keys are in the preferences before the core is told to reset its hot keys.
    preferences_.hotKeys[id] = {id, hotKey.key, hotKey.modifiers};
    core_.ResetHotKeys();
}

void SDlgOptionMore::OnId3Changed(std::wstring& tag, SWindow& edit) {
    tag = edit.GetWindowText();
    // The address tells the year from the other tags, which take any text. If "2024" has passed
    // and the next text fails the check, both the tag and the edit go back to "2024". Until a year
    // has been accepted, they go back to empty.
    if (&tag == &parameters_.date) {
        if (IsWholeNumberText(tag)) {
            acceptedYearText_ = tag;
        } else {
            tag = acceptedYearText_;
            edit.SetWindowText(tag);
        }
    }
    edit.SetToolTipText(tag);
}

void SDlgOptionMore::ShowTip(const std::wstring& text) {
    SMyDlgTipChina(Translate(L"提示"), Translate(L"确认"), {}).AddLine(text).DoModalAuto();
}

} // namespace mivo
