#pragma once

#include <curl/curl.h>

#include <memory>
#include <stop_token>

namespace mivo {

struct CurlDeleter {
    void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;
using CurlListPtr = std::unique_ptr<curl_slist, CurlDeleter>;

/// curl_easy_perform, but a stop request ends it at once, with CURLE_ABORTED_BY_CALLBACK. It keeps no connection.
CURLcode PerformUntilStopped(CURL* handle, const std::stop_token& stop);

/// libcurl's process-wide state. The request classes initialise it themselves and never undo that.
class CCurlHttpGlobal {
public:
    virtual ~CCurlHttpGlobal() = default;

    /// Does the work once; a failed attempt is repeated by the next call.
    static bool globalInit();

    /// Only when no request object exists.
    static bool globalCleanup();
};

} // namespace mivo
