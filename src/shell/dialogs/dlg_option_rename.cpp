#include "shell/dialogs/dlg_option_rename.h"

#include "foundation/files/paths.h"
#include "foundation/text/encoding.h"
#include "online/service/usage_reporter.h"
#include "platform/kit/edit.h"
#include "platform/kit/translator.h"
#include "platform/os/file_io.h"
#include "resources/control_names.h"
#include "resources/resource_index.h"

namespace mivo {
namespace {

using SOUI::Translate;

/// More than Linux forbids, so that a recording can be copied to any drive.
constexpr wchar_t kReservedCharacters[] = L"\\/:*?\"<>|";

} // namespace

SDlgOptionRename::SDlgOptionRename(CRecordFileInfo& entry)
    : SDlgBase(ResourceIndex::LAYOUT::dlg_option_renameFile), entry_(entry) {
    BindCommand(ControlName::btn_ok, [this] { RenameFile(); });
}

Handled SDlgOptionRename::ProcessMessage(const Message& message) {
    if (message.id == WM_INITDIALOG) {
        auto* edit = FindChildByName2<SOUI::SEdit>(ControlName::edit_filename);
        edit->SetCueText(GetFileNameOfPath(entry_.FilePath, /*stripExtension=*/true));
        edit->SetFocus();
    }
    return SDlgBase::ProcessMessage(message);
}

void SDlgOptionRename::RenameFile() {
    const std::wstring name = FindChildByName(ControlName::edit_filename)->GetWindowText();
    if (name.empty() || name.find_first_of(kReservedCharacters) != std::wstring::npos) {
        Refuse(Translate(L"重命名失败，文件名含有非法字符"));
        return;
    }
    const std::wstring path = GetPathFolder(entry_.FilePath) + name + GetPathExtension(entry_.FilePath);
    if (const std::error_code error = os::RenameNoReplace(ToPath(entry_.FilePath), ToPath(path))) {
        Refuse(error == std::errc::file_exists ? Translate(L"重命名失败，存在同名文件") : Translate(L"重命名失败"));
        return;
    }
    entry_.FilePath = path;
    entry_.FileName = GetFileNameOfPath(path);
    CUsageReporter::ReportFileListAction(FileListAction::Rename);
    EndDialog(IDOK);
}

void SDlgOptionRename::Refuse(const std::wstring& reason) {
    FindChildByName(ControlName::edit_error)->SetWindowText(reason);
    FindChildByName(ControlName::edit_filename)->SetFocus();
}

} // namespace mivo
