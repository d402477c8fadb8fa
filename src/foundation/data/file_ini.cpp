#include "foundation/data/file_ini.h"

#include <mutex>

#include "foundation/data/ini_document.h"
#include "foundation/files/file_contents.h"
#include "foundation/files/folders.h"
#include "foundation/text/encoding.h"
#include "foundation/text/format.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "platform/os/file_io.h"
#include "platform/os/utf8.h"

namespace mivo {
namespace {

/// Held from the read to the replacement, so that one writer cannot undo another's key.
std::mutex writeMutex;

/// Keeps the encoding of the file, but for UTF-8 that would no longer be recognised as such.
std::string EncodeLike(std::string_view oldBytes, const std::wstring& text) {
    const std::string utf8 = WideToUtf8(text);
    if (oldBytes.starts_with(kUtf16LeMark) || !os::IsValidUtf8(utf8)) {
        return std::string(kUtf16LeMark) + WideToUtf16Le(text);
    }
    return oldBytes.starts_with(kUtf8Mark) ? std::string(kUtf8Mark) + utf8 : utf8;
}

} // namespace

void CFileIni::SetFile(const std::wstring& path) {
    file_ = path;
    const std::lock_guard lock(writeMutex);
    os::CreateNewFile(ToPath(path), kUtf16LeMark);
}

std::wstring CFileIni::GetString(const std::wstring& key, const std::wstring& fallback) const {
    std::wstring text;
    ReadTextFile(file_, text);
    const std::wstring value = IniDocument(text).Get(section_, key).value_or(L"");
    return value.empty() ? fallback : value;
}

int CFileIni::GetInt(const std::wstring& key, int fallback) const {
    const std::wstring text = GetString(key);
    return text.empty() ? fallback : ParseInt(text);
}

std::int64_t CFileIni::GetInt64(const std::wstring& key, std::int64_t fallback) const {
    const std::wstring text = GetString(key);
    return text.empty() ? fallback : ParseInt64(text);
}

double CFileIni::GetDouble(const std::wstring& key, double fallback) const {
    const std::wstring text = GetString(key);
    return text.empty() ? fallback : ParseDouble(text);
}

float CFileIni::GetFloat(const std::wstring& key, float fallback) const {
    return static_cast<float>(GetDouble(key, fallback));
}

bool CFileIni::GetBool(const std::wstring& key, bool fallback) const {
    return GetInt(key, fallback ? 1 : 0) >= 1;
}

int CFileIni::GetProfileInt(const std::wstring& key, int fallback) const {
    const std::wstring text = GetString(key);
    return text.empty() ? fallback : static_cast<int>(ParseInt64(text, text.starts_with(L"0x") ? 16 : 10));
}

std::vector<std::wstring> CFileIni::GetList(const std::wstring& key, const std::wstring& separator) const {
    std::vector<std::wstring> values;
    if (const std::wstring text = GetString(key); !text.empty()) {
        SplitText(text + separator, separator, values, true); // The added separator keeps an empty last piece.
    }
    return values;
}

bool CFileIni::WriteString(const std::wstring& key, const std::wstring& value) {
    const std::lock_guard lock(writeMutex);
    std::string oldBytes;
    if (!ReadFileBytes(file_, oldBytes) && FileExists(file_)) {
        return false;
    }
    IniDocument document(DecodeText(oldBytes));
    if (!document.Set(section_, key, value)) {
        return false;
    }
    // Settings are saved key by key and mostly unchanged, so this spares most of the waits for the disk.
    const std::string bytes = EncodeLike(oldBytes, document.Text());
    return bytes == oldBytes || os::ReplaceFile(ToPath(file_), bytes);
}

bool CFileIni::WriteInt(const std::wstring& key, int value) {
    return WriteInt64(key, value);
}

bool CFileIni::WriteInt64(const std::wstring& key, std::int64_t value) {
    return WriteString(key, std::to_wstring(value));
}

bool CFileIni::WriteDouble(const std::wstring& key, double value) {
    return WriteString(key, FormatWString(L"%f", value));
}

bool CFileIni::WriteFloat(const std::wstring& key, float value) {
    return WriteDouble(key, value);
}

bool CFileIni::WriteBool(const std::wstring& key, bool value) {
    return WriteInt(key, value ? 1 : 0);
}

bool CFileIni::WriteByte(const std::wstring& key, std::uint8_t value) {
    return WriteInt(key, value);
}

bool CFileIni::WriteList(const std::wstring& key, const std::vector<std::wstring>& values,
                         const std::wstring& separator) {
    std::wstring text;
    for (const std::wstring& value : values) {
        text += text.empty() ? value : separator + value;
    }
    return WriteString(key, text);
}

std::wstring CFileIni::Trim(const std::wstring& text) {
    return mivo::Trim(text);
}

} // namespace mivo
