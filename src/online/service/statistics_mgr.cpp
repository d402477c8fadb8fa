/*
 * Passes usage events to the service object as JSON text under a log type. ReportWebPageLoadFail
 * asks for the statistics switch itself, whereas Send doesn't, so callers of Send have to check
 * IsEnabled first.
 */
#include "online/service/statistics_mgr.h"

#include <json/json.h>

#include <fstream>

#include "foundation/data/base64_ex.h"
#include "foundation/data/json_cpp_data.h"
#include "foundation/text/encoding.h"
#include "online/service/srv_product.h"

namespace mivo {

CStatisticsMgr& CStatisticsMgr::GetInstance() {
    static CStatisticsMgr instance;
    return instance;
}

bool CStatisticsMgr::IsEnabled() {
    // Anything but exactly "1", an empty value included, counts as off.
    return GetServiceConfig().GetStatisticsSwitch() == L"1";
}

void CStatisticsMgr::Send(const std::wstring& logType, CCodeData& event) {
    GetServiceConfig().SendStatistics(logType, Utf8ToWide(event.ToString()));
}

void CStatisticsMgr::ReportWebPageLoadFail(const std::wstring& address) {
    if (!IsEnabled()) {
        return;
    }
    CCodeData event;
    event.SetWindow(L"");
    event.SetButton(L"");
    event.SetType(L"process");
    event.AddExtData(L"describe", L"load_web_page_fail");
    event.AddExtData(L"url", CBase64Ex::EncodeText(address));
    Send(kLogFailure, event);
}

void CStatisticsMgr::UploadLogFile(const std::wstring& path, bool fillWindow) try {
    Json::CharReaderBuilder reader;
    reader["collectComments"] = false;
    std::ifstream file(ToPath(path));
    Json::Value log;
    if (!Json::parseFromStream(reader, file, &log, nullptr)) {
        return;
    }
    // The subscript adds a missing member as null, whose text is empty. On a value of another
    // kind, such as an array, it throws, and the handler below drops the event.
    Json::Value& content = log["log_content"];
    if (fillWindow && content["window"].asString().empty()) {
        content["window"] = "MainWnd";
    }
    GetServiceConfig().SendStatistics(Utf8ToWide(log["log_type"].asString()),
                                      Utf8ToWide(CJsonCppData::ValueToText(content, false)));
} catch (const Json::Exception&) {
    // A document of another shape holds no event.
}

} // namespace mivo
