#pragma once

#include <string>

#include "platform/messages/message.h"

namespace mivo {

/// Versions are compared as text, so "4" is newer than "372" and "1000" is not: the service relies on that.
bool IsUpdateAvailable();

/// Offers a newer version and starts the updater, which waits for this process to end. True when it has been started.
/// Only an `interactive` check says that there is nothing new. `owner` is the owner of the error messages.
bool RunUpdateCheck(WindowHandle owner, const std::wstring& updaterBase, bool interactive);

} // namespace mivo
