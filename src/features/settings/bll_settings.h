#pragma once

#include "features/files/data_file_list.h"
#include "features/settings/file_more_setting.h"
#include "features/settings/file_option_timertask.h"
#include "features/settings/file_output_argument.h"

namespace mivo {

/// What the program remembers between runs, but for the scheduled tasks. Read in this order, saved in the reverse.
struct CBllSettings {
    CFileOtptionTimertask timerTask;
    CFileOutputArgument output;
    CFileMoreSetting more;
    CDataFileList fileList;
};

} // namespace mivo
