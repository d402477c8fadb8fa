#include "foundation/net/curl_http_file.h"

#include <filesystem>

#include "foundation/files/folders.h"
#include "foundation/net/remote_file.h"
#include "foundation/system/disks.h"
#include "foundation/text/encoding.h"

namespace mivo {
namespace {

constexpr std::chrono::milliseconds kStopPollInterval{200};
constexpr long kKeepAliveIdleSeconds = 120;

RemoteFile QueryToTheEnd(const std::string& url, const CCurlHttpBase& settings) {
    return QueryRemoteFile(url, settings, std::atomic<bool>(false));
}

std::wstring PathInFolder(const std::wstring& folder, const std::wstring& name) {
    if (name.empty()) {
        return {};
    }
    std::error_code error;
    return FromPath(std::filesystem::absolute(ToPath(folder) / ToPath(name), error));
}

} // namespace

CCurlHttpFile::CCurlHttpFile(std::wstring localPath, std::string url, std::string caPath, int connectTimeoutMs,
                             int totalTimeoutMs, bool verbose)
    : CCurlHttpBase(std::move(url), std::move(caPath), connectTimeoutMs, totalTimeoutMs, verbose),
      localPath_(std::move(localPath)) {}

CCurlHttpFile::~CCurlHttpFile() {
    while (isBusy()) {
        stop_ = true; // Every time, because a run that is just beginning clears it.
        std::this_thread::sleep_for(kStopPollInterval);
    }
}

void CCurlHttpFile::init() {
    CCurlHttpBase::init();
    reset();
    append_ = false;
    callback_ = nullptr;
    userValue_ = 0;
}

bool CCurlHttpFile::reset() {
    downloaded_ = 0;
    remoteSize_.reset();
    stop_ = false;
    paused_ = false;
    file_ = {};
    return CCurlHttpBase::reset();
}

CCurlHttpFile& CCurlHttpFile::setAppendMode(bool append) {
    append_ = append;
    return *this;
}

bool CCurlHttpFile::perform() {
    if (isPerforming()) {
        if (transferThread_ == std::this_thread::get_id()) {
            resume();
        }
        return true;
    }
    transferThread_ = std::this_thread::get_id();
    return initRequest() && curSetOptPre() && (isComplete() || (curSetOptBody() && curSetOptMore() && transfer()));
}

bool CCurlHttpFile::curSetOptPre() {
    if (!initResumeOffset() || !initRemoteSize()) {
        return false;
    }
    if (isComplete()) {
        return true;
    }
    if (!localPath_.empty() && !HasDiskSpace(localPath_, remoteSize_.value_or(0), 0)) {
        setErrText(L"disk not enough space,%s,%s", localPath_.c_str(), L"CCurlHttpFile::curSetOptPre");
        return false;
    }
    return CCurlHttpBase::curSetOptPre() &&
           setOption(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(downloaded_)) &&
           setOption(CURLOPT_XFERINFOFUNCTION, progressCallback) && setOption(CURLOPT_XFERINFODATA, this) &&
           setOption(CURLOPT_NOPROGRESS, 0L) && setOption(CURLOPT_TCP_KEEPALIVE, 1L) &&
           setOption(CURLOPT_TCP_KEEPIDLE, kKeepAliveIdleSeconds);
}

bool CCurlHttpFile::initResumeOffset() {
    if (append_ && !localPath_.empty()) {
        std::error_code error;
        const std::uint64_t size = std::filesystem::file_size(ToPath(localPath_), error);
        downloaded_ = error ? 0 : size;
    }
    return true;
}

bool CCurlHttpFile::initRemoteSize() {
    const RemoteFile remote = QueryRemoteFile(getEffectiveUrl(), *this, stop_);
    remoteSize_ = remote.size;
    if (stop_) {
        return fail(CURLE_ABORTED_BY_CALLBACK);
    }
    if (remote.curlCode != CURLE_OK || remoteSize_ == 0U) {
        setLastCode(remote.curlCode);
        setErrText(L"remote file size can't get,%s,%s", AnsiToWide(getEffectiveUrl()).c_str(),
                   L"CCurlHttpFile::curSetOptPre");
        return false;
    }
    return true;
}

bool CCurlHttpFile::localFileInit() {
    if (localPath_.empty() || file_.is_open()) {
        return true;
    }
    file_.open(ToPath(localPath_), std::ios::binary | (append_ ? std::ios::app : std::ios::trunc));
    if (!file_.is_open()) {
        setErrText(L"file can't open,%s,%s", localPath_.c_str(), L"CCurlHttpFile::localFileInit");
    }
    return file_.is_open();
}

std::size_t CCurlHttpFile::onWrite(char* data, std::size_t itemSize, std::size_t itemCount) {
    const std::size_t size = itemSize * itemCount;
    if (!IsSuccessStatus(getStatus())) {
        return size; // An error page. checkResult() reports the status.
    }
    if (localPath_.empty()) {
        CCurlHttpBase::onWrite(data, itemSize, itemCount);
    } else if (!localFileInit() || !writeToFile(data, size)) {
        return kWriteRefused;
    }
    downloaded_ += size;
    return size;
}

bool CCurlHttpFile::writeToFile(const char* data, std::size_t size) {
    file_.write(data, static_cast<std::streamsize>(size)).flush();
    return checkWritten();
}

bool CCurlHttpFile::checkWritten() {
    if (!file_) {
        setErrText(L"file down size is not match,%s", L"CCurlHttpFile::onWrite");
    }
    return !file_.fail();
}

bool CCurlHttpFile::checkResult(CURLcode code) {
    paused_ = false;
    const bool whole =
        code == CURLE_OK && (IsSuccessStatus(getStatus()) || fail(CURLE_HTTP_RETURNED_ERROR)) && downloadChkFinish();
    const bool opened = whole && localFileInit(); // A body without a single byte has not opened the file yet.
    if (file_.is_open()) {
        file_.close();
    }
    return opened && checkWritten();
}

bool CCurlHttpFile::downloadChkFinish() {
    if (remoteSize_ && !isComplete()) {
        setErrText(L"file download not finish,%s", L"CCurlHttpFile::downloadChkFinish");
        return false;
    }
    return true;
}

int CCurlHttpFile::onProgress(curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    if (stop_) {
        return 1;
    }
    // libcurl gives one value other than 0 a meaning of its own, so only 0 and 1 are passed on.
    return callback_ && callback_->onProgress(this, downloaded_, remoteSize_.value_or(0)) != 0;
}

int CCurlHttpFile::progressCallback(void* download, curl_off_t downloadTotal, curl_off_t downloadNow,
                                    curl_off_t uploadTotal, curl_off_t uploadNow) {
    auto& self = *static_cast<CCurlHttpFile*>(download);
    return self.guarded(1, [&] { return self.onProgress(downloadTotal, downloadNow, uploadTotal, uploadNow); });
}

double CCurlHttpFile::getSpeed() const {
    curl_off_t speed = 0;
    if (handle()) {
        curl_easy_getinfo(handle(), CURLINFO_SPEED_DOWNLOAD_T, &speed);
    }
    return static_cast<double>(speed);
}

bool CCurlHttpFile::pause() {
    return setPaused(true);
}

bool CCurlHttpFile::resume() {
    return setPaused(false);
}

bool CCurlHttpFile::setPaused(bool paused) {
    if (!isPerforming() ||
        (paused != paused_ && curl_easy_pause(handle(), paused ? CURLPAUSE_RECV : CURLPAUSE_CONT) != CURLE_OK)) {
        return false;
    }
    paused_ = paused;
    return true;
}

std::uint64_t CCurlHttpFile::queryRemoteSize(const std::string& url) {
    return QueryToTheEnd(url, CCurlHttpQuery()).size.value_or(0);
}

bool CCurlHttpFile::queryRemoteFileName(const std::string& url, std::wstring& name) {
    name = QueryToTheEnd(url, CCurlHttpQuery()).name;
    return !name.empty();
}

std::wstring CCurlHttpFile::buildLocalPath(const std::string& url, const std::wstring& folder) {
    return PathInFolder(folder, QueryToTheEnd(url, CCurlHttpQuery()).name);
}

bool CCurlHttpFile::setLocalPathFromUrl(const std::string& url, const std::wstring& folder) {
    std::wstring path = PathInFolder(folder, QueryToTheEnd(url, *this).name);
    if (path.empty()) {
        return false;
    }
    if (!folder.empty() && MakeDirs(folder.c_str()) != 0) {
        setErrText(L"Create Dir Err,%s", folder.c_str());
        return false;
    }
    localPath_ = std::move(path);
    return true;
}

} // namespace mivo
