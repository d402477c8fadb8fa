#pragma once

#include <string>
#include <vector>

#include "foundation/ui/mgr_modal_dlg.h"

class QFileDialog;

namespace mivo {

/// The desktop's dialog for picking files or a folder. It stands on the modal-dialog stack while it is shown.
class CDlgFileSel final : public IDlgRecall {
public:
    // The results of Show.
    static constexpr int kCancelled = 100;
    static constexpr int kPicked = 101;
    static constexpr int kNothingPicked = 102;

    enum class NameKind { kPath, kFileName, kUrl };

    /// 1 picks one folder, 0 files; other values change nothing.
    void SetPickFolders(int folders);
    void SetMultiSelect(bool multiSelect) { multiSelect_ = multiSelect; }
    void SetFileMustExist(bool mustExist) { fileMustExist_ = mustExist; }
    void SetNameKind(NameKind kind) { nameKind_ = kind; }
    void SetStartFolder(std::wstring folder) { startFolder_ = std::move(folder); }
    /// `pattern` is like "*.mp3;*.wav". An empty one is ignored.
    void AddFileType(const std::wstring& name, std::wstring pattern);

    int Show(WindowHandle owner);
    /// What the last Show picked. No folder but the root ends in a slash.
    const std::vector<std::wstring>& GetResults() const { return results_; }

    int CloseDlg() override;
    WindowHandle GetHwnd() const override { return WindowHandle::None; }

private:
    void Configure(QFileDialog& dialog) const;

    std::vector<std::wstring> results_;
    std::vector<std::wstring> filters_;
    std::wstring startFolder_;
    NameKind nameKind_ = NameKind::kPath;
    bool pickFolders_ = false;
    bool multiSelect_ = true;
    bool fileMustExist_ = true;
    QFileDialog* dialog_ = nullptr; ///< While Show runs.
};

} // namespace mivo
