#include "foundation/net/curl_handles.h"

#include <mutex>
#include <utility>

namespace mivo {
namespace {

std::mutex globalMutex;
bool initialised = false;

} // namespace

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
