#include "platform/service/service_config.h"

#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <utility>

#include "platform/messages/messages.h"
#include "platform/os/thread_name.h"
#include "platform/os/utf8.h"
#include "platform/service/outbox.h"

namespace mivo::service {
namespace {

using Values = std::map<std::wstring, std::wstring>;

constexpr wchar_t kServiceSection[] = L"Service";
constexpr wchar_t kValuesSection[] = L"Values";

constexpr std::pair<ServiceAddress, const wchar_t*> kAddressKeys[] = {{ServiceAddress::Server, L"Server"},
                                                                      {ServiceAddress::Web, L"WebUrl"},
                                                                      {ServiceAddress::Ads, L"AdUrl"},
                                                                      {ServiceAddress::Crash, L"CrashUrl"}};

std::wstring ToBaseAddress(const std::wstring& setting) {
    std::wstring folded;
    std::ranges::transform(setting, std::back_inserter(folded), std::towlower);
    if (!folded.starts_with(L"http://") && !folded.starts_with(L"https://")) {
        return {};
    }
    return setting.ends_with(L'/') ? setting : setting + L'/';
}

/// The texts and numbers of a JSON object; nothing for any other answer.
Values ParseValues(const std::string& answer) {
    Json::Value root;
    try {
        const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        if (!reader->parse(answer.data(), answer.data() + answer.size(), &root, nullptr) || !root.isObject()) {
            return {};
        }
    } catch (const Json::Exception&) { // Nested too deeply.
        return {};
    }
    Values values;
    for (const std::string& key : root.getMemberNames()) {
        if (const Json::Value& value = root[key]; value.isString() || value.isNumeric()) {
            values[os::DecodeUtf8(key)] = os::DecodeUtf8(value.asString());
        }
    }
    return values;
}

class ServiceConfig : public IServiceConfig {
public:
    bool Start(WindowHandle mainWindow, const IServiceProduct& product) override {
        product_ = &product;
        for (const auto& [which, key] : kAddressKeys) {
            addresses_[which] = ToBaseAddress(GetSetting(key));
        }
        adsOn_ = GetSetting(L"Ads") == L"1";
        statisticsSwitch_ = GetSetting(L"Statistics");

        const std::wstring server = GetBaseAddress(ServiceAddress::Server);
        if (server.empty()) {
            return GetSetting(L"Server").empty();
        }
        asking_ = true;
        asker_ = std::jthread([this, server, mainWindow, form = GetIdentity()](std::stop_token stop) {
            os::NameThisThread("service config");
            serverValues_ = ParseValues(product_->Post(server + L"config", form, std::move(stop)).value_or(""));
            asking_ = false;
            PostMessage(mainWindow, {UM_SERVICE_ANSWERED});
        });
        return true;
    }

    bool IsAsking() const override { return asking_; }

    void WaitForAnswer() override {
        if (asker_.joinable()) {
            asker_.join();
        }
    }

    std::wstring GetValue(const std::wstring& key) const override {
        if (!asking_ && serverValues_.contains(key)) {
            return serverValues_.at(key);
        }
        return product_ ? product_->GetSetting(kValuesSection, key) : L"";
    }

    std::wstring GetInstalledVersion() const override { return product_ ? product_->GetVersion() : L""; }
    std::wstring GetMachineCode() const override { return product_ ? product_->GetMachineCode() : L""; }

    std::wstring GetVersionInfo() const override {
        const std::wstring info = GetValue(L"verinfo");
        return info.empty() ? GetInstalledVersion() : info;
    }

    std::wstring GetBaseAddress(ServiceAddress which) const override { return product_ ? addresses_.at(which) : L""; }

    bool IsAdAreaOn() const override { return adsOn_; }
    std::wstring GetStatisticsSwitch() const override { return statisticsSwitch_; }

    std::wstring BuildUrl(const std::wstring& json, const std::wstring& path, const std::wstring& base) const override {
        if (!product_ || base.empty()) {
            return {};
        }
        const IServiceProduct::Form query = {{"data", os::EncodeUtf8(json)},
                                             {"version", os::EncodeUtf8(GetInstalledVersion())}};
        return base + path + os::DecodeUtf8(product_->EncodeForm(query));
    }

    void SendStatistics(const std::wstring& logType, const std::wstring& event) override {
        const std::wstring server = GetBaseAddress(ServiceAddress::Server);
        if (server.empty()) {
            return;
        }
        IServiceProduct::Form form = GetIdentity();
        form["uid"] = os::EncodeUtf8(GetUserId());
        form["log_type"] = os::EncodeUtf8(logType);
        form["log_content"] = os::EncodeUtf8(event);
        outbox_.Add([this, server, form](std::stop_token stop) {
            product_->Post(server + L"statistics", form, std::move(stop));
        });
    }

private:
    std::wstring GetSetting(const std::wstring& key) const { return product_->GetSetting(kServiceSection, key); }

    IServiceProduct::Form GetIdentity() const {
        return {{"version", os::EncodeUtf8(GetInstalledVersion())}, {"mcode", os::EncodeUtf8(GetMachineCode())}};
    }

    const IServiceProduct* product_ = nullptr;
    std::map<ServiceAddress, std::wstring> addresses_;
    bool adsOn_ = false;
    std::wstring statisticsSwitch_;
    /// The asking thread's own until it clears the flag; nobody writes it after that.
    Values serverValues_;
    std::atomic<bool> asking_ = false;
    std::jthread asker_;
    Outbox outbox_;
};

} // namespace
} // namespace mivo::service

std::unique_ptr<mivo::IServiceConfig> mivo::IServiceConfig::Create() {
    return std::make_unique<service::ServiceConfig>();
}
