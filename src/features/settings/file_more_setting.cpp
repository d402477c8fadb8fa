#include "features/settings/file_more_setting.h"

#include "features/settings/ini_fields.h"
#include "foundation/files/data_paths.h"

namespace mivo {
namespace {

constexpr wchar_t kCommonSection[] = L"Common";
constexpr wchar_t kHotKeySection[] = L"HotKey";

constexpr std::uint16_t kKeyF1 = 112;
constexpr std::uint16_t kControl = 2;

struct StoredHotKey {
    const wchar_t* keyPrefix;
    CHotKeyInfo initial;
};

constexpr StoredHotKey kHotKeys[] = {
    {L"hotkey_openmain", {HOTKEY_OPEN_MAIN, kKeyF1, kControl}},
    {L"hotkey_startend", {HOTKEY_START_STOP, kKeyF1 + 1, kControl}},
    {L"hotkey_paused", {HOTKEY_PAUSE, kKeyF1 + 2, kControl}},
    {L"hotkey_showflow", {HOTKEY_SHOW_FLOW, kKeyF1 + 3, kControl}},
};

void VisitPreferences(CFileMoreSetting& settings, auto& visit) {
    visit(L"common_showflow_desktop", settings.showFlowOnDesktop);
    visit(L"common_showflow_recording", settings.showFlowWhileRecording);
    visit(L"common_show_closetip", settings.showCloseTip);
    visit(L"common_close_hide", settings.closeHides);
    visit(L"common_auto_open", settings.autoStart);
    visit(L"common_new_folder", settings.newFolder);
}

void VisitHotKeys(HotKeyMap& hotKeys, auto& visit) {
    for (const auto& [keyPrefix, initial] : kHotKeys) {
        CHotKeyInfo& hotKey = hotKeys.try_emplace(initial.id, initial).first->second;
        visit(std::wstring(keyPrefix) + L"_key", hotKey.key);
        visit(std::wstring(keyPrefix) + L"_mod", hotKey.modifiers);
    }
}

} // namespace

CFileMoreSetting::CFileMoreSetting() {
    SetFile(GetConfigMorePath());
    Read();
}

CFileMoreSetting::~CFileMoreSetting() {
    Write();
}

bool CFileMoreSetting::Read() {
    const IniReader readCommon(*this, kCommonSection);
    VisitPreferences(*this, readCommon);
    hotKeys.clear();
    const IniReader readHotKeys(*this, kHotKeySection);
    VisitHotKeys(hotKeys, readHotKeys);
    return true;
}

bool CFileMoreSetting::Write() {
    if (GetFile().empty()) {
        return false;
    }
    IniWriter writeCommon(*this, kCommonSection);
    VisitPreferences(*this, writeCommon);
    IniWriter writeHotKeys(*this, kHotKeySection);
    VisitHotKeys(hotKeys, writeHotKeys);
    return writeCommon.Succeeded() && writeHotKeys.Succeeded();
}

} // namespace mivo
