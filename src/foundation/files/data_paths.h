#pragma once

#include <string>

/// The names of the program's own files. Nothing is created here. A folder's name ends with a slash.
namespace mivo {

std::wstring GetDataFolder();

std::wstring GetConfigOutputPath();
std::wstring GetConfigMorePath();
std::wstring GetConfigTimerTasksPath();
std::wstring GetRecordDbPath();
/// The recordings that have started and not yet ended, which a killed program leaves behind.
std::wstring GetUnfinishedRecordingsPath();
std::wstring GetHistoryIniPath();
std::wstring GetTimerTasksXmlPath();
std::wstring GetTimerLogPath();
/// The addresses and switches of the online services.
std::wstring GetConfigIniPath();
std::wstring GetUserSettingPath();
/// Holds the speaker test's sound and its conversions.
std::wstring GetWatermarkFolder();
std::wstring GetTestSoundPath();
std::wstring GetCookieFolder();
std::wstring GetCookieFilePath();

/// Beside the program, not in the data folder.
std::wstring GetModuleConfigIniPath();

bool SetCurrentDirToData();

} // namespace mivo
