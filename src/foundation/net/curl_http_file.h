#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <thread>

#include "foundation/net/curl_http_base.h"

namespace mivo {

class CCurlHttpFile;

class CCurlHttpFileInterface {
public:
    /// Called on the transfer's thread, at least once a second and also while paused. `total` is 0 when the server
    /// states no length. A result other than 0 ends the transfer.
    virtual int onProgress(CCurlHttpFile* download, std::uint64_t downloaded, std::uint64_t total) = 0;
    virtual ~CCurlHttpFileInterface() = default;
};

/// Downloads a URL into a file, or into memory when there is no local path. The target is not touched until the
/// server has begun to send the file, and a transfer that ends early keeps what it wrote, for append mode to resume.
/// Other threads may call setStop(), getDownloaded() and isBusy().
class CCurlHttpFile : public CCurlHttpBase {
public:
    CCurlHttpFile() = default;
    CCurlHttpFile(std::wstring localPath, std::string url, std::string caPath, int connectTimeoutMs, int totalTimeoutMs,
                  bool verbose);

    /// Stops a running transfer and waits for it.
    ~CCurlHttpFile() override;

    void init() override;

    void setLocalPath(std::wstring path) { localPath_ = std::move(path); }
    std::wstring getLocalPath() const { return localPath_; }

    /// Names the target after the server's file name, and creates the folder.
    bool setLocalPathFromUrl(const std::string& url, const std::wstring& folder);

    CCurlHttpFile& setAppendMode(bool append);
    bool isAppendMode() const { return append_; }

    /// Ends the running transfer as a failure at its next progress report. Each run begins with the flag clear.
    void setStop(bool stop) { stop_ = stop; }
    bool isStopped() const { return stop_; }

    void setProgressCallback(CCurlHttpFileInterface* callback) { callback_ = callback; }
    void setUserValue(int value) { userValue_ = value; }
    int getUserValue() const { return userValue_; }

    /// Bytes of the target that are here, those of an earlier run included.
    std::uint64_t getDownloaded() const { return downloaded_; }

    /// The average, in bytes per second.
    double getSpeed() const;

    /// Both only from within a progress report.
    bool pause();
    bool resume();

    /// 0 when the size can't be had.
    static std::uint64_t queryRemoteSize(const std::string& url);
    static bool queryRemoteFileName(const std::string& url, std::wstring& name);

    /// The full path of the server's file name in the folder (empty: the current one); empty when there is no name.
    static std::wstring buildLocalPath(const std::string& url, const std::wstring& folder);

protected:
    bool perform() override;
    bool curSetOptPre() override;
    bool checkResult(CURLcode code) override;
    bool reset() override;
    std::size_t onWrite(char* data, std::size_t itemSize, std::size_t itemCount) override;

    virtual bool localFileInit();
    virtual bool initResumeOffset();
    virtual int onProgress(curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t uploadTotal,
                           curl_off_t uploadNow);

private:
    static int progressCallback(void* download, curl_off_t downloadTotal, curl_off_t downloadNow,
                                curl_off_t uploadTotal, curl_off_t uploadNow);

    bool initRemoteSize();
    bool isComplete() const { return remoteSize_ == downloaded_.load(); }
    bool writeToFile(const char* data, std::size_t size);
    bool checkWritten();
    bool downloadChkFinish();
    bool setPaused(bool paused);

    std::atomic<std::uint64_t> downloaded_ = 0;
    std::optional<std::uint64_t> remoteSize_;
    std::atomic<bool> stop_ = false;
    std::wstring localPath_;
    std::ofstream file_;
    bool append_ = false;
    bool paused_ = false;
    std::thread::id transferThread_;
    CCurlHttpFileInterface* callback_ = nullptr;
    int userValue_ = 0;
};

} // namespace mivo
