/*
 * Fills the rows of the recordings list from the store's vector and carries out what their buttons
 * do. A click goes through OnRowCommand, which copies the entry at the row's current index, checks
 * its file where the command needs one, and calls the handler. Handlers that change the list after
 * a dialog find their entry again by value, since the vector can change meanwhile. Changes end in
 * OnListChanged, which redraws through the owner and saves through the store. The store must be
 * set before entries are touched; the owner may be null, and then nothing is redrawn.
 */
#include "features/files/adpater_filelist.h"

#include <algorithm>

#include "features/files/dlg_option_id3.h"
#include "foundation/files/file_info.h"
#include "foundation/files/folders.h"
#include "foundation/files/paths.h"
#include "foundation/text/encoding.h"
#include "foundation/text/size_text.h"
#include "foundation/text/time_text.h"
#include "media/probe/media_probe.h"
#include "platform/desktop/launcher.h"
#include "platform/kit/translator.h"
#include "resources/control_names.h"
#include "uikit/windows/tip_dialog.h"

namespace mivo {
namespace {

using SOUI::Translate;

constexpr std::pair<std::string_view, std::wstring CRecordFileInfo::*> kRowTexts[] = {
    {ControlName::filename, &CRecordFileInfo::FileName},
    {ControlName::filesize, &CRecordFileInfo::Size},
    {ControlName::filetime, &CRecordFileInfo::Duration},
    {ControlName::filedata, &CRecordFileInfo::Date},
};

/// Never a whole folder, whatever has come to have the name.
bool DeleteRecording(const std::wstring& path) {
    std::error_code error;
    // A file that is already gone sets no error, so it counts as deleted and its entry can leave
    // the list. A folder with something in it fails here, where remove_all would empty it.
    std::filesystem::remove(ToPath(path), error);
    return !error;
}

} // namespace

int CAdpaterFilelist::GetCount() const {
    return store_ ? static_cast<int>(Records().size()) : 0;
}

void CAdpaterFilelist::GetView(int index, SOUI::SWindow& row, pugi::xml_node rowTemplate) {
    static constexpr std::pair<std::string_view, RowHandler> kButtons[] = {
        {ControlName::btn_play, &CAdpaterFilelist::OnPlay},
        {ControlName::btn_folder, &CAdpaterFilelist::OnOpenFolder},
        {ControlName::btn_id3, &CAdpaterFilelist::OnEditTags},
        {ControlName::btn_edit, &CAdpaterFilelist::OnEdit},
        {ControlName::btn_rename, &CAdpaterFilelist::OnRename},
        {ControlName::btn_remove, &CAdpaterFilelist::OnRemove},
    };
    // A row that comes back with its children is already wired. Subscribing again would run the
    // handler twice for one click.
    if (row.GetChildren().empty()) {
        row.InitFromXml(rowTemplate);
        for (const auto& button : kButtons) {
            // The index is read from the row at the click, not captured here, because the same row
            // may be given another index later.
            row.FindChildByName(button.first)->Subscribe<SOUI::EventCmd>([this, &row, handler = button.second] {
                OnRowCommand(row.GetUserData(), handler);
            });
        }
    }
    row.SetUserData(index);
    for (const auto& [name, field] : kRowTexts) {
        SOUI::SWindow* text = row.FindChildByName(name);
        text->SetWindowText(Records()[index].*field);
        text->SetToolTipText(Records()[index].*field);
    }
}

bool CAdpaterFilelist::AddFile(const std::wstring& path) {
    const auto media = MCMediaProbe().Open(WideToUtf8(path));
    if (!media) {
        return false;
    }
    // The texts are made once and stored as they are, so an entry keeps the language it was added
    // in. A duration below zero becomes the word for unknown.
    const CRecordFileInfo entry{
        .FileName = GetFileNameOfPath(path),
        .FilePath = path,
        .Duration = media->duration < 0 ? Translate(L"未知") : FormatSecondsHms(static_cast<int>(media->duration)),
        .Size = FormatByteSize(media->fileSize),
        .Date = CFileInfo(path).GetTimeText(FileTime::Creation, L"-", true, true, true, true, true, true),
    };
    // Every older entry moves down by one: what was at index 0 is now at 1. An index held across
    // this call points at the wrong recording.
    Records().insert(Records().begin(), entry);
    OnListChanged();
    return true;
}

bool CAdpaterFilelist::RemoveAt(int index, bool deleteFile) {
    // The file goes first, so that a failure leaves the entry listed and the caller can report it.
    // The index must be one of the list's.
    if (deleteFile && !DeleteRecording(Records().at(index).FilePath)) {
        return false;
    }
    Records().erase(Records().begin() + index);
    OnListChanged();
    return true;
}

void CAdpaterFilelist::RemoveMissing() {
    const auto isGone = [](const CRecordFileInfo& entry) { return !FileExists(entry.FilePath); };
    // The page is redrawn either way, but the list is saved only when an entry was dropped.
    std::erase_if(Records(), isGone) > 0 ? OnListChanged() : Refresh();
}

void CAdpaterFilelist::Refresh() {
    if (owner_) {
        owner_->UpdatePage();
        NotifyDataSetChanged();
    }
}

bool CAdpaterFilelist::CheckFileExists(const std::wstring& path) {
    if (FileExists(path)) {
        return true;
    }
    TellAboutFile(path, Translate(L" 不存在"));
    RemoveMissing();
    return false;
}

void CAdpaterFilelist::CloseRecommend() {
    if (owner_) {
        owner_->CloseRecommendDialog();
    }
}

void CAdpaterFilelist::OnRowCommand(std::int64_t index, RowHandler handler) {
    // Some handlers use owner_ unchecked, so a click without an owner ends here, as does one on a
    // row whose index has fallen out of the list.
    if (!owner_ || index < 0 || index >= GetCount()) {
        return;
    }
    // A reference into the vector could dangle once a dialog lets an entry be added or removed.
    const CRecordFileInfo chosen = Records()[index];
    // OnEdit ignores the entry it gets, so a missing file doesn't stop it.
    const bool needsFile = handler != &CAdpaterFilelist::OnEdit;
    if (!needsFile || CheckFileExists(chosen.FilePath)) {
        (this->*handler)(chosen);
    }
}

void CAdpaterFilelist::OnPlay(const CRecordFileInfo& chosen) {
    desktop::OpenPath(chosen.FilePath);
}

void CAdpaterFilelist::OnOpenFolder(const CRecordFileInfo& chosen) {
    desktop::ShowInFolder(chosen.FilePath);
}

void CAdpaterFilelist::OnEditTags(const CRecordFileInfo& chosen) {
    SDlgOptionID3(chosen).DoModal(owner_->GetWindow().GetHwnd());
}

void CAdpaterFilelist::OnEdit(const CRecordFileInfo&) {
    // The list gets back the state it had, in front: kept on top, it would hide the prompts of the main window.
    const bool topmost = owner_->GetWindow().IsTopmost();
    owner_->GetWindow().SetTopmost(false);
    recommendOpen_ = true;
    owner_->RunRecommendDialog();
    recommendOpen_ = false;
    // The owner may have been set to null while the dialog ran.
    if (owner_) {
        owner_->GetWindow().SetTopmost(topmost);
        owner_->GetWindow().SetForegroundWindow();
    }
}

void CAdpaterFilelist::OnRename(const CRecordFileInfo& chosen) {
    CRecordFileInfo renamed = chosen;
    if (!owner_->RunRenameDialog(renamed)) {
        return;
    }
    // The search uses the old values, as the list doesn't have the new ones yet.
    if (const auto index = IndexOf(chosen)) {
        Records()[*index] = renamed;
    } else {
        Records().insert(Records().begin(), renamed); // It was taken for missing while the dialog closed.
    }
    OnListChanged();
}

void CAdpaterFilelist::OnRemove(const CRecordFileInfo& chosen) {
    const auto removal = owner_->AskRemoval();
    // The lookup waits for the answer: an entry chosen at index 0 is at 1 if a recording was added
    // meanwhile. If it has left the list, nothing is removed and nothing reported.
    const auto index = IndexOf(chosen);
    if (removal && index && !RemoveAt(*index, removal == IFilelistView::Removal::EntryAndFile)) {
        TellAboutFile(chosen.FilePath, Translate(L" 删除失败"));
    }
}

std::optional<int> CAdpaterFilelist::IndexOf(const CRecordFileInfo& entry) const {
    // All five fields are compared. Of identical entries the first is found, which serves as well
    // as the others.
    const auto found = std::ranges::find(Records(), entry);
    return found == Records().end() ? std::nullopt : std::optional<int>(found - Records().begin());
}

void CAdpaterFilelist::OnListChanged() {
    Refresh();
    store_->SaveInBackground();
}

void CAdpaterFilelist::TellAboutFile(const std::wstring& path, const std::wstring& problem) const {
    SOUI::SMyDlgTipChina tip(Translate(L"提示"), Translate(L"确定"), {});
    tip.AddLine(Translate(L"文件: ") + path + problem);
    owner_ ? tip.DoModal(owner_->GetWindow().GetHwnd()) : tip.DoModalAuto();
}

} // namespace mivo
