#pragma once

#include "uikit/controls/mc_adapter_base_ex.h"

namespace mivo {

class CTimertaskManager;

/// Shows the scheduled tasks in the task editor's list, and carries out a row's remove button. Whoever changes the
/// manager's list calls NotifyDataSetChanged. UI thread only.
class CAdpaterTimerList : public SOUI::SMcAdapterBaseEx {
public:
    /// Not owned. Without one the list is empty.
    void SetManager(CTimertaskManager* manager) { manager_ = manager; }

    int GetCount() const override;
    void GetView(int index, SOUI::SWindow& row, pugi::xml_node rowTemplate) override;
    std::string GetColumnName(int column) const override { return "col" + std::to_string(column + 1); }
    /// The rows stay in the order of their starts.
    bool MoveSelected(int /*index*/, Selection& /*selection*/) override { return true; }

private:
    void OnRemove(std::size_t index);

    CTimertaskManager* manager_ = nullptr;
};

} // namespace mivo
