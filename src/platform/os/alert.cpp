#include "platform/os/alert.h"

#include <cstdio>
#include <mutex>

#include "platform/os/utf8.h"

namespace mivo::os {
namespace {

struct Alerts {
    std::mutex mutex;
    AlertHandler handler;
};

Alerts& TheAlerts() {
    static Alerts alerts;
    return alerts;
}

} // namespace

void ShowAlert(const std::wstring& caption, const std::wstring& text) {
    std::unique_lock lock(TheAlerts().mutex);
    const AlertHandler handler = TheAlerts().handler;
    lock.unlock();
    if (handler) {
        handler(caption, text);
    } else {
        std::fputs(EncodeUtf8(caption + L": " + text + L"\n").c_str(), stderr);
    }
}

void SetAlertHandler(AlertHandler handler) {
    const std::lock_guard lock(TheAlerts().mutex);
    TheAlerts().handler.swap(handler);
}

} // namespace mivo::os
