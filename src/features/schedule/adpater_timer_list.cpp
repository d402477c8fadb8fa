/*
 * Fills the rows of the scheduled task list from the manager and removes a task when its row's
 * button is clicked. GetView builds a row once and refills it on later calls, storing the current
 * index in the button, from where a click takes it to OnRemove. OnRemove asks for confirmation,
 * looks the task up again and then refreshes the list.
 */
#include "features/schedule/adpater_timer_list.h"

#include <optional>

#include "features/schedule/timertask_manager.h"
#include "foundation/text/format.h"
#include "foundation/text/time_text.h"
#include "platform/kit/translator.h"
#include "resources/control_names.h"
#include "uikit/windows/tip_dialog.h"

namespace mivo {

using namespace SOUI;

namespace {

void ShowCell(const SWindow& row, std::string_view name, const std::wstring& text) {
    // The row template has to contain a control of this name, as the result is dereferenced at
    // once.
    SWindow& cell = *row.FindChildByName2(name);
    cell.SetWindowText(text);
    cell.SetToolTipText(text);
}

std::wstring StartText(const CTimerDate& date) {
    const DateTime& start = date.start;
    const std::wstring day =
        date.everyDay ? Translate(L"每日") : FormatWString(L"%04d-%02d-%02d", start.year, start.month, start.day);
    return FormatWString(L"%s %02d:%02d:%02d", day, start.hour, start.minute, start.second);
}

void ShowSource(const SWindow& row, int mode) {
    switch (mode) {
    case OUTPUT_DEVICE_MIC:
        ShowCell(row, ControlName::txt_dev, Translate(L"麦克风"));
        break;
    case OUTPUT_DEVICE_SPEAKER:
        ShowCell(row, ControlName::txt_dev, Translate(L"系统声音"));
        break;
    case OUTPUT_DEVICE_BOTH:
        ShowCell(row, ControlName::txt_dev, Translate(L"麦克风和系统声音"));
        // Only the visible text gets the leading space; the tooltip set by ShowCell stays without
        // it.
        row.FindChildByName2(ControlName::txt_dev)->SetWindowText(Translate(L" 麦克风和系统声音"));
        break;
    }
}

bool ConfirmRemoval() {
    return SMyDlgTipChina(Translate(L"删除"), Translate(L"确定"), Translate(L"取消"))
               .AddLine(Translate(L"是否在列表中删除该计划任务？"))
               .DoModalAuto() == IDOK;
}

/// Where the task stands now: it may have run since this copy was taken, and be gone or listed for its next day.
std::optional<CTimerDate> CurrentSchedule(const CTimertaskManager& manager, const CTimertaskInfo& task) {
    for (std::size_t index = 0; index < manager.GetCount(); ++index) {
        // Tasks are matched by semaphore because the date, which RemoveTask takes, changes when a
        // daily task moves on.
        if (const CTimertaskInfo listed = manager.GetTaskAt(index); listed.semaphore == task.semaphore) {
            return listed.date;
        }
    }
    return std::nullopt;
}

} // namespace

int CAdpaterTimerList::GetCount() const {
    return manager_ ? static_cast<int>(manager_->GetCount()) : 0;
}

void CAdpaterTimerList::GetView(int index, SWindow& row, pugi::xml_node rowTemplate) {
    // A row that already has children is being reused. Subscribing again would run OnRemove
    // several times for one click.
    if (row.GetChildren().empty()) {
        row.InitFromXml(rowTemplate);
        row.FindChildByName2(ControlName::btn_remove)->Subscribe<EventCmd>([this](const EventCmd& click) {
            OnRemove(static_cast<std::size_t>(click.sender->GetUserData()));
        });
    }
    const CTimertaskInfo task = manager_->GetTaskAt(index);
    const auto length = std::chrono::duration_cast<std::chrono::seconds>(task.date.duration);
    ShowCell(row, ControlName::txt_name, task.name);
    ShowCell(row, ControlName::txt_state, Translate(task.state));
    ShowCell(row, ControlName::txt_starttime, StartText(task.date));
    ShowCell(row, ControlName::txt_duration, FormatSecondsHms(static_cast<int>(length.count())));
    ShowSource(row, task.parameters.mode);
    row.FindChildByName2(ControlName::btn_remove)->SetUserData(index);
}

void CAdpaterTimerList::OnRemove(std::size_t index) {
    // Taken before the question, during which other tasks may finish and move the rows.
    const CTimertaskInfo clicked = manager_->GetTaskAt(index);
    if (!ConfirmRemoval()) {
        return;
    }
    // A task that is already gone counts as removed: no date is found, RemoveTask is not called
    // and the list is refreshed. Only a refusal by RemoveTask brings up the message, and the
    // selection is then kept.
    if (const auto date = CurrentSchedule(*manager_, clicked); date && !manager_->RemoveTask(*date)) {
        SMyDlgTipChina(Translate(L"提示"), Translate(L"确定"), {})
            .AddLine(Translate(L"当前任务正在执行中，移除任务失败！"))
            .DoModalAuto();
        return;
    }
    ClearSelect();
    NotifyDataSetChanged();
}

} // namespace mivo
