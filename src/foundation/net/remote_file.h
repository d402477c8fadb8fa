#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace mivo {

class CCurlHttpBase;

/// What the headers of an answer say about a file.
struct RemoteFile {
    int curlCode = 0;                  ///< 0 when the server has the file.
    std::optional<std::uint64_t> size; ///< Absent when the server states no length.
    std::wstring name;                 ///< A plain file name without folders, from the server or else from the URL.
};

/// Only these answers hold the file. Redirections are not followed, so their bodies are not the file either.
constexpr bool IsSuccessStatus(int status) {
    return status < 300;
}

/// Asks with a GET, which more servers accept than HEAD, and hangs up after the headers. The proxy, the time-outs and
/// the CA file are those of `settings`. Setting `stop` ends the wait.
RemoteFile QueryRemoteFile(const std::string& url, const CCurlHttpBase& settings, const std::atomic<bool>& stop);

} // namespace mivo
