#pragma once

#include "foundation/data/file_ini.h"
#include "recording/output/arg_output.h"

namespace mivo {

/// The program's name as the user sees it, which is also the name of the default output folder.
inline constexpr wchar_t kProductName[] = L"Mivo电脑录音软件(Fenwa版)";

/// Puts the default in place of each stored value that no recording could use.
void RestoreUnusableValues(CArgOutput& parameters);

/// The recording parameters in a settings file: read on construction, written on destruction. UI thread only.
class CFileOutputArgument : public CFileIni {
public:
    /// With the flag, the main window's parameters in "config-output.ini". Without it, no file yet.
    explicit CFileOutputArgument(bool useMainFile = true);
    CFileOutputArgument(const CFileOutputArgument&) = delete;
    CFileOutputArgument& operator=(const CFileOutputArgument&) = delete;
    ~CFileOutputArgument() override;

    virtual bool Read();
    /// False when there is no file or it can't be written.
    virtual bool Write();

    CArgOutput& GetArgOutput() { return parameters_; }

private:
    CArgOutput parameters_;
};

} // namespace mivo
