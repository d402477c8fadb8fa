/*
 * Shows the controls in one window, filled with sample data, until its close button quits the
 * application. The application comes first, then the controls, resources and theme, and only then
 * the window that is built from them.
 */
#include "platform/kit/application.h"
#include "support/temp_dir.h"
#include "support/ui/sample_rows.h"
#include "uikit/controls/extended_controls.h"
#include "uikit/controls/hot_key_ctrl_ex.h"
#include "uikit/controls/mc_list_view_ex.h"
#include "uikit/windows/dlg_base_wnd.h"
#include "uikit/windows/resource_loader.h"

int main() {
    using namespace mivo;
    using namespace mivo::SOUI;
    constexpr HotKey kCtrlF2{0x71, HotKey::kCtrl};

    const std::string xml = test::ReadFile(GALLERY_LAYOUT);
    const Resource layout{"LAYOUT:gallery", xml};
    SApplication application("MivoGallery");
    RegisterExtendedControls(application);
    InstallProgramResources();
    LoadTheme();
    application.GetResources().AddResProvider({&layout, 1});

    // Declared before the window and so destroyed after it, which keeps the rows alive for as long
    // as both lists show them.
    test::SampleRows rows(10000);
    SDlgBaseWnd window(layout.name);
    window.BindCommand("btn_close", [&] { application.Quit(); });
    window.Create();
    window.FindChildByName2<SMCListViewEx>("tasks")->SetAdapter(&rows);
    window.FindChildByName2<SMCListViewEx>("tasks")->SetSel(1);
    window.FindChildByName2<SListView>("files")->SetAdapter(&rows);
    window.FindChildByName2<SHotKeyCtrlEx>("hot_key")->SetHotKey(kCtrlF2);
    window.CenterWindow();
    window.ShowWindow(ShowCommand::kShow);
    return application.Run();
}
