#pragma once

#include <cstdint>
#include <string>

#include "platform/os/key_store.h"

namespace mivo {

/// One open key of the key store, and the name of the value that reads and writes address. A missing value gives the
/// default; every other failure throws `std::runtime_error`. Keys are never created here: see os::Key::Create.
class CRegistryEx {
public:
    /// Opens the sub key unless it is empty. The store has one view, so `use64View` is only remembered.
    CRegistryEx(os::Key root, const std::wstring& subKey, std::wstring valueName = {}, bool use64View = false);
    virtual ~CRegistryEx() = default;

    CRegistryEx& Key(const std::wstring& subKey);
    CRegistryEx& SetRoot(os::Key root);
    CRegistryEx& Attach(os::Key key);
    CRegistryEx& Close() { return Attach({}); }
    const os::Key& GetHKey() const { return key_; }

    /// The empty name is the key's default value.
    CRegistryEx& SetValueName(std::wstring name);

    void SetUse64View(bool use) { use64View_ = use; }
    bool GetUse64View() const { return use64View_; }

    /// Reads a text as a decimal number, and any other value of four bytes as a little-endian one.
    std::uint32_t GetDword(std::uint32_t fallback) const;

    /// Valid until the next call; null for a missing value.
    const std::uint8_t* GetBinary(std::size_t* size);

    /// The text up to its first zero, unexpanded.
    std::wstring GetSz(const std::wstring& fallback) const;

    void SetRegData(const void* data, std::size_t size, os::ValueType type);
    void SetDword(std::uint32_t value) { SetRegData(&value, sizeof value, os::ValueType::Dword); }
    void SetBinary(const void* data, std::size_t size) { SetRegData(data, size, os::ValueType::Binary); }
    void SetSz(const std::wstring& text, os::ValueType type = os::ValueType::Text);

    /// True when the value is gone, also when there was none. Never throws, and never deletes the default value.
    bool DeleteValue();

    /// Deletes a sub key that is empty. Returns 0, or ENOENT when there is none.
    static int DelSubHKey(const os::Key& key, const std::wstring& subKey);
    int DelSubHKey(const std::wstring& subKey) { return DelSubHKey(key_, subKey); }

    /// The same with everything in it.
    static int DelSubHKeyRecurse(const os::Key& key, const std::wstring& subKey);
    int DelSubHKeyRecurse(const std::wstring& subKey) { return DelSubHKeyRecurse(key_, subKey); }

private:
    /// False for a missing value.
    bool Read(os::StoredValue& value, const char* handleName, const char* location) const;
    std::wstring TextOf(const os::StoredValue& value) const;

    os::Key root_;
    os::Key key_;
    std::wstring valueName_;
    std::string binary_;
    bool use64View_;
};

} // namespace mivo
