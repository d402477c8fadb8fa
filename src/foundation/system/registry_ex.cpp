#include "foundation/system/registry_ex.h"

#include <cstring>
#include <stdexcept>

#include "foundation/text/encoding.h"
#include "foundation/text/format.h"
#include "foundation/text/numbers.h"

namespace mivo {
namespace {

template <typename... Values>
[[noreturn]] void Throw(const char* format, const Values&... values) {
    throw std::runtime_error(FormatString(format, values...));
}

void Check(std::error_code error, const std::wstring& name, const char* location) {
    if (error) {
        Throw("Err:%d,%s,%s", error.value(), name, location);
    }
}

void CheckType(bool matches, os::ValueType type, const std::wstring& name, const char* location) {
    if (!matches) {
        Throw("Err:type not match(%d),%s,%s", type, name, location);
    }
}

bool IsMissing(std::error_code error) {
    return error == std::errc::no_such_file_or_directory;
}

bool IsText(os::ValueType type) {
    return type == os::ValueType::Text || type == os::ValueType::ExpandableText || type == os::ValueType::TextList;
}

int RemoveSubKey(const os::Key& key, const std::wstring& subKey, bool recursive, const char* location) {
    if (!key) {
        Throw("Err:hKey ==NULL,%s", location);
    }
    const std::error_code error = key.Remove(WideToUtf8(subKey), recursive);
    if (!IsMissing(error)) {
        Check(error, subKey, location);
    }
    return error.value();
}

} // namespace

CRegistryEx::CRegistryEx(os::Key root, const std::wstring& subKey, std::wstring valueName, bool use64View)
    : root_(std::move(root)), valueName_(std::move(valueName)), use64View_(use64View) {
    if (!subKey.empty()) {
        Key(subKey);
    }
}

CRegistryEx& CRegistryEx::Key(const std::wstring& subKey) {
    Close();
    Check(root_.Open(WideToUtf8(subKey), key_), subKey, "CRegistryEx::Key");
    return *this;
}

CRegistryEx& CRegistryEx::SetRoot(os::Key root) {
    root_ = std::move(root);
    return Close();
}

CRegistryEx& CRegistryEx::Attach(os::Key key) {
    key_ = std::move(key);
    return *this;
}

CRegistryEx& CRegistryEx::SetValueName(std::wstring name) {
    valueName_ = std::move(name);
    return *this;
}

bool CRegistryEx::Read(os::StoredValue& value, const char* handleName, const char* location) const {
    if (!key_) {
        Throw("Err:%s is null,%s,%s", handleName, valueName_, location);
    }
    const std::error_code error = key_.Read(WideToUtf8(valueName_), value);
    if (!IsMissing(error)) {
        Check(error, valueName_, location);
    }
    return !error;
}

std::wstring CRegistryEx::TextOf(const os::StoredValue& value) const {
    CheckType(IsText(value.type), value.type, valueName_, "CRegistryEx::GetSz");
    return Utf8ToWide(value.bytes.c_str());
}

std::uint32_t CRegistryEx::GetDword(std::uint32_t fallback) const {
    constexpr const char* kLocation = "CRegistryEx::GetDword";
    os::StoredValue value;
    std::uint32_t number = 0;
    if (!Read(value, "hKey", kLocation)) {
        return fallback;
    }
    if (IsText(value.type) || value.bytes.size() > sizeof number) {
        const std::wstring text = TextOf(value);
        return text.empty() ? fallback : static_cast<std::uint32_t>(ParseInt(text));
    }
    if (value.bytes.size() != sizeof number) {
        Throw("Err:%d != %d,%s,%s", value.bytes.size(), sizeof number, valueName_, kLocation);
    }
    std::memcpy(&number, value.bytes.data(), sizeof number);
    return number;
}

const std::uint8_t* CRegistryEx::GetBinary(std::size_t* size) {
    constexpr const char* kLocation = "CRegistryEx::GetBinary";
    os::StoredValue value;
    if (!Read(value, "hRegKey", kLocation)) {
        return nullptr;
    }
    CheckType(value.type == os::ValueType::Binary, value.type, valueName_, kLocation);
    binary_ = std::move(value.bytes);
    if (size) {
        *size = binary_.size();
    }
    return reinterpret_cast<const std::uint8_t*>(binary_.data());
}

std::wstring CRegistryEx::GetSz(const std::wstring& fallback) const {
    os::StoredValue value;
    return Read(value, "hKey", "CRegistryEx::GetSz") ? TextOf(value) : fallback;
}

void CRegistryEx::SetRegData(const void* data, std::size_t size, os::ValueType type) {
    const os::StoredValue value{type, std::string(std::string_view(static_cast<const char*>(data), size))};
    Check(key_.Write(WideToUtf8(valueName_), value), valueName_, "CRegistryEx::SetRegData");
}

void CRegistryEx::SetSz(const std::wstring& text, os::ValueType type) {
    const std::string bytes = WideToUtf8(text);
    SetRegData(bytes.c_str(), bytes.empty() ? 0 : bytes.size() + 1, type);
}

bool CRegistryEx::DeleteValue() {
    if (!key_ || valueName_.empty()) {
        return false;
    }
    const std::error_code error = key_.RemoveValue(WideToUtf8(valueName_));
    return !error || IsMissing(error);
}

int CRegistryEx::DelSubHKey(const os::Key& key, const std::wstring& subKey) {
    return RemoveSubKey(key, subKey, false, "CRegistryEx::DelSubHKey");
}

int CRegistryEx::DelSubHKeyRecurse(const os::Key& key, const std::wstring& subKey) {
    return RemoveSubKey(key, subKey, true, "CRegistryEx::DelSubHKeyRecurse");
}

} // namespace mivo
