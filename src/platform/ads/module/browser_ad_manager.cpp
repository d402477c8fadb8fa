#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <utility>

#include "platform/ads/advertise_mgr.h"
#include "platform/desktop/launcher.h"

namespace mivo::ads {
namespace {

class BrowserAdManager : public IBLLAdvertiseMgr {
public:
    bool Open(const std::wstring& address, const std::wstring& id, const std::wstring& name) override {
        const std::wstring item = id.empty() && name.empty() ? L"" : L';' + id + L';' + name;
        Report(L"opening" + item);
        const bool opened = desktop::OpenWebAddress(WithUserId(address));
        Report((opened ? L"opened" : L"failed") + item);
        return opened;
    }

    void SetCallback(IBLLAdvertiseMgrInterface* callback) override { callback_ = callback; }
    void SetUserId(const std::wstring& userId) override { userId_ = userId; }
    void Init(int /*mode*/) override { *this = {}; }

private:
    std::wstring WithUserId(const std::wstring& address) const {
        const QString userId = QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdWString(userId_)));
        return QString::fromStdWString(address).replace("{uid}", userId).toStdWString();
    }

    void Report(const std::wstring& status) const {
        if (callback_) {
            callback_->OnStatus(status);
        }
    }

    IBLLAdvertiseMgrInterface* callback_ = nullptr;
    std::wstring userId_;
};

std::optional<BrowserAdManager> sharedManager;

} // namespace
} // namespace mivo::ads

using mivo::IBLLAdvertiseMgr;
using mivo::ads::sharedManager;

IBLLAdvertiseMgr* getBLLAdvertiseMgrDLL() {
    return sharedManager ? &*sharedManager : &sharedManager.emplace();
}

void releaseBLLAdvertiseMgrDLL() {
    sharedManager.reset();
}

IBLLAdvertiseMgr* getBLLAdvertiseMgrDLL2() {
    return std::make_unique<mivo::ads::BrowserAdManager>().release();
}

void releaseBLLAdvertiseMgrDLL2(IBLLAdvertiseMgr** manager) {
    const std::unique_ptr<IBLLAdvertiseMgr> released(std::exchange(*manager, nullptr));
}
