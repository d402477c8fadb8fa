#pragma once

#include "platform/service/service_config.h"

namespace mivo {

/// The version as the service knows it, and as the user sees it.
inline constexpr wchar_t kVersionNumber[] = L"372";
inline constexpr wchar_t kVersionName[] = L"3.7.2";

/// This product, as the service layer sees it.
class CSrvProduct : public IServiceProduct {
public:
    struct Answer {
        bool succeeded = false;
        std::string text; ///< The body, or else what went wrong.
    };

    /// Posts a form, and gives up after ten seconds. An HTTP error status is a failure.
    static Answer PostForm(const std::wstring& address, const Form& form, std::stop_token stop = {});

    std::wstring GetVersion() const override { return kVersionNumber; }
    std::wstring GetMachineCode() const override;
    std::wstring GetSetting(const std::wstring& section, const std::wstring& key) const override;
    std::string EncodeForm(const Form& form) const override;
    std::optional<std::string> Post(const std::wstring& address, const Form& form, std::stop_token stop) const override;
};

/// The process's service object, made at first use. UI thread only.
IServiceConfig& GetServiceConfig();
/// Starts it for this product.
bool StartServiceConfig(WindowHandle mainWindow);
void DeleteServiceConfig();

} // namespace mivo
