#pragma once

#include "foundation/tasks/task.h"
#include "platform/ads/ad_library.h"

namespace mivo {

class CbllRecommend;

/// Opens one recommended item on a worker thread and reports to its owner. Make it on the UI thread.
class CTaskRecommend : public ITask, public IBLLAdvertiseMgrInterface {
public:
    struct Item {
        int key = 0;
        std::wstring userId;
        std::wstring address;
        std::wstring id;
        std::wstring name;
    };

    CTaskRecommend(CbllRecommend& owner, const ads::AdLibrary& library, Item item);

    bool Run() override;
    bool Cancel() override { return false; }
    void OnStatus(const std::wstring& status) override;

private:
    bool Open();

    CbllRecommend& owner_;
    const ads::AdLibrary& library_;
    Item item_;
    // Only the UI thread may translate.
    std::wstring openedText_;
    std::wstring failedText_;
};

} // namespace mivo
