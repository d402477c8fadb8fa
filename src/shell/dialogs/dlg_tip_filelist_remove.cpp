#include "shell/dialogs/dlg_tip_filelist_remove.h"

#include "resources/control_names.h"
#include "resources/resource_index.h"

namespace mivo {

SDlgTipFilelistRemove::SDlgTipFilelistRemove() : SDlgBase(ResourceIndex::LAYOUT::dlg_option_listitemRemove) {
    BindCommand(ControlName::chk_auto, [this](SOUI::EventCmd& click) { deleteFile_ = click.sender->IsChecked(); });
}

} // namespace mivo
