#pragma once

namespace mivo::crash {

/// From now on a fatal signal sends one CrashInfo through the socket, waits until the other end answers or closes, and
/// then ends the process as that signal would have. The socket stays the caller's.
void InstallCrashHandler(int socket);

/// Gives the fatal signals their earlier handlers back.
void RemoveCrashHandler();

} // namespace mivo::crash
