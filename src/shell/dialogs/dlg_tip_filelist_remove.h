#pragma once

#include "uikit/windows/dlg_base.h"

namespace mivo {

/// Asks whether to take a recording off the list, and whether to delete its file too. IDOK means yes.
class SDlgTipFilelistRemove final : public SOUI::SDlgBase {
public:
    SDlgTipFilelistRemove();

    bool IsDeleteFileChecked() const { return deleteFile_; }

private:
    bool deleteFile_ = false;
};

} // namespace mivo
