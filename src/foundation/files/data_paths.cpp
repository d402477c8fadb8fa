/*
 * Builds the program's file names by appending fixed names to one data folder, which is worked out
 * anew on each call. One settings file is the exception, as it is looked for in the module's
 * folder.
 */
#include "foundation/files/data_paths.h"

#include "foundation/files/known_folders.h"
#include "foundation/files/paths.h"

namespace mivo {

std::wstring GetDataFolder() {
    // The slash is added after normalizing, and the functions below append their names straight to
    // it. Without it, "config.ini" would fuse with the folder's own name.
    return NormalizedPathForCompare(GetCommonAppDataFolder() + L"/MivoSoundRecorderLumoFw") + L'/';
}

std::wstring GetConfigOutputPath() {
    return GetDataFolder() + L"config-output.ini";
}

std::wstring GetConfigMorePath() {
    return GetDataFolder() + L"config-more.ini";
}

std::wstring GetConfigTimerTasksPath() {
    return GetDataFolder() + L"config-timer-tasks.ini";
}

std::wstring GetRecordDbPath() {
    return GetDataFolder() + L"data-file-list.db";
}

std::wstring GetUnfinishedRecordingsPath() {
    return GetDataFolder() + L"recording-unfinished.txt";
}

std::wstring GetHistoryIniPath() {
    return GetDataFolder() + L"history.ini";
}

std::wstring GetTimerTasksXmlPath() {
    return GetDataFolder() + L"data-timer-tasks.xml";
}

std::wstring GetTimerLogPath() {
    return GetDataFolder() + L"logger-timer-exception.log";
}

std::wstring GetConfigIniPath() {
    return GetDataFolder() + L"config.ini";
}

std::wstring GetUserSettingPath() {
    return GetDataFolder() + L"usersetting.ini";
}

std::wstring GetWatermarkFolder() {
    return GetDataFolder() + L"watermark/";
}

std::wstring GetTestSoundPath() {
    return GetWatermarkFolder() + L"mivo_st_44100_1.pcm";
}

std::wstring GetCookieFolder() {
    return GetDataFolder() + L"cookie/";
}

std::wstring GetCookieFilePath() {
    return GetCookieFolder() + L"cookie.dat";
}

std::wstring GetModuleConfigIniPath() {
    // No slash is added here, so GetModuleDir has to return its folder with one at the end.
    return GetModuleDir() + L"config.ini";
}

// The working directory belongs to the whole process, so this changes what relative paths mean in
// every thread.
bool SetCurrentDirToData() {
    return SetCurrentDir(GetDataFolder());
}

} // namespace mivo
