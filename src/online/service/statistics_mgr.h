#pragma once

#include "online/service/code_data.h"

namespace mivo {

inline constexpr wchar_t kLogUsage[] = L"1";
inline constexpr wchar_t kLogStartup[] = L"2";
inline constexpr wchar_t kLogFailure[] = L"3";

inline constexpr wchar_t kParamFunctionModule[] = L"function_module";
inline constexpr wchar_t kParamTriggerPosition[] = L"trigger_position";

/// Sends usage events, and keeps the usage context that pages are told of. UI thread only.
class CStatisticsMgr {
public:
    static CStatisticsMgr& GetInstance();

    /// A missing key is added, empty.
    std::wstring GetParam(const std::wstring& key) { return params_[key]; }
    void SetParam(const std::wstring& key, std::wstring value) { params_[key] = std::move(value); }

    static bool IsEnabled();
    static void Send(const std::wstring& logType, CCodeData& event);
    static void ReportWebPageLoadFail(const std::wstring& address);

    /// Sends the "log_content" of a JSON file under its "log_type", whatever the switch says. With `fillWindow`, an
    /// event that names no window is put down to the main window.
    static void UploadLogFile(const std::wstring& path, bool fillWindow);

private:
    std::map<std::wstring, std::wstring> params_{{kParamFunctionModule, L"other"}, {kParamTriggerPosition, L"title"}};
};

} // namespace mivo
