#pragma once

#include <cstdint>

#include "media/convert/hooks/reporting_hook.h"

namespace mivo {

/// The hook of an ordinary conversion: reports progress, and drops the video frames that exceed the frame rate.
class ConvertHook final : public ReportingHook {
public:
    using ReportingHook::ReportingHook;

private:
    void Steer(StateMachine& machine) override;
    void MeasureFrameInterval(StateMachine& machine);
    void DropSurplusFrame(StateMachine& machine);

    AVRational frameInterval_{1, 1};
    std::int64_t lastFrameIndex_ = -1;
    int readCountdown_ = 0;
    int writeCountdown_ = 0;
};

} // namespace mivo
