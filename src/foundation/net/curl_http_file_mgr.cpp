#include "foundation/net/curl_http_file_mgr.h"

#include <algorithm>

#include "platform/os/thread_name.h"

namespace mivo {
namespace {

constexpr std::chrono::milliseconds kIdleInterval{200};
constexpr int kStopIntervalMs = 20;

std::shared_ptr<CCurlHttpFile> NewDownload() {
    try {
        return std::make_shared<CCurlHttpFile>();
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("can't new CCurlHttpFile");
    }
}

} // namespace

CCurlHttpFileMgr::~CCurlHttpFileMgr() {
    stopAll();
}

CCurlHttpFileMgr& CCurlHttpFileMgr::setListener(CCurlHttpFileMgrInterface* listener) {
    const std::lock_guard lock(listenerMutex_);
    listener_ = listener;
    return *this;
}

CCurlHttpFileMgr& CCurlHttpFileMgr::setRetryCount(unsigned count) {
    retryCount_ = count;
    return *this;
}

CCurlHttpFileMgr& CCurlHttpFileMgr::setConnectTimeout(int milliseconds) {
    connectTimeoutMs_ = milliseconds;
    return *this;
}

CCurlHttpFileMgr& CCurlHttpFileMgr::setTotalTimeout(int milliseconds) {
    totalTimeoutMs_ = milliseconds;
    return *this;
}

CCurlHttpFileMgr::Download CCurlHttpFileMgr::addDownload(const std::string& url, const std::wstring& folder,
                                                         int userValue) {
    Download download = obtainDownload(url, userValue);
    return folder.empty() || download->setLocalPathFromUrl(url, folder) ? enqueue(std::move(download)) : nullptr;
}

CCurlHttpFileMgr::Download CCurlHttpFileMgr::addDownloadTo(const std::string& url, const std::wstring& path,
                                                           int userValue) {
    Download download = obtainDownload(url, userValue);
    download->setLocalPath(path);
    return enqueue(std::move(download));
}

CCurlHttpFileMgr::Download CCurlHttpFileMgr::obtainDownload(const std::string& url, int userValue) {
    Download download;
    {
        // The task decides, not isBusy(): a download is idle between two attempts and while its end is reported.
        const std::lock_guard lock(listsMutex_);
        const auto ended = std::ranges::find_if(active_, [](const auto& entry) { return !entry.task.isRunning(0); });
        if (ended != active_.end()) {
            download = std::move(ended->download);
            active_.erase(ended);
        }
    }
    if (!download) {
        download = NewDownload();
    }
    download->init();
    download->setLocalPath({});
    download->setAltUrl({});
    download->setCaPath({});
    download->setProxy({});
    download->setUrl(url);
    download->setProgressCallback(this);
    download->setUserValue(userValue);
    applyTimeouts(*download);
    return download;
}

CCurlHttpFileMgr::Download CCurlHttpFileMgr::enqueue(Download download) {
    const std::lock_guard lock(listsMutex_);
    return pending_.emplace_back(std::move(download));
}

void CCurlHttpFileMgr::applyTimeouts(CCurlHttpFile& download) const {
    if (const int milliseconds = connectTimeoutMs_) {
        download.setConnectTimeout(milliseconds);
    }
    if (const int milliseconds = totalTimeoutMs_) {
        download.setTotalTimeout(milliseconds);
    }
}

bool CCurlHttpFileMgr::start() {
    if (worker_.isRunning(0)) {
        return true;
    }
    worker_.setTask(std::packaged_task<bool()>([this] { return workerLoop(); }));
    worker_.setStopFlag(&stop_);
    return worker_.start();
}

bool CCurlHttpFileMgr::workerLoop() {
    os::NameThisThread("download queue");
    while (!stop_) {
        if (!startNext()) {
            std::this_thread::sleep_for(kIdleInterval);
        }
    }
    return true;
}

bool CCurlHttpFileMgr::startNext() {
    const std::lock_guard lock(listsMutex_);
    if (pending_.empty()) {
        return false;
    }
    ActiveDownload& entry = active_.emplace_back();
    entry.download = pending_.front();
    applyTimeouts(*entry.download);
    entry.task.setTask(
        std::packaged_task<bool()>([this, &download = *entry.download] { return runDownload(download); }));
    try {
        entry.download->setRunning(true);
        entry.task.start();
    } catch (const std::runtime_error&) { // Out of threads: the download keeps its place in the queue.
        entry.download->setRunning(false);
        active_.pop_back();
        return false;
    }
    pending_.pop_front();
    return true;
}

bool CCurlHttpFileMgr::runDownload(CCurlHttpFile& download) {
    os::NameThisThread("download");
    bool result = download.run();
    for (unsigned attempt = 0; !result && mayRetry(download, attempt); ++attempt) {
        result = download.run();
    }
    const std::lock_guard lock(listenerMutex_);
    if (listener_) {
        listener_->onFinish(this, &download, result);
    }
    return result;
}

bool CCurlHttpFileMgr::mayRetry(CCurlHttpFile& download, unsigned attempt) {
    if (attempt >= retryCount_ || stop_ || download.isStopped()) {
        return false;
    }
    const std::lock_guard lock(listenerMutex_);
    auto* listener = dynamic_cast<CCurlHttpFileMgrInterface2*>(listener_);
    return !listener || listener->onRetry(this, &download, attempt) == 0;
}

int CCurlHttpFileMgr::onProgress(CCurlHttpFile* download, std::uint64_t downloaded, std::uint64_t total) {
    const std::lock_guard lock(listenerMutex_);
    return listener_ ? listener_->onProgress(this, download, downloaded, total) : 0;
}

bool CCurlHttpFileMgr::stopAll() {
    worker_.stop();
    std::list<ActiveDownload> stopping;
    {
        const std::lock_guard lock(listsMutex_);
        stopping.swap(active_);
    }
    // Waits without the lock, which a listener may need. A run that is just beginning clears its stop flag, so the
    // flags are set until every task has ended.
    do {
        for (const ActiveDownload& entry : stopping) {
            entry.download->setStop(true);
        }
    } while (std::ranges::any_of(stopping, [](const auto& entry) { return entry.task.isRunning(kStopIntervalMs); }));
    for (const ActiveDownload& entry : stopping) {
        entry.download->setProgressCallback(nullptr); // The caller may keep the object longer than the manager.
    }
    const std::lock_guard lock(listsMutex_);
    for (const Download& download : std::exchange(pending_, {})) {
        download->setProgressCallback(nullptr);
    }
    return true;
}

std::size_t CCurlHttpFileMgr::getPendingCount() const {
    const std::lock_guard lock(listsMutex_);
    return pending_.size();
}

std::size_t CCurlHttpFileMgr::getActiveCount() const {
    const std::lock_guard lock(listsMutex_);
    return active_.size();
}

void CCurlHttpFileMgr::resetRunning() {
    const std::lock_guard lock(listsMutex_);
    for (const ActiveDownload& entry : active_) {
        entry.download->setRunning(false);
    }
}

} // namespace mivo
