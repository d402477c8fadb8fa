#include "foundation/net/curl_http_base.h"

#include "foundation/net/url_encoding.h"
#include "foundation/system/debug_str.h"
#include "foundation/text/encoding.h"

namespace mivo {

CCurlHttpBase::CCurlHttpBase() : CCurlHttpBase({}, {}, 0, 0, false) {}

CCurlHttpBase::CCurlHttpBase(std::string url, std::string caPath, int connectTimeoutMs, int totalTimeoutMs,
                             bool verbose)
    : connectTimeoutMs_(connectTimeoutMs),
      totalTimeoutMs_(totalTimeoutMs),
      verbose_(verbose),
      url_(std::move(url)),
      caPath_(std::move(caPath)) {
    CCurlHttpGlobal::globalInit();
}

void CCurlHttpBase::init() {
    CCurlHttpGlobal::globalInit();
    cleanup(false);
    connectTimeoutMs_ = totalTimeoutMs_ = 0;
    verbose_ = succeeded_ = false;
    performing_ = running_ = false;
    lastCode_ = CURLE_OK;
}

bool CCurlHttpBase::run() {
    if (performing_) {
        return perform(); // Called from a callback; the running flag belongs to the outer call.
    }
    running_ = true;
    const bool result = guarded(false, [this] { return perform(); });
    running_ = false;
    return result;
}

bool CCurlHttpBase::perform() {
    return performing_ || (initRequest() && curSetOptPre() && curSetOptBody() && curSetOptMore() && transfer());
}

bool CCurlHttpBase::transfer() {
    performing_ = true;
    const CURLcode code = stop_.stop_possible() ? PerformUntilStopped(handle(), stop_) : curl_easy_perform(handle());
    const bool accepted = guarded(false, [&] { return checkResult(code); });
    succeeded_ = code == CURLE_OK ? accepted : fail(code);
    performing_ = false;
    return succeeded_;
}

bool CCurlHttpBase::initRequest() {
    return reset() && initCurl() && setDefaultHeaders();
}

bool CCurlHttpBase::reset() {
    resetErrText();
    cleanup(true);
    response_.clear();
    performing_ = false;
    succeeded_ = false;
    lastCode_ = CURLE_OK;
    return true;
}

bool CCurlHttpBase::cleanup(bool keep) {
    if (!keep) {
        curl_.reset();
        freeHeaders();
    }
    return true;
}

bool CCurlHttpBase::initCurl() {
    if (!curl_) {
        curl_.reset(curl_easy_init());
    }
    if (!curl_) {
        setErrText(L"Error:无法初始化curl,CCurlHttpBase::initCurl");
        return false;
    }
    curl_easy_reset(curl_.get()); // A setting that was taken back must not live on from the last run.
    return true;
}

bool CCurlHttpBase::setDefaultHeaders() {
    return headers_ || (addHeader("Connection: keep-alive") && addHeader("Cache-Control: no-cache"));
}

bool CCurlHttpBase::addHeader(const std::string& line) {
    curl_slist* list = curl_slist_append(headers_.get(), line.c_str());
    if (!headers_) {
        headers_.reset(list);
    }
    return list != nullptr;
}

bool CCurlHttpBase::freeHeaders() {
    headers_.reset();
    return true;
}

bool CCurlHttpBase::curSetOptPre() {
    return setOption(CURLOPT_PROXY, proxy_.empty() ? nullptr : proxy_.c_str()) &&
           setOption(CURLOPT_VERBOSE, long{verbose_}) && setOption(CURLOPT_DEBUGFUNCTION, debugCallback) &&
           setOption(CURLOPT_DEBUGDATA, this) &&
           setOption(CURLOPT_URL, NormalizeUrl(getEffectiveUrl(), true).c_str()) &&
           setOption(CURLOPT_WRITEFUNCTION, writeCallback) && setOption(CURLOPT_WRITEDATA, this) &&
           (caPath_.empty() || setOption(CURLOPT_CAINFO, caPath_.c_str())) && setOption(CURLOPT_NOSIGNAL, 1L) &&
           setOption(CURLOPT_CONNECTTIMEOUT_MS, long{connectTimeoutMs_}) &&
           setOption(CURLOPT_TIMEOUT_MS, long{totalTimeoutMs_}) && setOption(CURLOPT_HTTPHEADER, headers_.get());
}

int CCurlHttpBase::getStatus() const {
    long status = 0;
    if (curl_) {
        curl_easy_getinfo(curl_.get(), CURLINFO_RESPONSE_CODE, &status);
    }
    return static_cast<int>(status);
}

bool CCurlHttpBase::fail(CURLcode code) {
    lastCode_ = code;
    appendErrText(curl_easy_strerror(code));
    return false;
}

void CCurlHttpBase::appendErrText(const char* text) {
    const std::wstring earlier = getErrText();
    setErrText(earlier.empty() ? AnsiToWide(text) : earlier + L"\r\n" + AnsiToWide(text));
}

int CCurlHttpBase::onDebug(CURL*, curl_infotype type, char* data, std::size_t size) {
    CDebugStr::PrintLine(L"Type:%d,%s", static_cast<int>(type), AnsiToWide(std::string(data, size)).c_str());
    return 0;
}

std::size_t CCurlHttpBase::onWrite(char* data, std::size_t itemSize, std::size_t itemCount) {
    if (!data) {
        return kWriteRefused;
    }
    response_.append(data, itemSize * itemCount);
    return itemSize * itemCount;
}

std::size_t CCurlHttpBase::writeCallback(char* data, std::size_t itemSize, std::size_t itemCount, void* request) {
    auto& self = *static_cast<CCurlHttpBase*>(request);
    return self.guarded(kWriteRefused, [&] { return self.onWrite(data, itemSize, itemCount); });
}

int CCurlHttpBase::debugCallback(CURL* handle, curl_infotype type, char* data, std::size_t size, void* request) {
    auto& self = *static_cast<CCurlHttpBase*>(request);
    return self.guarded(0, [&] { return self.onDebug(handle, type, data, size); });
}

bool CCurlHttpPost::curSetOptBody() {
    return setOption(CURLOPT_POST, 1L) && setOption(CURLOPT_POSTFIELDS, body_.c_str()) &&
           setOption(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
}

} // namespace mivo
