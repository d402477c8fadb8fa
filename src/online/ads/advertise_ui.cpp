#include "online/ads/advertise_ui.h"

#include "foundation/ui/window_helpers.h"
#include "online/ads/copy_data_command.h"
#include "online/pages/page_address.h"
#include "uikit/controls/wke_webkit.h"

namespace mivo {
namespace {

constexpr wchar_t kClickFunction[] = L"adClick";

} // namespace

CBLLAdvertiseUI::CBLLAdvertiseUI() {
    GetManager().SetCallback(this);
}

CBLLAdvertiseUI::~CBLLAdvertiseUI() {
    SOUI::SWkeWebkit::UnbindFunction(kClickFunction);
}

bool CBLLAdvertiseUI::BindJs() {
    SOUI::SWkeWebkit::BindFunction(kClickFunction, [this](SOUI::SWkeWebkit&, const web::Call& call) {
        if (owner_) {
            owner_->OnAdClick(*this);
        }
        if (!call.Argument(0).empty()) {
            GetManager().Open(call.Argument(0), call.Argument(1), call.Argument(2));
        }
    });
    return true;
}

void CBLLAdvertiseUI::OnStatus(const std::wstring& status) {
    SendCopyData(CopyDataCommand{CopyDataCommand::kRunInAdView, BuildAdStatusScript(status)}, host_, 0);
}

} // namespace mivo
