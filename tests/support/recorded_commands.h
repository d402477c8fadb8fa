#pragma once

#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace mivo::test {

/// Stands first on the PATH for programs of the user's desktop, such as xdg-open, and notes how they are called.
class RecordedCommands {
public:
    explicit RecordedCommands(const std::vector<std::string>& names);
    ~RecordedCommands();

    /// Every call so far, oldest first: the program's name, then its arguments.
    std::vector<Arguments> Calls() const;
    /// Throws when that call doesn't come.
    Arguments WaitForCall(std::size_t index) const;

private:
    TempDir folder_;
    std::string previousPath_;
};

} // namespace mivo::test
