#pragma once

#include <array>

#include "features/schedule/timertask_info.h"
#include "shell/main_window/part_output_arg.h"
#include "uikit/windows/dlg_base.h"

namespace mivo {

namespace SOUI {
class SDateTimePickerEx;
class SEdit;
class SMCListViewEx;
} // namespace SOUI

class CBllMain;

/// The task editor: a form that creates scheduled recordings, above the list of all of them. It stays open for the
/// next task, and leaves its mode, duration and recording parameters as the defaults of its next opening.
class SDlgOptionTimerTask : public SOUI::SDlgBase {
public:
    /// The form starts from a copy of the parameters.
    SDlgOptionTimerTask(const CArgOutput& parameters, SViewMain& mainView);

    int CloseDlg() override;

protected:
    Handled ProcessMessage(const Message& message) override;

private:
    /// The hours, minutes or seconds of the duration.
    struct DurationField {
        std::string_view name;
        std::chrono::seconds unit;
        int highest = 0;
        SOUI::SEdit* edit = nullptr;
        std::wstring accepted; ///< What comes back after a character that doesn't belong.
    };

    void OnInitDialog();
    void OnClose();
    void OnModeChanged();

    static void OnDurationEdit(DurationField& field);
    void OnDurationSpin(std::chrono::seconds step);
    std::chrono::milliseconds GetDuration() const;
    void ShowDuration(std::chrono::milliseconds duration);

    void OnBtnOk();
    /// These two tell the user what is wrong when they answer false.
    bool CheckForm(const CTimertaskInfo& task);
    bool CheckConflicts(const CTimertaskInfo& task);
    void Refuse(std::initializer_list<std::wstring> lines);
    static std::wstring MakeDefaultTaskName();

    CBllMain& core_;
    SViewMain& mainView_;
    SPartOutputArg outputPanel_;
    CTimertaskInfo task_; ///< The panel edits its parameters. Only copies of it are scheduled.
    SOUI::SEdit* name_ = nullptr;
    SOUI::SDateTimePickerEx* start_ = nullptr;
    SOUI::SComboBox* mode_ = nullptr;
    SOUI::SMCListViewEx* list_ = nullptr;
    std::array<DurationField, 3> duration_; ///< The largest unit first.
};

} // namespace mivo
