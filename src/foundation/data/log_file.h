#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/system/unite_base.h"

namespace mivo {

/// FormatWString that tells a format that fails from a message that is empty.
template <typename... Values>
std::optional<std::wstring> TryFormatWString(const std::wstring& format, const Values&... values) {
    const std::wstring marked = FormatWString(L'>' + format, values...);
    return marked.empty() ? std::nullopt : std::optional(marked.substr(1));
}

/// Collects log entries in memory and appends them to a file as UTF-16LE, without a byte-order mark. Only WriteToFile
/// may be called from several threads.
class CLogFile : public CUniteBase {
public:
    virtual bool Reset();
    virtual bool Release() { return Reset(); }
    virtual bool Uninit() { return true; }
    virtual void Clear();

    /// Appends a message. When the format fails, nothing is appended and GetTempText() says so.
    template <typename... Values>
    bool addInfo(const std::wstring& format, const Values&... values) {
        const auto message = TryFormatWString(format, values...);
        text_ += message.value_or(L"");
        return SetTempText(message, L"CLogFile::addInfo");
    }

    /// Formats a message for GetTempText() only.
    template <typename... Values>
    bool addInfoTemp(const std::wstring& format, const Values&... values) {
        return SetTempText(TryFormatWString(format, values...), L"CLogFile::addInfoTemp");
    }

    /// Appends the items in hexadecimal. The separator may be null. False when there is no item.
    bool addHex(const std::uint16_t* items, std::size_t count, bool lineEnd, const wchar_t* separator);

    const std::wstring& GetText() const { return text_; }
    const std::wstring& GetTempText() const { return tempText_; }

    /// Writes the collected text and drops it, whether or not that worked.
    bool Flush(const std::wstring& path);
    bool WriteToFile(const std::wstring& path, const std::wstring& text);

private:
    bool SetTempText(const std::optional<std::wstring>& message, const wchar_t* operation);

    std::mutex fileMutex_;
    std::wstring text_;
    std::wstring tempText_;
};

/// A log that writes each message at once, under its date, while it is switched on. Any thread may write.
class CLogFileEx : public CUniteBase {
public:
    /// Creates the folder. With an empty one, the name alone is the path.
    bool SetFile(const std::wstring& folder, const std::wstring& name);

    /// A new log is switched off.
    void SetEnabled(bool enabled);

    /// True when the message was written, or was not to be: it is empty, or the log is switched off.
    template <typename... Values>
    bool Write(const std::wstring& format, const Values&... values) {
        return WriteMessage(TryFormatWString(format, values...));
    }

    /// Leaves an empty file. Returns 0 or the system's error number.
    int ClearLogFile();

    /// True also when no file was set.
    bool DeleteLogFile();

private:
    bool WriteMessage(const std::optional<std::wstring>& message);

    std::mutex mutex_;
    bool enabled_ = false;
    CLogFile log_;
    std::wstring path_;
};

} // namespace mivo
