#include "online/ads/dlg_recommend.h"

#include "online/ads/bll_recommend.h"

namespace mivo {
namespace {

/// The service's pages spell it this way.
constexpr wchar_t kPageFunction[] = L"jsReommendDlg";
constexpr int kPageCorner = 9;

} // namespace

SDlgRecommend::SDlgRecommend(CbllRecommend& owner) : SDlgWebBase(CbllRecommend::GetAdPageUrl()), owner_(owner) {}

SDlgRecommend::~SDlgRecommend() {
    SOUI::SWkeWebkit::UnbindFunction(kPageFunction);
}

void SDlgRecommend::OnInitDialog() {
    SOUI::SWkeWebkit::BindFunction(kPageFunction,
                                   [this](SOUI::SWkeWebkit&, const web::Call& call) { owner_.OnPageCall(call); });
    SDlgWebBase::OnInitDialog();
}

void SDlgRecommend::OnLoadResult(int result) {
    if (result == kPageLoaded) {
        SetCornerStyle(kPageCorner);
        owner_.ReplayStatusScripts();
    }
}

} // namespace mivo
