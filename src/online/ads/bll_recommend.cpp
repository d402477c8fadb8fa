#include "online/ads/bll_recommend.h"

#include "foundation/system/debug_str.h"
#include "foundation/text/format.h"
#include "foundation/text/numbers.h"
#include "online/ads/dlg_recommend.h"
#include "online/ads/task_recommend.h"
#include "online/pages/page_address.h"
#include "online/service/srv_product.h"
#include "online/service/statistics_mgr.h"
#include "uikit/windows/theme.h"

namespace mivo {
namespace {

constexpr int kCommandClose = 0;
constexpr int kCommandOpen = 1;

std::wstring BuildItemScript(int key, const std::wstring& status) {
    return BuildAdStatusScript(FormatWString(L"%d;%s", key, status));
}

} // namespace

CbllRecommend::CbllRecommend() {
    pool_.SetMaxThreads(std::max(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1));
}

CbllRecommend::~CbllRecommend() {
    dialog_.reset();
    pool_.CancelAll(true);
}

int CbllRecommend::ShowDialog() {
    if (dialog_) {
        return IDOK;
    }
    dialog_ = std::make_unique<SDlgRecommend>(*this);
    const int code = dialog_->DoModalAuto();
    dialog_.reset();
    return code;
}

void CbllRecommend::CloseDialog() {
    if (dialog_) {
        SendMessage(dialog_->GetHwnd(), {WM_CLOSE});
    }
}

std::wstring CbllRecommend::GetAdPageUrl() {
    CStatisticsMgr& context = CStatisticsMgr::GetInstance();
    return BuildPageUrl(ServiceAddress::Ads, L"Index/Ad/VideoAd?",
                        {{L"u_id", GetServiceConfig().GetUserId()},
                         {L"theme", GetThemeName()},
                         {kParamFunctionModule, context.GetParam(kParamFunctionModule)},
                         {kParamTriggerPosition, context.GetParam(kParamTriggerPosition)}});
}

void CbllRecommend::OnPageCall(const web::Call& call) {
    if (const int command = ParseInt(call.Argument(0)); command == kCommandOpen) {
        OpenItem(call);
    } else if (command == kCommandClose && dialog_) {
        PostMessage(dialog_->GetHwnd(), {WM_CLOSE});
    }
}

void CbllRecommend::OpenItem(const web::Call& call) {
    static int taskCount = 0;
    const int key = ParseInt(call.Argument(1));
    SetStatusScript(key, BuildItemScript(key, L"waiting"), true);
    RunStatusScript(key);
    CTaskRecommend::Item item{key, GetServiceConfig().GetUserId(), call.Argument(2), call.Argument(3),
                              call.Argument(4)};
    pool_.PostTask(FormatWString(L"adv%d", ++taskCount),
                   std::make_shared<CTaskRecommend>(*this, library_, std::move(item)));
}

bool CbllRecommend::PostAdStatus(TaskEvent event, const std::optional<std::wstring>& status, int key) {
    std::optional<std::wstring> script;
    if (status) {
        script = BuildItemScript(key, *status);
        CDebugStr::PrintLine(L"%s", *script);
    }
    uiThread_.PostTask([=, this](int, int, void*) { return OnMainThreadCall(event, key, script); }, 0, 0, nullptr,
                       false);
    return true;
}

int CbllRecommend::OnMainThreadCall(TaskEvent event, int key, const std::optional<std::wstring>& script) {
    if (event == TaskEvent::Status && script) {
        SetStatusScript(key, *script, true);
        RunStatusScript(key);
    } else if (event == TaskEvent::Ended) {
        SetStatusScript(key, {}, false);
    }
    return 0;
}

bool CbllRecommend::SetStatusScript(int key, std::wstring script, bool keep) {
    if (keep) {
        scripts_[key] = std::move(script);
    } else {
        scripts_.erase(key);
    }
    return true;
}

bool CbllRecommend::RunStatusScript(int key) {
    const bool runs = dialog_ && scripts_.contains(key);
    if (runs) {
        dialog_->RunScript(scripts_.at(key));
    }
    return runs;
}

bool CbllRecommend::ReplayStatusScripts() {
    for (const auto& [key, script] : scripts_) {
        RunStatusScript(key);
    }
    return dialog_ != nullptr;
}

} // namespace mivo
