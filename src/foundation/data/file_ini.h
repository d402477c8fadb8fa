#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivo {

/// Typed access to one section of one INI file. Every call goes to the file, and a write replaces it in one step. An
/// object belongs to one thread at a time; the writes of different objects are serialised.
class CFileIni {
public:
    virtual ~CFileIni() = default;

    /// Creates a missing file as an empty UTF-16LE text.
    void SetFile(const std::wstring& path);
    void SetSection(const std::wstring& name) { section_ = name; }
    /// A free text for the owner's use.
    void SetTag(const std::wstring& text) { tag_ = text; }
    const std::wstring& GetFile() const { return file_; }
    const std::wstring& GetSection() const { return section_; }
    const std::wstring& GetTag() const { return tag_; }

    // A missing or empty value gives the fallback; one that is no number gives 0.
    std::wstring GetString(const std::wstring& key, const std::wstring& fallback = {}) const;
    int GetInt(const std::wstring& key, int fallback = 0) const;
    std::int64_t GetInt64(const std::wstring& key, std::int64_t fallback = 0) const;
    double GetDouble(const std::wstring& key, double fallback = 0) const;
    float GetFloat(const std::wstring& key, float fallback = 0) const;
    /// True for a number of 1 or more.
    bool GetBool(const std::wstring& key, bool fallback = false) const;
    /// Like GetInt, but reads "0x" as hexadecimal and keeps the low 32 bits of a larger number.
    int GetProfileInt(const std::wstring& key, int fallback = 0) const;
    /// The trimmed pieces between the separators, empty ones included.
    std::vector<std::wstring> GetList(const std::wstring& key, const std::wstring& separator = L",") const;

    // False, with the file as it was, when it cannot be read or replaced, or when the value holds a line break.
    bool WriteString(const std::wstring& key, const std::wstring& value);
    bool WriteInt(const std::wstring& key, int value);
    bool WriteInt64(const std::wstring& key, std::int64_t value);
    /// With six decimals.
    bool WriteDouble(const std::wstring& key, double value);
    bool WriteFloat(const std::wstring& key, float value);
    bool WriteBool(const std::wstring& key, bool value);
    bool WriteByte(const std::wstring& key, std::uint8_t value);
    /// Empty elements at the front leave no trace.
    bool WriteList(const std::wstring& key, const std::vector<std::wstring>& values,
                   const std::wstring& separator = L",");

    /// Strips blanks, tabs, carriage returns and line feeds from the ends, one pass each.
    static std::wstring Trim(const std::wstring& text);

private:
    std::wstring file_;
    std::wstring section_;
    std::wstring tag_;
};

} // namespace mivo
