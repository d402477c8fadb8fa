#pragma once

#include "platform/crash/catch_interface.h"
#include "platform/os/alert.h"

namespace mivo {

/// Sends the report of the first crash to the crash-log address. Where there is none, or the upload fails, the report
/// is added to "crash.log" in the data folder.
class CBLLDumpCatchUpload : public CDumpCatchObserverBase {
public:
    /// `show` tells the user of the server's answer or of the failure, in a process that has no windows yet.
    explicit CBLLDumpCatchUpload(os::AlertHandler show) : show_(std::move(show)) {}

    int OnCrash(const crash::CrashInfo* info, const char* text) override;

private:
    os::AlertHandler show_;
    int crashCount_ = 0;
};

} // namespace mivo
