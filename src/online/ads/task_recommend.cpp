#include "online/ads/task_recommend.h"

#include "online/ads/bll_recommend.h"
#include "platform/kit/translator.h"

namespace mivo {

CTaskRecommend::CTaskRecommend(CbllRecommend& owner, const ads::AdLibrary& library, Item item)
    : owner_(owner),
      library_(library),
      item_(std::move(item)),
      openedText_(SOUI::Translate(L"打开成功")),
      failedText_(SOUI::Translate(L"打开失败")) {}

bool CTaskRecommend::Run() {
    owner_.PostAdStatus(CbllRecommend::TaskEvent::Began, std::nullopt, item_.key);
    OnStatus(L"finish;" + (Open() ? openedText_ : failedText_));
    owner_.PostAdStatus(CbllRecommend::TaskEvent::Ended, std::nullopt, item_.key);
    return false;
}

bool CTaskRecommend::Open() {
    const ads::AdLibrary::ManagerPtr manager = library_.CreateManager();
    if (!manager) {
        return false;
    }
    manager->Init(1);
    manager->SetCallback(this);
    manager->SetUserId(item_.userId);
    return manager->Open(item_.address, item_.id, item_.name);
}

void CTaskRecommend::OnStatus(const std::wstring& status) {
    owner_.PostAdStatus(CbllRecommend::TaskEvent::Status, status, item_.key);
}

} // namespace mivo
