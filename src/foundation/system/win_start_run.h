#pragma once

#include <string>

namespace mivo {

/// A program's entry in the list that the desktop starts at log-on, for this user or for all users.
///
/// A command is a program's path, blanks and all, or a command line. It is read as a command line when it begins with
/// a double quote, or when it is no file as a whole but its first word is a program.
class CWinStartRun {
public:
    virtual ~CWinStartRun() = default;
    virtual void Init() {}

    static bool SetRun(const std::wstring& name, const std::wstring& command, bool allUsers);

    /// True when the entry is gone, also when there was none.
    static bool DeleteRun(const std::wstring& name, bool allUsers);

    /// Whether the entry runs that command. Letter case counts, as it does in paths.
    static bool IsRun(const std::wstring& name, const std::wstring& command, bool allUsers);

    static bool SetSelfRun(const std::wstring& name, bool allUsers);
    static bool IsSelfRun(const std::wstring& name, bool allUsers);
};

/// Writes or deletes this user's entry. False when that fails, or when the name or the command is empty.
bool SetAutoRun(bool add, const std::wstring& name, const std::wstring& command);

bool HasAutoRun(const std::wstring& name);

} // namespace mivo
