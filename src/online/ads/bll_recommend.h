#pragma once

#include <map>

#include "foundation/tasks/mgr_main_thread_task.h"
#include "foundation/tasks/task_thread_pool.h"
#include "platform/ads/ad_library.h"

namespace mivo {

namespace web {
struct Call;
}

class SDlgRecommend;

/// Shows the page of recommended items, opens those that the user picks on worker threads, and keeps the page told of
/// how each is going. Everything but PostAdStatus is for the UI thread.
class CbllRecommend {
public:
    enum class TaskEvent { Began, Status, Ended };

    CbllRecommend();
    ~CbllRecommend();

    /// Runs the dialog and returns its end code; 1 at once while it is open.
    int ShowDialog();
    void CloseDialog();
    static std::wstring GetAdPageUrl();

    /// The page's jsReommendDlg(0) closes the dialog; jsReommendDlg(1, key, address, id, name) opens an item.
    void OnPageCall(const web::Call& call);
    bool PostAdStatus(TaskEvent event, const std::optional<std::wstring>& status, int key);
    int OnMainThreadCall(TaskEvent event, int key, const std::optional<std::wstring>& script);

    /// Stores the item's script, or without `keep` forgets the item.
    bool SetStatusScript(int key, std::wstring script, bool keep);
    /// These two are false while no dialog is open.
    bool RunStatusScript(int key);
    bool ReplayStatusScripts();

private:
    void OpenItem(const web::Call& call);

    ads::AdLibrary library_;
    /// The last status of each item in progress, for a page that is loaded later.
    std::map<int, std::wstring> scripts_;
    std::unique_ptr<SDlgRecommend> dialog_;
    CTaskThreadPool pool_{1, "recommendation"};
    CMgrMainThreadTask uiThread_;
};

} // namespace mivo
