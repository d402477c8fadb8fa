/*
 * Wraps QFileDialog in a blocking call that also takes part in the modal-dialog stack. The setters
 * gather options, Show applies them to a fresh dialog through Configure, and the picked names are
 * kept until the next Show. While the dialog's own loop runs, the stack can end it through
 * CloseDlg, which makes Show return as if the user had cancelled.
 */
#include "foundation/ui/dlg_file_sel.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QTranslator>
#include <algorithm>

#include "platform/kit/application.h"
#include "platform/kit/host_wnd.h"

namespace mivo {
namespace {

QString NameOf(const QString& picked, CDlgFileSel::NameKind kind) {
    // Cleaning drops a trailing slash, so "/home/me/" yields the file name "me". The root would
    // yield an empty name and is returned whole.
    QString path = QDir::cleanPath(picked);
    switch (kind) {
    case CDlgFileSel::NameKind::kFileName:
        return QDir(path).isRoot() ? path : QFileInfo(path).fileName();
    case CDlgFileSel::NameKind::kUrl:
        return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    case CDlgFileSel::NameKind::kPath:
        break;
    }
    return path;
}

} // namespace

void CDlgFileSel::SetPickFolders(int folders) {
    if (folders == 0 || folders == 1) {
        pickFolders_ = folders == 1;
    }
}

void CDlgFileSel::AddFileType(const std::wstring& name, std::wstring pattern) {
    if (!pattern.empty()) {
        // Qt separates patterns with spaces: "Audio" and "*.mp3;*.wav" become "Audio (*.mp3
        // *.wav)".
        std::ranges::replace(pattern, L';', L' ');
        filters_.push_back(name + L" (" + pattern + L')');
    }
}

void CDlgFileSel::Configure(QFileDialog& dialog) const {
    const auto files = multiSelect_ ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile;
    // Folder mode outranks the rest, and multiple selection counts only when files must exist.
    // AnyFile accepts a single name, even of a new file.
    dialog.setFileMode(pickFolders_ ? QFileDialog::Directory : fileMustExist_ ? files : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ShowDirsOnly, pickFolders_);
    dialog.setSupportedSchemes({QStringLiteral("file")});
    // Not application-modal: the floating ball must still be able to stop a recording.
    dialog.setWindowModality(Qt::WindowModal);
    if (const QString folder = SOUI::ToQString(startFolder_); QFileInfo(folder).isDir()) {
        dialog.setDirectory(folder);
    } else {
        dialog.setDirectory(QDir::home());
    }
    if (!filters_.empty()) {
        QStringList filters;
        std::ranges::transform(filters_, std::back_inserter(filters), QString::fromStdWString);
        dialog.setNameFilters(filters);
    }
}

int CDlgFileSel::Show(WindowHandle owner) {
    // Where Qt draws the dialog itself, it speaks the language of the program's other windows.
    QTranslator chinese;
    if (SOUI::SApplication::Instance().GetTranslator().GetLanguage().empty() &&
        chinese.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&chinese);
    }
    const SOUI::SHostWnd* host = SOUI::SHostWnd::FromHandle(owner);
    QFileDialog dialog(host ? host->GetRoot() : nullptr);
    Configure(dialog);
    // Cleared before the dialog opens, so a cancelled Show leaves no earlier picks behind.
    results_.clear();

    dialog_ = &dialog;
    CMgrModalDlg::GetInstance().PushDlg(this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Harmless if the stack has already dropped this dialog, as popping an absent entry does
    // nothing.
    CMgrModalDlg::GetInstance().PopDlg(this);
    dialog_ = nullptr;
    if (!accepted) {
        return kCancelled;
    }
    for (const QString& picked : dialog.selectedFiles()) {
        results_.push_back(NameOf(picked, nameKind_).toStdWString());
    }
    return results_.empty() ? kNothingPicked : kPicked;
}

int CDlgFileSel::CloseDlg() {
    // The pointer is set only while Show runs, so a call at another time has no effect.
    if (dialog_) {
        dialog_->reject();
    }
    return kCancelled;
}

} // namespace mivo
