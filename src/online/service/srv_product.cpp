/*
 * Gives the service layer what it needs from this product: a machine code, settings from the
 * config file, form encoding and HTTP posts. It also keeps the process-wide service object, which
 * is made on demand, started with the product below and destroyed by DeleteServiceConfig. A call
 * of GetServiceConfig after that makes a new object.
 */
#include "online/service/srv_product.h"

#include "foundation/data/file_ini.h"
#include "foundation/data/md5.h"
#include "foundation/files/data_paths.h"
#include "foundation/files/folders.h"
#include "foundation/net/curl_http_base.h"
#include "foundation/net/url_encoding.h"
#include "foundation/text/encoding.h"
#include "foundation/text/format.h"
#include "platform/os/system_info.h"

namespace mivo {
namespace {

constexpr int kTimeoutMs = 10000;
constexpr int kSuccessClass = 2;

// Defined before the service object, so that at exit it is destroyed after it.
const CSrvProduct product;
std::unique_ptr<IServiceConfig> serviceConfig;

} // namespace

CSrvProduct::Answer CSrvProduct::PostForm(const std::wstring& address, const Form& form, std::stop_token stop) {
    CCurlHttpPost request(WideToUtf8(address), {}, kTimeoutMs, kTimeoutMs, false);
    request.setPostData(BuildQueryString(form, true));
    request.setStopToken(std::move(stop));
    if (!request.run()) {
        return {false, WideToUtf8(request.getErrText())};
    }
    // Integer division accepts the whole 2xx range: 204 / 100 is 2, while 404 / 100 is 4 and
    // fails.
    if (request.getStatus() / 100 != kSuccessClass) {
        return {false, FormatString("HTTP %d", request.getStatus())};
    }
    return {true, {request.getResponseData(), request.getResponseSize()}};
}

std::wstring CSrvProduct::GetMachineCode() const {
    // Hashed with our name, so that it can't be matched with what other programs send.
    const std::string id = os::MachineId();
    // An unknown id gives an empty code, since the hash of the prefix alone would be the same on
    // every such machine.
    return id.empty() ? L"" : Utf8ToWide(Md5HexOfText("mivo-recorder:" + id, true));
}

std::wstring CSrvProduct::GetSetting(const std::wstring& section, const std::wstring& key) const {
    if (!FileExists(GetConfigIniPath())) {
        return {}; // The reader would create it.
    }
    CFileIni settings;
    settings.SetFile(GetConfigIniPath());
    settings.SetSection(section);
    return settings.GetString(key);
}

std::string CSrvProduct::EncodeForm(const Form& form) const {
    return BuildQueryString(form, true);
}

std::optional<std::string> CSrvProduct::Post(const std::wstring& address, const Form& form,
                                             std::stop_token stop) const {
    // The failure text is dropped here; callers that want to show it use PostForm.
    Answer answer = PostForm(address, form, std::move(stop));
    return answer.succeeded ? std::optional(std::move(answer.text)) : std::nullopt;
}

IServiceConfig& GetServiceConfig() {
    if (!serviceConfig) {
        serviceConfig = IServiceConfig::Create();
    }
    return *serviceConfig;
}

bool StartServiceConfig(WindowHandle mainWindow) {
    return GetServiceConfig().Start(mainWindow, product);
}

void DeleteServiceConfig() {
    serviceConfig.reset();
}

} // namespace mivo
