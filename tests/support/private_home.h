#pragma once

#include "support/temp_dir.h"

namespace mivo::test {

/// Cuts this process and its children off from the user's files, desktop and sound server: HOME, TMPDIR and the XDG
/// folders lie in a temporary folder, and there is no display or server until a test starts its own.
/// Make it first thing in main, before there are other threads.
class PrivateHome {
public:
    PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;
    ~PrivateHome();

    /// Takes away all that was left in the home folder, the XDG folders within it included, as if the process had just
    /// begun. TMPDIR and XDG_RUNTIME_DIR stay. Throws when there is no PrivateHome.
    static void EmptyHome();

private:
    TempDir root_;
};

} // namespace mivo::test
