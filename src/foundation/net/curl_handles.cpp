#include "foundation/net/curl_handles.h"

#include <mutex>
#include <utility>

namespace mivo {
namespace {

std::mutex globalMutex;
bool initialised = false;

} // namespace

CURLcode PerformUntilStopped(CURL* handle, const std::stop_token& stop) {
    constexpr int kLongestPollMs = 1000;
    const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK) {
        return CURLE_FAILED_INIT;
    }
    curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L); // Doesn't wait for a name lookup that hangs.
    const std::stop_callback wake(stop, [&multi] { curl_multi_wakeup(multi.get()); });
    int running = 0;
    while (!stop.stop_requested() && curl_multi_perform(multi.get(), &running) == CURLM_OK && running > 0) {
        curl_multi_poll(multi.get(), nullptr, 0, kLongestPollMs, nullptr);
    }
    int unread = 0;
    const CURLMsg* outcome = curl_multi_info_read(multi.get(), &unread);
    const CURLcode code = outcome ? outcome->data.result : CURLE_ABORTED_BY_CALLBACK;
    curl_multi_remove_handle(multi.get(), handle);
    return code;
}

bool CCurlHttpGlobal::globalInit() {
    const std::lock_guard lock(globalMutex);
    initialised = initialised || curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialised;
}

bool CCurlHttpGlobal::globalCleanup() {
    const std::lock_guard lock(globalMutex);
    if (std::exchange(initialised, false)) {
        curl_global_cleanup();
    }
    return true;
}

} // namespace mivo
