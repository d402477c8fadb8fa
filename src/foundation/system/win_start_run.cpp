#include "foundation/system/win_start_run.h"

#include "foundation/files/folders.h"
#include "foundation/files/known_folders.h"
#include "foundation/text/encoding.h"
#include "platform/os/autostart.h"
#include "platform/os/desktop_entry.h"

namespace mivo {
namespace {

os::ConfigScope ScopeOf(bool allUsers) {
    return allUsers ? os::ConfigScope::AllUsers : os::ConfigScope::User;
}

std::vector<std::string> ArgumentsOf(const std::wstring& command) {
    const std::wstring firstWord = command.substr(0, command.find(L' '));
    const bool isPath = command.starts_with(L'/') && (FileExists(command) || !IsPlainFile(firstWord));
    return isPath ? std::vector{WideToUtf8(command)} : os::SplitCommandLine(WideToUtf8(command));
}

} // namespace

bool CWinStartRun::SetRun(const std::wstring& name, const std::wstring& command, bool allUsers) {
    return os::WriteAutostartEntry(WideToUtf8(name), ArgumentsOf(command), ScopeOf(allUsers));
}

bool CWinStartRun::DeleteRun(const std::wstring& name, bool allUsers) {
    return os::RemoveAutostartEntry(WideToUtf8(name), ScopeOf(allUsers));
}

bool CWinStartRun::IsRun(const std::wstring& name, const std::wstring& command, bool allUsers) {
    return os::AutostartEntryRuns(WideToUtf8(name), ArgumentsOf(command), ScopeOf(allUsers));
}

bool CWinStartRun::SetSelfRun(const std::wstring& name, bool allUsers) {
    return SetRun(name, GetModuleFilePath(), allUsers);
}

bool CWinStartRun::IsSelfRun(const std::wstring& name, bool allUsers) {
    return IsRun(name, GetModuleFilePath(), allUsers);
}

bool SetAutoRun(bool add, const std::wstring& name, const std::wstring& command) {
    return !command.empty() &&
           (add ? CWinStartRun::SetRun(name, command, false) : CWinStartRun::DeleteRun(name, false));
}

bool HasAutoRun(const std::wstring& name) {
    return os::HasAutostartEntry(WideToUtf8(name), os::ConfigScope::User);
}

} // namespace mivo
