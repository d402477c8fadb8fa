#include "platform/os/alert.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/os/utf8.h"

namespace mivo::os {
namespace {

/// Those raised before there is a display, by the start-up, which raises but a few.
constexpr std::size_t kKeptAlerts = 8;

struct Alerts {
    std::mutex mutex;
    AlertHandler handler;
    std::vector<Alert> kept;
    bool handlerWasSet = false;
};

Alerts& TheAlerts() {
    static Alerts alerts;
    return alerts;
}

} // namespace

void ShowAlert(const Alert& alert) {
    std::unique_lock lock(TheAlerts().mutex);
    const AlertHandler handler = TheAlerts().handler;
    if (!handler && !TheAlerts().handlerWasSet && TheAlerts().kept.size() < kKeptAlerts) {
        TheAlerts().kept.push_back(alert);
    }
    lock.unlock();
    if (handler) {
        handler(alert);
    } else {
        std::fputs(EncodeUtf8(alert.caption + L": " + alert.text + L"\n").c_str(), stderr);
    }
}

void ShowAlert(const std::wstring& caption, const std::wstring& text) {
    ShowAlert(Alert{.caption = caption, .text = text});
}

void SetAlertHandler(AlertHandler handler) {
    std::vector<Alert> kept;
    {
        const std::lock_guard lock(TheAlerts().mutex);
        TheAlerts().handler = handler;
        if (handler) {
            TheAlerts().handlerWasSet = true;
            kept.swap(TheAlerts().kept);
        }
    }
    for (const Alert& alert : kept) {
        handler(alert);
    }
}

} // namespace mivo::os
