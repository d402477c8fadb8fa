/*
 * Turns recording results, option settings, file list actions and start-up facts into usage events
 * and hands them to CStatisticsMgr. Each report checks the statistics switch before it gathers
 * anything, then fills a CCodeData and sends it under the usage or start-up log type. Flags travel
 * as "1" and "0" because every value is a text. Keys and value texts are part of the sent data, so
 * rewording one changes what the receiver gets.
 */
#include "online/service/usage_reporter.h"

#include <algorithm>

#include "features/settings/effect_settings.h"
#include "foundation/system/sys_info.h"
#include "foundation/text/format.h"
#include "online/service/smbios.h"
#include "online/service/statistics_mgr.h"
#include "platform/kit/hot_key.h"

namespace mivo {
namespace {

// How a file list action is reported: the window and button of its click, and the key of the flag
// that is set to "1".
struct ListEvent {
    FileListAction action;
    const wchar_t* window;
    const wchar_t* button;
    const wchar_t* flag;
};

// An action without a row here is still reported, but as a click with an empty window and button
// and no flag.
constexpr ListEvent kListEvents[] = {
    {FileListAction::Rename, L"RenameFileWindow", L"<重命名>icon", L"operate_rename"},
    {FileListAction::Clip, L"", L"<音频剪辑>按扭", L"operate_clip"},
    {FileListAction::EditTags, L"editId3Window", L"<编辑ID3>按扭", L"operate_id3"},
};

// The keys under which the hot keys are reported. Each id needs an entry in the preferences,
// because ReportMoreOptions looks it up without checking for it first.
constexpr std::pair<HotKeyId, const wchar_t*> kHotKeyNames[] = {{HOTKEY_OPEN_MAIN, L"hotkey_open_main"},
                                                                {HOTKEY_START_STOP, L"hotkey_start_stop"},
                                                                {HOTKEY_PAUSE, L"hotkey_pause_continue"},
                                                                {HOTKEY_SHOW_FLOW, L"hotkey_show_flow"}};

std::wstring Flag(bool on) {
    return on ? L"1" : L"0";
}

CCodeData MakeClick(const wchar_t* window, const wchar_t* button) {
    CCodeData event;
    event.SetWindow(window);
    event.SetButton(button);
    event.SetType(L"click");
    return event;
}

// ReportMoreOptions sends these texts themselves, while ReportRecordResult only tells whether one
// of them is filled in.
std::map<std::wstring, std::wstring> TagsOf(const CArgOutput& parameters) {
    return {{L"id3_title", parameters.title},
            {L"id3_artist", parameters.artist},
            {L"id3_date", parameters.date},
            {L"id3_album", parameters.album},
            {L"id3_style", parameters.genre}};
}

} // namespace

bool CUsageReporter::IsEnabled() {
    return CStatisticsMgr::IsEnabled();
}

void CUsageReporter::Send(const std::wstring& logType, CCodeData& event) {
    CStatisticsMgr::Send(logType, event);
}

std::wstring CUsageReporter::SourceText(int mode) {
    static const std::map<int, std::wstring> texts = {
        {OUTPUT_DEVICE_MIC, L"microphone"}, {OUTPUT_DEVICE_SPEAKER, L"System"}, {OUTPUT_DEVICE_BOTH, L"all"}};
    // An unknown mode gives an empty text; at() alone would throw.
    return texts.contains(mode) ? texts.at(mode) : L"";
}

// Gives a JSON text, not a nested object. With noise suppression and microphone gain control both
// on, "micro" is "denoise,mic_enhance"; with gain control alone it is "mic_enhance", without the
// comma.
std::wstring CUsageReporter::SoundOptionText(const CArgOutput& parameters) {
    const EffectSettings effects = EffectSettings::Of(parameters);
    std::wstring micro = effects.noiseSuppression ? L"denoise" : L"";
    if (effects.micGainControl) {
        micro += micro.empty() ? L"mic_enhance" : L",mic_enhance";
    }
    return CqJsonCpp()
        .SetString(L"micro", micro)
        .SetString(L"speaker", effects.speakerGainControl ? L"System _enhance" : L"")
        .ToWString();
}

void CUsageReporter::ReportRecordResult(const CArgOutput& parameters, const CFileMoreSetting& preferences,
                                        const IOutputCall::COutputCallInfo& end) {
    if (!IsEnabled()) {
        return;
    }
    const bool hasTags = std::ranges::any_of(TagsOf(parameters), [](const auto& tag) { return !tag.second.empty(); });
    CCodeData event;
    event.SetType(L"process");
    // The split interval counts only while splitting is on: 60000 is sent as "60000 ms", and as "0
    // ms" with splitting off. ReportMoreOptions sends a flag under the same key. The quality is
    // written with six decimals, so 128 becomes "128.000000kbps".
    event.AddExtData({
        {L"export_format", FindFormatById(parameters.formatId).extension},
        {L"output_device", SourceText(parameters.mode)},
        {L"soundtrack", std::to_wstring(parameters.channels)},
        {L"quality", FormatWString(L"%fkbps", parameters.quality)},
        {L"sampling_rate", std::to_wstring(parameters.sampleRate)},
        {L"Sound_optimization", SoundOptionText(parameters)},
        {L"operate_timer_task", Flag(parameters.isTimerTask)},
        {L"setting_microphone", Flag(EffectSettings::Of(parameters).pitchOn)},
        {L"create_folder", Flag(preferences.newFolder)},
        {L"flow_desktop", Flag(preferences.showFlowOnDesktop)},
        {L"record_desktop", Flag(preferences.showFlowWhileRecording)},
        {L"setting_split", std::to_wstring(parameters.splitOn ? parameters.splitIntervalMs : 0) + L" ms"},
        {L"operate_id3", Flag(hasTags)},
    });
    // The counts are taken from fields with other names: fileIndex is sent as the successes and
    // callerValue as the failures, so whoever fills `end` has to put them there.
    event.AddExtDataObject(L"result", CqJsonCpp()
                                          .SetString(L"success_count", std::to_wstring(end.fileIndex))
                                          .SetString(L"failures_count", std::to_wstring(end.callerValue)));
    Send(kLogUsage, event);
}

void CUsageReporter::ReportMoreOptions(const CFileMoreSetting& preferences, const CArgOutput& parameters) {
    if (!IsEnabled()) {
        return;
    }
    CqJsonCpp hotKeys;
    for (const auto& [id, name] : kHotKeyNames) {
        const CHotKeyInfo& hotKey = preferences.hotKeys.at(id);
        hotKeys.SetString(name, SOUI::FormatHotkey({hotKey.key, hotKey.modifiers}));
    }
    // The settings are reported as a click on the window's close button, with the values they have
    // at this call.
    CCodeData event = MakeClick(L"MoreOptionWindow", L"<关闭>按钮");
    event.AddExtData({
        {L"setting_microphone", parameters.micDevice},
        {L"setting_split", Flag(parameters.splitOn)},
        {L"setting_flow_desktop", Flag(preferences.showFlowOnDesktop)},
        {L"setting_recording_desktop", Flag(preferences.showFlowWhileRecording)},
        {L"setting_auto_open", Flag(preferences.autoStart)},
    });
    event.AddExtDataObject(L"setting_hotkey", std::move(hotKeys));
    event.AddExtDataObject(L"operate_id3", CqJsonCpp().SetStrings(TagsOf(parameters)));
    Send(kLogUsage, event);
}

void CUsageReporter::ReportFileListAction(FileListAction action) {
    if (!IsEnabled()) {
        return;
    }
    CCodeData event = MakeClick(L"", L"");
    // The search compares only the action of each row. A match replaces the empty click as a
    // whole, so the flag has to be added after the assignment.
    if (const auto* known = std::ranges::find(kListEvents, action, &ListEvent::action);
        known != std::end(kListEvents)) {
        event = MakeClick(known->window, known->button);
        event.AddExtData(known->flag, Flag(true));
    }
    Send(kLogUsage, event);
}

void CUsageReporter::ReportStartup() {
    if (!IsEnabled()) {
        return;
    }
    CCodeData event;
    event.SetType(L"process");
    // GetInstance loads the firmware tables if that hasn't succeeded yet. When they can't be read,
    // the machine id is a UUID made up of zeros, not an empty text.
    event.AddExtData({
        {L"system_bits", CSysInfo::Is64BitOS() ? L"x64" : L"x32"},
        {L"machine_id", FormatUuid(SMBIOS::GetInstance().GetSystemUuid())},
        {L"system_ver", CSysInfo::GetOSProductName()},
    });
    Send(kLogStartup, event);
}

} // namespace mivo
