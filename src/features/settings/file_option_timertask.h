#pragma once

#include "features/settings/file_output_argument.h"

namespace mivo {

/// What the task editor offers for a new scheduled recording: "config-timer-tasks.ini".
class CFileOtptionTimertask : public CFileOutputArgument {
public:
    CFileOtptionTimertask();
    ~CFileOtptionTimertask() override;

    bool Read() override;
    bool Write() override;

    bool everyDay = false;
    int durationMs = 0;
};

} // namespace mivo
