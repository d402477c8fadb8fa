#pragma once

#include "foundation/data/file_ini.h"

// A settings class lists its keys once, as calls of `visit(key, field)`, and passes one of these two as `visit`.

namespace mivo {

/// Reads fields from one section. A missing key leaves its field as it is.
class IniReader {
public:
    IniReader(CFileIni& file, const std::wstring& section) : file_(file) { file.SetSection(section); }

    void operator()(const std::wstring& key, bool& field) const { field = file_.GetBool(key, field); }
    void operator()(const std::wstring& key, int& field) const { field = file_.GetInt(key, field); }
    void operator()(const std::wstring& key, std::uint16_t& field) const { field = file_.GetInt(key, field); }
    void operator()(const std::wstring& key, std::int64_t& field) const { field = file_.GetInt64(key, field); }
    void operator()(const std::wstring& key, float& field) const { field = file_.GetFloat(key, field); }
    void operator()(const std::wstring& key, double& field) const { field = file_.GetDouble(key, field); }
    void operator()(const std::wstring& key, std::wstring& field) const { field = file_.GetString(key, field); }

private:
    const CFileIni& file_;
};

/// Writes fields to one section, carrying on after a failure.
class IniWriter {
public:
    IniWriter(CFileIni& file, const std::wstring& section) : file_(file) { file.SetSection(section); }

    void operator()(const std::wstring& key, std::integral auto field) { succeeded_ &= file_.WriteInt64(key, field); }
    void operator()(const std::wstring& key, double field) { succeeded_ &= file_.WriteDouble(key, field); }
    void operator()(const std::wstring& key, const std::wstring& field) { succeeded_ &= file_.WriteString(key, field); }

    bool Succeeded() const { return succeeded_; }

private:
    CFileIni& file_;
    bool succeeded_ = true;
};

} // namespace mivo
