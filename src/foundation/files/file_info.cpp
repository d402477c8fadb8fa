/*
 * Queries a file's status once and answers later questions about size and times from the stored
 * values, which change only when the file is loaded again. Folder, title and extension are worked
 * out from the path alone.
 */
#include "foundation/files/file_info.h"

#include "foundation/files/paths.h"
#include "foundation/text/encoding.h"
#include "foundation/text/format.h"
#include "foundation/text/size_text.h"
#include "platform/os/file_status.h"

namespace mivo {

CFileInfo::CFileInfo(std::wstring path) {
    // The result is dropped here, so a caller that must know whether the file exists has to call
    // Load itself.
    Load(std::move(path));
}

bool CFileInfo::Load(std::wstring path) {
    // Kept even when the query fails, so the parts of the name stay available for a missing file.
    path_ = std::move(path);
    const std::optional<os::FileStatus> status = os::QueryFileStatus(ToPath(path_));
    if (!status) {
        // Wipes what an earlier load left, or the old file's values would appear under the new
        // path.
        created_ = accessed_ = written_ = {};
        size_ = 0;
        return false;
    }
    created_ = ToLocalDateTime(status->created);
    accessed_ = ToLocalDateTime(status->accessed);
    written_ = ToLocalDateTime(status->modified);
    size_ = status->size;
    return true;
}

std::wstring CFileInfo::GetFolder() const {
    return GetParentFolder(path_);
}

std::wstring CFileInfo::GetTitle() const {
    return GetFileTitleOfPath(path_);
}

std::wstring CFileInfo::GetExtension() const {
    return GetExtensionOfPath(path_);
}

std::wstring CFileInfo::GetSizeText() const {
    return FormatCompactSize(size_);
}

DateTime CFileInfo::GetTime(FileTime which) const {
    switch (which) {
    case FileTime::Creation:
        return created_;
    case FileTime::LastAccess:
        return accessed_;
    case FileTime::LastWrite:
        return written_;
    }
    // Reached only by a value outside the enumeration, such as one cast from a number.
    return {};
}

std::wstring CFileInfo::GetTimeText(FileTime which, const std::wstring& separator, bool year, bool month, bool day,
                                    bool hour, bool minute, bool second) const {
    const DateTime time = GetTime(which);
    // The order of the rows is the order in the text, and one separator serves throughout: year to
    // minute with "-" gives "2024-03-05-14-07".
    const struct {
        bool wanted;
        const wchar_t* format;
        int value;
    } fields[] = {{year, L"%04d", time.year}, {month, L"%02d", time.month},   {day, L"%02d", time.day},
                  {hour, L"%02d", time.hour}, {minute, L"%02d", time.minute}, {second, L"%02d", time.second}};
    std::wstring text;
    for (const auto& field : fields) {
        if (field.wanted) {
            // Each field prints at least two digits, so an empty text means that this is the first
            // wanted one and takes no separator.
            text += (text.empty() ? L"" : separator) + FormatWString(field.format, field.value);
        }
    }
    return text;
}

} // namespace mivo
