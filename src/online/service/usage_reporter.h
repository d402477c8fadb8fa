#pragma once

#include "features/settings/file_more_setting.h"
#include "recording/output/arg_output.h"

namespace mivo {

class CCodeData;

enum class FileListAction { Rename = 1, Clip = 2, EditTags = 3 };

/// Builds and sends the program's usage events; with the statistics switched off it does nothing. UI thread only.
class CUsageReporter {
public:
    static bool IsEnabled();
    static void Send(const std::wstring& logType, CCodeData& event);

    static void ReportRecordResult(const CArgOutput& parameters, const CFileMoreSetting& preferences,
                                   const IOutputCall::COutputCallInfo& end);
    static void ReportMoreOptions(const CFileMoreSetting& preferences, const CArgOutput& parameters);
    static void ReportFileListAction(FileListAction action);
    static void ReportStartup();

    static std::wstring SourceText(int mode);
    static std::wstring SoundOptionText(const CArgOutput& parameters);
};

} // namespace mivo
