/*
 * Runs one conversion through a state machine and passes its progress on to the listener. The
 * first call to Convert builds the machine and a hook that reports back to this object; later
 * calls run the same machine again. Reading and writing progress each keep their own highest
 * fraction but share one check, which also silences reports after a cancel.
 */
#include "media/convert/converter.h"

#include <fstream>
#include <iostream>
#include <mutex>

extern "C" {
#include <libavdevice/avdevice.h>
}

#include "media/catalogue/media_strings.h"
#include "media/convert/hooks/convert_hook.h"
#include "media/convert/hooks/up_end_hook.h"
#include "media/convert/state_machine.h"

namespace mivo {
namespace {

constexpr std::int64_t kComplete = 100;

} // namespace

MCConverter::MCConverter() = default;
MCConverter::~MCConverter() = default;

void MCConverter::SetListener(IConvertListener* listener, std::wstring displayName) {
    listener_ = listener;
    displayName_ = std::move(displayName);
}

int MCConverter::Convert(const std::string& source, const std::string& destination, const MCConvertOption* options,
                         const char* logFile) {
    std::ofstream log;
    if (logFile != nullptr) {
        // Opening empties an existing file, so a conversion that succeeds or is cancelled leaves
        // an empty log.
        log.open(logFile, std::ios::binary);
    }
    static std::once_flag devicesRegistered;
    std::call_once(devicesRegistered, avdevice_register_all);

    if (!machine_) {
        machine_ =
            std::make_unique<StateMachine>(options != nullptr ? *options : MCConvertOption(), source, destination);
        if (machine_->options.filter.reverse) {
            hook_ = std::make_unique<UpEndHook>(*this, MediaUtf8ToWide(source));
        } else {
            hook_ = std::make_unique<ConvertHook>(*this, MediaUtf8ToWide(source));
        }
        // The machine gets a plain pointer. hook_ is declared before machine_ in the class, so on
        // destruction the machine goes first.
        machine_->hook = hook_.get();
    }
    const int result = machine_->Run();
    if (result == 0) {
        OnProgress(kComplete, kComplete, MediaUtf8ToWide(source));
    } else if (result != AVERROR_EXIT) {
        (log.is_open() ? log : std::cout) << machine_->error.message << machine_->error.location << std::flush;
    }
    return result;
}

bool MCConverter::OnProgress(std::int64_t current, std::int64_t total, const std::wstring& name) {
    return Advances(written_, current, total) &&
           listener_->OnProgress(displayName_.empty() ? name : displayName_, current, total);
}

bool MCConverter::OnDemuxProgress(std::int64_t current, std::int64_t total, const std::wstring& name) {
    return Advances(read_, current, total) &&
           listener_->OnDemuxProgress(displayName_.empty() ? name : displayName_, current, total);
}

bool MCConverter::Advances(double& reached, std::int64_t current, std::int64_t total) const {
    if (listener_ == nullptr || !running_ || total <= 0) {
        return false;
    }
    const double fraction = static_cast<double>(current) / static_cast<double>(total);
    // After 40 of 100, a report of 30 of 100 is dropped, while a repeated 40 passes. So the final
    // 100 of 100 still gets through if that fraction was reached before.
    if (fraction < reached) {
        return false;
    }
    reached = fraction;
    return true;
}

} // namespace mivo
