/*
 * Shows the tags of a recording in edit fields and has them written to the file by a task on a
 * pool thread. The fields are filled at WM_INITDIALOG. OnOk collects their texts into tags_,
 * blocks the fields and posts a CTaskId3, which answers with UM_ID3_DONE. That message ends the
 * dialog on success, and otherwise frees the fields for another try. kFields ties each edit to its
 * getter and setter, and the year alone has a rule of its own, applied at each change.
 */
#include "features/files/dlg_option_id3.h"

#include <algorithm>

#include "features/core/bll_main.h"
#include "features/files/task_id3.h"
#include "foundation/text/encoding.h"
#include "media/probe/media_probe.h"
#include "platform/kit/edit.h"
#include "platform/kit/translator.h"
#include "resources/control_names.h"
#include "resources/resource_index.h"
#include "uikit/windows/tip_dialog.h"

namespace mivo {
namespace {

using SOUI::Translate;

struct TagField {
    std::string_view edit;
    std::wstring (MCMetadata::*get)(const std::wstring& fallback) const;
    void (MCMetadata::*set)(std::wstring text);
};

constexpr TagField kFields[] = {
    {ControlName::id3_edit_title, &MCMetadata::GetTitle, &MCMetadata::SetTitle},
    {ControlName::id3_edit_artist, &MCMetadata::GetArtist, &MCMetadata::SetArtist},
    {ControlName::id3_edit_genre, &MCMetadata::GetGenre, &MCMetadata::SetGenre},
    {ControlName::id3_edit_album, &MCMetadata::GetAlbum, &MCMetadata::SetAlbum},
    {ControlName::id3_edit_year, &MCMetadata::GetYear, &MCMetadata::SetYear},
};

/// Where the year field's caret goes when its text changes: at the first character that differs; one past the end of
/// the shorter text when none differs or the very first one does; at the start when either text is empty. The edit
/// keeps it within the text.
int YearCaret(std::wstring_view text, std::wstring_view before) {
    const std::size_t shorter = std::min(text.size(), before.size());
    if (shorter == 0) {
        return 0;
    }
    // For "2024" after "204" the first difference is at 2. For "2024" after "202" none is found
    // within the three shared characters, so the result is 4.
    const auto differing = std::ranges::mismatch(text.substr(0, shorter), before.substr(0, shorter)).in1 - text.begin();
    return static_cast<int>(differing == 0 || static_cast<std::size_t>(differing) == shorter ? shorter + 1 : differing);
}

void Tell(const std::wstring& text, WindowHandle owner) {
    SOUI::SMyDlgTipChina(Translate(L"提示"), Translate(L"确认"), Translate(L"取消")).AddLine(text).DoModal(owner);
}

} // namespace

SDlgOptionID3::SDlgOptionID3(const CRecordFileInfo& entry)
    : SDlgBase(ResourceIndex::LAYOUT::dlg_option_id3), path_(entry.FilePath) {
    for (const TagField& field : kFields) {
        BindEvent<SOUI::EventRENotify>(field.edit,
                                       [this](SOUI::EventRENotify& event) { OnFieldChanged(*event.sender); });
    }
    BindCommand(ControlName::btn_ok, [this] { OnOk(); });
    BindCommand(ControlName::btn_endLoading, [this] {
        // Joining means that the task has ended before the fields are freed. If the rewrite got
        // through before the cancel, its message still arrives and ends the dialog with IDOK.
        pool_.CancelAll(/*join=*/true);
        ShowBusy(false);
    });
}

int SDlgOptionID3::DoModal(WindowHandle owner) {
    if (!IsTagEditable(path_)) {
        Tell(Translate(L"该文件格式不支持ID3信息"), owner);
        return IDCLOSE;
    }
    const int code = SDlgBase::DoModal(owner);
    // The dialog can be closed while a task is still running. The task is stopped and waited for
    // here, before the result is returned.
    pool_.CancelAll(/*join=*/true);
    return code == IDOK ? IDOK : IDCLOSE;
}

Handled SDlgOptionID3::ProcessMessage(const Message& message) {
    if (message.id == UM_ID3_DONE) {
        OnRewriteEnded(message);
        return 0;
    }
    if (message.id == WM_INITDIALOG) {
        ShowTags();
        ShowBusy(false);
    }
    return SDlgBase::ProcessMessage(message);
}

void SDlgOptionID3::ShowTags() {
    // If the file can't be opened, tags_ stays as it was and the dialog opens all the same.
    if (const auto media = MCMediaProbe().Open(WideToUtf8(path_))) {
        tags_ = media->metadata;
    }
    for (const TagField& field : kFields) {
        const std::wstring value = (tags_.*field.get)({});
        const std::wstring hint = value.empty() ? Translate(L"无") : value;
        auto* edit = FindChildByName2<SOUI::SEdit>(field.edit);
        edit->SetWindowText(value); // Even one that reads like the hint, which OK would otherwise erase.
        edit->SetCueText(hint);
        edit->SetToolTipText(hint);
    }
    // This is the text that the year goes back to if the first change brings in a sign or
    // separator.
    acceptedYear_ = tags_.GetYear();
}

void SDlgOptionID3::OnFieldChanged(SOUI::SWindow& edit) {
    if (edit.GetName() == ControlName::id3_edit_year) {
        ApplyYearRule();
    }
    // This comes after the year rule, so the tooltip shows the text that was kept, not the one
    // that was refused.
    edit.SetToolTipText(edit.GetWindowText());
}

/// A number field lets signs and separators through, which a year can't have. The year is also that of new recordings.
void SDlgOptionID3::ApplyYearRule() {
    auto* edit = FindChildByName2<SOUI::SEdit>(ControlName::id3_edit_year);
    const std::wstring text = edit->GetWindowText();
    int caret = YearCaret(text, acceptedYear_);
    // Typing "2" into "204" gives "2024" and caret 2, which moves to 3, just behind the new digit.
    // Typing "-" to get "20-4" also gives 2, but the old text returns and the caret stays where
    // the sign was typed.
    if (text.find_first_of(L".,-") == std::wstring::npos) {
        acceptedYear_ = text;
        ++caret;
    }
    CBllMain::GetInstance().GetArgOutput().date = acceptedYear_;
    edit->SetWindowText(acceptedYear_);
    // The caret is set last because the line before replaces the whole text.
    edit->SetSel({caret, caret});
}

void SDlgOptionID3::OnOk() {
    ShowBusy(true);
    for (const TagField& field : kFields) {
        (tags_.*field.set)(FindChildByName(field.edit)->GetWindowText());
    }
    // The task holds its own copies of the path and tags, so it shares neither with the dialog
    // while it runs.
    pool_.PostTask(path_, std::make_shared<CTaskId3>(GetFormatIdByExtension(path_), path_, tags_, GetHwnd()));
}

void SDlgOptionID3::OnRewriteEnded(const Message& done) {
    const auto result = static_cast<CTaskId3::Result>(done.wParam);
    if (result == CTaskId3::Result::Rewritten) {
        EndDialog(IDOK);
        return;
    }
    // The fields are freed before the message is shown, so the user returns to a dialog that can
    // be used. A cancelled rewrite gets no message, as the user asked for it.
    ShowBusy(false);
    if (result != CTaskId3::Result::Cancelled) {
        Tell(Translate(L"修改ID3信息失败。"), CMgrModalDlg::GetInstance().GetTopWnd());
    }
}

void SDlgOptionID3::ShowBusy(bool busy) {
    FindChildByName(ControlName::wnd_loading)->SetVisible(busy);
    FindChildByName(ControlName::win_id3_box)->EnableWindow(!busy); // The cover doesn't stop the keyboard.
    // The focus goes to a control that can be used in the new state: the cancel button while busy,
    // else the title, which the line before has just enabled.
    FindChildByName(busy ? ControlName::btn_endLoading : ControlName::id3_edit_title)->SetFocus();
}

} // namespace mivo
