#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "platform/messages/message.h"

namespace mivo {

/// Posted to the main window when the server has answered the request for its values, or has failed to.
inline constexpr MessageId UM_SERVICE_ANSWERED = WM_USER + 160;

/// What the service layer needs of the product: who it is, its settings and its HTTP client.
class IServiceProduct {
public:
    using Form = std::map<std::string, std::string>;

    virtual std::wstring GetVersion() const = 0;
    virtual std::wstring GetMachineCode() const = 0;
    /// A value of "config.ini"; empty when it is unset.
    virtual std::wstring GetSetting(const std::wstring& section, const std::wstring& key) const = 0;
    virtual std::string EncodeForm(const Form& form) const = 0;
    /// Called on worker threads. The body of a successful answer; a stop request ends the wait at once.
    virtual std::optional<std::string> Post(const std::wstring& address, const Form& form,
                                            std::stop_token stop) const = 0;

protected:
    ~IServiceProduct() = default;
};

/// The base addresses that "config.ini" can name.
enum class ServiceAddress { Server, Web, Ads, Crash };

/// The service's values and its statistics; see docs/online-services.md. No call but WaitForAnswer waits for the
/// network. UI thread only. Before Start every value is empty and every switch is off.
class IServiceConfig {
public:
    static std::unique_ptr<IServiceConfig> Create();

    /// Statistics that are still on their way get a moment to arrive.
    virtual ~IServiceConfig() = default;

    /// Reads the settings and, where they name a server, begins to ask it. `product` must outlive this object. False
    /// when the server's address is no web address.
    virtual bool Start(WindowHandle mainWindow, const IServiceProduct& product) = 0;
    /// While this holds, the values are still those of the settings.
    virtual bool IsAsking() const = 0;
    virtual void WaitForAnswer() = 0;

    /// The server's value, else that of the settings, else an empty text.
    virtual std::wstring GetValue(const std::wstring& key) const = 0;
    std::wstring GetServerVersion() const { return GetValue(L"version"); }
    std::wstring GetProductPageUrl() const { return GetValue(L"homeurl"); }
    std::wstring GetUserId() const { return GetValue(L"uid"); }
    virtual std::wstring GetInstalledVersion() const = 0;
    virtual std::wstring GetVersionInfo() const = 0;
    virtual std::wstring GetMachineCode() const = 0;

    // The addresses and the switches are the user's: no server can change them.
    /// With a slash at its end; empty unless it is an http or https address.
    virtual std::wstring GetBaseAddress(ServiceAddress which) const = 0;
    virtual bool IsAdAreaOn() const = 0;
    virtual std::wstring GetStatisticsSwitch() const = 0;

    /// `path` ends with a question mark. Empty when `base` is.
    virtual std::wstring BuildUrl(const std::wstring& json, const std::wstring& path,
                                  const std::wstring& base) const = 0;
    virtual void SendStatistics(const std::wstring& logType, const std::wstring& event) = 0;
};

} // namespace mivo
