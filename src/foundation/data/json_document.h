#pragma once

#include <map>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace mivo {

/// Collects the members of a JSON object and writes them as compact UTF-8, in the order of their keys. An object
/// without members is written as null, and an empty array is left out.
class CqJsonCpp {
public:
    CqJsonCpp() = default;
    CqJsonCpp(const CqJsonCpp&) = default;
    CqJsonCpp(CqJsonCpp&&) = default;
    CqJsonCpp& operator=(const CqJsonCpp&) = default;
    CqJsonCpp& operator=(CqJsonCpp&&) = default;
    virtual ~CqJsonCpp() = default;

    CqJsonCpp& SetString(const std::wstring& key, std::wstring value);
    /// Other keys stay.
    CqJsonCpp& SetStrings(const std::map<std::wstring, std::wstring>& values);
    CqJsonCpp& SetStringArray(const std::wstring& key, std::vector<std::wstring> values);
    CqJsonCpp& AddStringArrayItem(const std::wstring& key, std::wstring value);
    CqJsonCpp& SetObject(const std::wstring& key, CqJsonCpp object);
    CqJsonCpp& SetObjectArray(const std::wstring& key, std::vector<CqJsonCpp> objects);

    // A missing member is added, empty.
    std::wstring& StringAt(const std::wstring& key) { return strings_[key]; }
    std::vector<std::wstring>& StringArrayAt(const std::wstring& key) { return stringArrays_[key]; }
    CqJsonCpp& ObjectAt(const std::wstring& key) { return objects_[key]; }

    /// Not const, so that an override can add members first. Throws when an array's key also names a string or an
    /// object.
    virtual std::string ToString();
    std::wstring ToWString();
    Json::Value BuildValue() const;

private:
    std::map<std::wstring, CqJsonCpp> objects_;
    std::map<std::wstring, std::wstring> strings_;
    std::map<std::wstring, std::vector<std::wstring>> stringArrays_;
    std::map<std::wstring, std::vector<CqJsonCpp>> objectArrays_;
};

} // namespace mivo
