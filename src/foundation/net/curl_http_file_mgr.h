#pragma once

#include <list>
#include <memory>
#include <mutex>

#include "foundation/net/curl_http_file.h"
#include "foundation/tasks/thread_task.h"

namespace mivo {

class CCurlHttpFileMgr;

/// Called on the downloads' threads, one call at a time. It may add downloads, but must not call stopAll().
class CCurlHttpFileMgrInterface {
public:
    /// A result other than 0 ends that transfer.
    virtual int onProgress(CCurlHttpFileMgr* manager, CCurlHttpFile* download, std::uint64_t downloaded,
                           std::uint64_t total) = 0;
    virtual void onFinish(CCurlHttpFileMgr* manager, CCurlHttpFile* download, bool result) = 0;
    virtual ~CCurlHttpFileMgrInterface() = default;
};

class CCurlHttpFileMgrInterface2 : public CCurlHttpFileMgrInterface {
public:
    /// Called before each further attempt, counted from 0. A result other than 0 gives up.
    virtual int onRetry(CCurlHttpFileMgr* manager, CCurlHttpFile* download, unsigned attempt) = 0;
};

/// Runs any number of downloads at once, each on a thread of its own, and retries those that fail.
class CCurlHttpFileMgr : public CCurlHttpFileInterface {
public:
    using Download = std::shared_ptr<CCurlHttpFile>;

    ~CCurlHttpFileMgr() override;

    CCurlHttpFileMgr& setListener(CCurlHttpFileMgrInterface* listener);
    CCurlHttpFileMgr& setRetryCount(unsigned count);
    unsigned getRetryCount() const { return retryCount_; }

    /// A time-out other than 0 replaces that of every download that is started.
    CCurlHttpFileMgr& setConnectTimeout(int milliseconds);
    int getConnectTimeout() const { return connectTimeoutMs_; }
    CCurlHttpFileMgr& setTotalTimeout(int milliseconds);
    int getTotalTimeout() const { return totalTimeoutMs_; }

    /// Asks the server for the file's name, then queues the download; null when the target can't be made. With an
    /// empty folder the body stays in memory. Once a download has ended, a later add takes over its object.
    Download addDownload(const std::string& url, const std::wstring& folder, int userValue);
    Download addDownloadTo(const std::string& url, const std::wstring& path, int userValue);

    bool start();

    /// Ends the running downloads, waits for them, and drops those that have not started.
    bool stopAll();

    std::size_t getPendingCount() const;

    /// Downloads that have started, finished ones included.
    std::size_t getActiveCount() const;
    void resetRunning();

private:
    struct ActiveDownload {
        Download download;
        threadtask<bool> task;
    };

    int onProgress(CCurlHttpFile* download, std::uint64_t downloaded, std::uint64_t total) override;

    Download obtainDownload(const std::string& url, int userValue);
    Download enqueue(Download download);
    void applyTimeouts(CCurlHttpFile& download) const;
    bool workerLoop();
    bool startNext();
    bool runDownload(CCurlHttpFile& download);
    bool mayRetry(CCurlHttpFile& download, unsigned attempt);

    std::atomic<unsigned> retryCount_ = 0;
    std::atomic<int> connectTimeoutMs_ = 0;
    std::atomic<int> totalTimeoutMs_ = 0;
    std::atomic<bool> stop_ = false;

    std::recursive_mutex listenerMutex_; ///< Held during every call of the listener; taken before `listsMutex_`.
    CCurlHttpFileMgrInterface* listener_ = nullptr;

    mutable std::mutex listsMutex_;
    std::list<Download> pending_;
    std::list<ActiveDownload> active_;

    threadtask<bool> worker_;
};

} // namespace mivo
