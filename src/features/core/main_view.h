#pragma once

#include <string>

#include "features/settings/file_more_setting.h"
#include "platform/messages/message.h"

namespace mivo {

class COutputRecorder;

/// What the core object needs of the main window. Called on the UI thread.
class IMainView {
public:
    virtual ~IMainView() = default;

    /// Gets UM_OUTPUT_CALL and UM_TIMER_TASK.
    virtual WindowHandle GetMainWindowHandle() const = 0;
    /// The floating ball; none before it exists.
    virtual WindowHandle GetFlowWindowHandle() const = 0;

    virtual void UpdateRecordView(const COutputRecorder& recorder, const CFileMoreSetting& preferences) = 0;
    virtual void RegisterHotKeys(const HotKeyMap& hotKeys, bool registerThem) = 0;
    virtual void ShowFlowWindow(bool show) = 0;
    /// Shows why a scheduled recording could not start: a modal "提示" with the one button "确认" over the top window.
    virtual void ShowTimerTaskFailure(const std::wstring& text) = 0;
    /// Ends a test of a device before a take begins, which the test would play into.
    virtual void EndDeviceTest() = 0;
};

} // namespace mivo
