#pragma once

#include <cstdint>
#include <map>

#include "foundation/data/file_ini.h"

namespace mivo {

enum HotKeyId : int {
    HOTKEY_OPEN_MAIN = 0,
    HOTKEY_START_STOP = 1,
    HOTKEY_PAUSE = 2,
    HOTKEY_SHOW_FLOW = 3,
};

struct CHotKeyInfo {
    int id = 0;                  ///< HotKeyId
    std::uint16_t key = 0;       ///< A virtual-key code.
    std::uint16_t modifiers = 0; ///< 1 Alt, 2 Ctrl, 4 Shift.
};

using HotKeyMap = std::map<int, CHotKeyInfo>;

/// The preferences and the global hot keys in "config-more.ini": read on construction, written on destruction.
/// UI thread only.
class CFileMoreSetting : public CFileIni {
public:
    CFileMoreSetting();
    CFileMoreSetting(const CFileMoreSetting&) = delete;
    CFileMoreSetting& operator=(const CFileMoreSetting&) = delete;
    ~CFileMoreSetting() override;

    bool Read();
    /// False when there is no file or it can't be written.
    bool Write();

    bool showFlowOnDesktop = true;
    bool showFlowWhileRecording = true;
    bool showCloseTip = true;
    bool closeHides = false; ///< The close button minimises the window.
    bool autoStart = false;
    bool newFolder = true; ///< Record into a folder with the product's name inside the chosen one.
    HotKeyMap hotKeys;     ///< Holds every HotKeyId.
};

} // namespace mivo
