#include "shell/dialogs/dlg_option_timer_task.h"

#include "features/core/bll_main.h"
#include "foundation/text/format.h"
#include "foundation/text/numbers.h"
#include "foundation/text/time_text.h"
#include "platform/desktop/launcher.h"
#include "platform/kit/edit.h"
#include "platform/kit/translator.h"
#include "resources/control_names.h"
#include "resources/resource_index.h"
#include "shell/dialogs/number_text.h"
#include "uikit/controls/date_time_picker_ex.h"
#include "uikit/controls/mc_list_view_ex.h"
#include "uikit/windows/tip_dialog.h"

namespace mivo {

using namespace SOUI;
using namespace std::chrono_literals;

namespace {

/// Has the list redrawn.
constexpr MessageId UM_REFRESH_TASKS = WM_USER + 1;

/// The items of the mode's list, and their data.
constexpr int kModeOnce = 0;
constexpr int kModeEveryDay = 1;

constexpr std::chrono::hours kDefaultLeadTime = 1h;
constexpr std::chrono::milliseconds kDefaultDuration = 10min;
constexpr std::chrono::milliseconds kLongestDuration = 24h;
/// Takes the place of a number that is too large for its field.
constexpr wchar_t kFallbackFieldText[] = L"01";

bool EndsOnItsDay(const CTimerDate& date) {
    const auto lastSecond = std::chrono::floor<std::chrono::days>(date.GetStartInstant()) + 24h - 1s;
    return date.GetEndInstant() <= lastSecond;
}

/// Empty when there is no conflict of this kind.
std::wstring DescribeConflict(const std::wstring& subject, const std::vector<CTimerDate>& others,
                              const CTimertaskManager& manager) {
    std::wstring names;
    for (const CTimerDate& date : others) {
        names += FormatWString(Translate(L"【%s】"), manager.GetTask(date).name);
    }
    return names.empty() ? names : subject + names + Translate(L"冲突。");
}

} // namespace

SDlgOptionTimerTask::SDlgOptionTimerTask(const CArgOutput& parameters, SViewMain& mainView)
    : SDlgBase(ResourceIndex::LAYOUT::dlg_option_timerTask),
      core_(CBllMain::GetInstance()),
      mainView_(mainView),
      duration_{{{ControlName::edit_duration_hour, 1h, 23},
                 {ControlName::edit_duration_minute, 1min, 59},
                 {ControlName::edit_duration_second, 1s, 59}}} {
    using namespace ControlName;
    task_.parameters = parameters;
    BindCommand(btn_close, [this] { OnClose(); });
    BindCommand(btn_no, [this] { OnClose(); });
    BindCommand(btn_ok, [this] { OnBtnOk(); });
    BindCommand(link_log, [this] { desktop::OpenPath(core_.GetTimerTasks().GetLogger().GetFile()); });
    BindCommand(btn_duration_up, [this] { OnDurationSpin(1s); });
    BindCommand(btn_duration_down, [this] { OnDurationSpin(-1s); });
    BindEvent<EventCBSelChange>(cbb_mode, [this] { OnModeChanged(); });
    for (DurationField& field : duration_) {
        BindEvent<EventRENotify>(field.name, [&field] { OnDurationEdit(field); });
    }
}

int SDlgOptionTimerTask::CloseDlg() {
    OnClose();
    return kDlgClosed;
}

Handled SDlgOptionTimerTask::ProcessMessage(const Message& message) {
    switch (message.id) {
    case WM_INITDIALOG:
        OnInitDialog();
        break;
    case WM_CLOSE:
        OnClose();
        return 0;
    case UM_REFRESH_TASKS:
        core_.GetTimerListAdapter().NotifyDataSetChanged();
        return 0;
    }
    return SDlgBase::ProcessMessage(message);
}

void SDlgOptionTimerTask::OnInitDialog() {
    name_ = FindChildByName2<SEdit>(ControlName::edit_name);
    start_ = FindChildByName2<SDateTimePickerEx>(ControlName::dtp_start);
    mode_ = FindChildByName2<SComboBox>(ControlName::cbb_mode);
    list_ = FindChildByName2<SMCListViewEx>(ControlName::lv_task);
    for (DurationField& field : duration_) {
        field.edit = FindChildByName2<SEdit>(field.name);
    }

    const CFileOtptionTimertask& defaults = core_.GetSettings().timerTask;
    mode_->InsertItem(kModeOnce, Translate(L"定时"), -1, kModeOnce);
    mode_->InsertItem(kModeEveryDay, Translate(L"每日"), -1, kModeEveryDay);
    mode_->SetCurSel(defaults.everyDay ? kModeEveryDay : kModeOnce);
    name_->SetWindowText(MakeDefaultTaskName());
    // Whole seconds, since the user can't see or change anything finer.
    start_->SetTime(FromInstant(std::chrono::floor<std::chrono::seconds>(ToInstant(LocalNow())) + kDefaultLeadTime));
    ShowDuration(defaults.durationMs > 0 ? std::chrono::milliseconds(defaults.durationMs) : kDefaultDuration);
    outputPanel_.SetContext(*this, *GetRoot(), task_.parameters, mainView_);

    list_->SetAdapter(&core_.GetTimerListAdapter());
    const bool anyFailure = !core_.GetTimerTasks().GetLogger().GetLastLine().empty();
    FindChildByName2(ControlName::link_log)
        ->SetAttribute("class", anyFailure ? "style.link.highlight" : "style.link.normal");
}

void SDlgOptionTimerTask::OnClose() {
    CFileOtptionTimertask& defaults = core_.GetSettings().timerTask;
    defaults.durationMs = static_cast<int>(GetDuration().count());
    defaults.GetArgOutput() = task_.parameters;
    list_->SetAdapter(nullptr);
    EndDialog(IDCLOSE);
}

void SDlgOptionTimerTask::OnModeChanged() {
    core_.GetSettings().timerTask.everyDay = mode_->GetItemData(mode_->GetCurSel()) == kModeEveryDay;
}

void SDlgOptionTimerTask::OnDurationEdit(DurationField& field) {
    const std::wstring text = field.edit->GetWindowText();
    if (IsWholeNumberText(text)) {
        field.accepted = ParseInt(text) <= field.highest ? text : kFallbackFieldText;
    }
    if (text != field.accepted) {
        field.edit->SetWindowText(field.accepted);
    }
}

void SDlgOptionTimerTask::OnDurationSpin(std::chrono::seconds step) {
    ShowDuration(GetDuration() + step);
}

std::chrono::milliseconds SDlgOptionTimerTask::GetDuration() const {
    std::chrono::milliseconds total{0};
    for (const DurationField& field : duration_) {
        total += ParseInt(field.edit->GetWindowText()) * field.unit;
    }
    return std::min(total, kLongestDuration);
}

void SDlgOptionTimerTask::ShowDuration(std::chrono::milliseconds duration) {
    duration = std::clamp(duration, 0ms, kLongestDuration);
    for (DurationField& field : duration_) {
        field.accepted = FormatWString(L"%02d", static_cast<int>(duration / field.unit));
        field.edit->SetWindowText(field.accepted);
        duration %= field.unit;
    }
}

void SDlgOptionTimerTask::OnBtnOk() {
    CFileOtptionTimertask& defaults = core_.GetSettings().timerTask;
    CTimertaskInfo task = task_;
    task.name = name_->GetWindowText();
    task.date = {.everyDay = defaults.everyDay, .start = start_->GetTime(), .duration = GetDuration()};
    if (!CheckForm(task)) {
        return;
    }
    defaults.GetArgOutput() = task.parameters;
    if (!CheckConflicts(task)) {
        return;
    }
    if (!core_.GetTimerTasks().AddTask(task.date, task)) {
        Refuse({Translate(L"添加任务失败！")});
        return;
    }
    core_.GetTimerListAdapter().NotifyDataSetChanged();
    name_->SetWindowText(MakeDefaultTaskName());
}

bool SDlgOptionTimerTask::CheckForm(const CTimertaskInfo& task) {
    const CTimerDate& date = task.date;
    if (task.name.empty()) {
        Refuse({Translate(L"任务名字不能为空。")});
        name_->SetFocus();
    } else if (!date.everyDay && date.GetStartInstant() < ToInstant(LocalNow())) {
        Refuse({Translate(L"添加任务失败！"), Translate(L"定时任务的开始时间必须大于当前系统时间。")});
    } else if (!date.everyDay && !EndsOnItsDay(date)) {
        Refuse({Translate(L"添加任务失败！"), Translate(L"定时任务的任务时长不得超过当天日期。")});
    } else {
        return true;
    }
    return false;
}

bool SDlgOptionTimerTask::CheckConflicts(const CTimertaskInfo& task) {
    const CTimertaskManager& manager = core_.GetTimerTasks();
    std::vector<CTimerDate> sameName;
    std::vector<CTimerDate> clashing;
    if (!manager.FindConflicts(task.date, task, sameName, clashing)) {
        return true;
    }
    std::vector<CTimerDate> sameStart;
    std::ranges::copy_if(clashing, std::back_inserter(sameStart),
                         [&](const CTimerDate& other) { return other.StartsWith(task.date); });
    Refuse({DescribeConflict(Translate(L"任务名称与"), sameName, manager),
            DescribeConflict(Translate(L"开始时间与"), sameStart, manager),
            DescribeConflict(Translate(L"录制时间与"), clashing, manager)});
    return false;
}

void SDlgOptionTimerTask::Refuse(std::initializer_list<std::wstring> lines) {
    SMyDlgTipChina tip(Translate(L"提示"), Translate(L"确定"), {});
    for (const std::wstring& line : lines) {
        tip.AddLine(line);
    }
    tip.DoModal(GetHwnd());
}

std::wstring SDlgOptionTimerTask::MakeDefaultTaskName() {
    return FormatLocalTime(L"Task-%02d%02d%02d-%02d%02d%02d");
}

} // namespace mivo
