#pragma once

#include <atomic>
#include <string>
#include <utility>

#include "foundation/net/curl_handles.h"
#include "foundation/system/unite_base.h"

namespace mivo {

/// One HTTP request whose answer is kept in memory. It belongs to the thread that runs it; other threads may only
/// ask isBusy(). An object can be run any number of times and keeps its connection in between.
class CCurlHttpBase : public CUniteBase {
public:
    CCurlHttpBase();

    /// A time-out of 0 means libcurl's default (connect) or none (total). An empty CA path means the system's store.
    CCurlHttpBase(std::string url, std::string caPath, int connectTimeoutMs, int totalTimeoutMs, bool verbose);

    void init() override;

    /// Performs the request once. An HTTP error status is not a failure here: see getStatus(). On false the reason
    /// is in getErrText() and the response holds what arrived before the failure.
    virtual bool run();

    /// The first line added takes the place of the default headers, unless a run has set those already.
    virtual bool addHeader(const std::string& line);
    virtual bool freeHeaders();

    // The texts may also be changed in place, through the references, between runs.
    void setUrl(std::string url) { url_ = std::move(url); }
    std::string& getUrl() { return url_; }
    const std::string& getUrl() const { return url_; }
    void setAltUrl(std::string url) { altUrl_ = std::move(url); }
    std::string& getAltUrl() { return altUrl_; }
    const std::string& getAltUrl() const { return altUrl_; }
    const std::string& getEffectiveUrl() const { return altUrl_.empty() ? url_ : altUrl_; }
    void setCaPath(std::string path) { caPath_ = std::move(path); }
    std::string& getCaPath() { return caPath_; }
    const std::string& getCaPath() const { return caPath_; }
    void setProxy(std::string proxy) { proxy_ = std::move(proxy); }
    std::string& getProxy() { return proxy_; }
    const std::string& getProxy() const { return proxy_; }
    void setVerbose(bool verbose) { verbose_ = verbose; }
    bool isVerbose() const { return verbose_; }
    void setConnectTimeout(int milliseconds) { connectTimeoutMs_ = milliseconds; }
    int getConnectTimeout() const { return connectTimeoutMs_; }
    void setTotalTimeout(int milliseconds) { totalTimeoutMs_ = milliseconds; }
    int getTotalTimeout() const { return totalTimeoutMs_; }
    /// Lets another thread end a run at once, which then fails.
    void setStopToken(std::stop_token stop) { stop_ = std::move(stop); }

    const char* getResponseData() const { return response_.c_str(); }
    std::size_t getResponseSize() const { return response_.size(); }
    void takeResponse(std::string& body) { body = std::exchange(response_, {}); }
    void clearResponse() { std::string().swap(response_); }

    /// The HTTP status of the last answer; 0 when there was none.
    int getStatus() const;
    bool isSucceeded() const { return succeeded_; }
    int getLastCode() const { return lastCode_; }
    void setLastCode(int code) { lastCode_ = code; }
    bool isBusy() const { return running_ || performing_; }
    void setRunning(bool running) { running_ = running; }

protected:
    /// What a write callback returns to end the transfer.
    static constexpr std::size_t kWriteRefused = static_cast<std::size_t>(-1);

    virtual bool initRequest();
    virtual bool perform();
    virtual bool cleanup(bool keep);
    virtual bool curSetOptPre();
    virtual bool curSetOptBody() { return true; }
    virtual bool curSetOptMore() { return true; }
    virtual bool checkResult(CURLcode /*code*/) { return true; }
    virtual bool reset();
    virtual bool initCurl();
    virtual bool setDefaultHeaders();
    virtual int onDebug(CURL* handle, curl_infotype type, char* data, std::size_t size);
    virtual std::size_t onWrite(char* data, std::size_t itemSize, std::size_t itemCount);

    /// The transfer itself, once the options are set.
    bool transfer();

    /// Stores the code, adds its text to the error text and returns false.
    bool fail(CURLcode code);

    template <typename Value>
    bool setOption(CURLoption option, Value value) {
        const CURLcode code = curl_easy_setopt(curl_.get(), option, value);
        return code == CURLE_OK || fail(code);
    }

    /// Calls a function on libcurl's behalf. An exception can't cross C code: it becomes the error text, and
    /// `refusal` goes back to libcurl.
    template <typename Result, typename Function>
    Result guarded(Result refusal, Function function) {
        try {
            return function();
        } catch (const std::exception& error) {
            appendErrText(error.what());
            return refusal;
        }
    }

    CURL* handle() const { return curl_.get(); }
    bool isPerforming() const { return performing_; }

private:
    static std::size_t writeCallback(char* data, std::size_t itemSize, std::size_t itemCount, void* request);
    static int debugCallback(CURL* handle, curl_infotype type, char* data, std::size_t size, void* request);

    void appendErrText(const char* text);

    CurlListPtr headers_;
    CurlPtr curl_;
    int connectTimeoutMs_ = 0;
    int totalTimeoutMs_ = 0;
    bool verbose_ = false;
    std::string url_;
    std::string altUrl_;
    std::string caPath_;
    std::string response_;
    std::string proxy_;
    std::stop_token stop_;
    std::atomic<bool> performing_ = false;
    std::atomic<bool> running_ = false;
    bool succeeded_ = false;
    int lastCode_ = CURLE_OK;
};

/// A GET request.
class CCurlHttpQuery : public CCurlHttpBase {
public:
    using CCurlHttpBase::CCurlHttpBase;
};

/// A POST request with a form body.
class CCurlHttpPost : public CCurlHttpBase {
public:
    using CCurlHttpBase::CCurlHttpBase;

    void setPostData(std::string body) { body_ = std::move(body); }

protected:
    bool curSetOptBody() override;

private:
    std::string body_;
};

} // namespace mivo
