#pragma once

#include <json/forwards.h>

#include <map>
#include <string>
#include <vector>

namespace mivo {

/// Builds JSON from flat data: either one object (the keyed operations) or one array (AddItem), never both.
class CJsonCppData {
public:
    using FlatObject = std::map<std::wstring, std::wstring>;

    virtual ~CJsonCppData() = default;

    void SetString(const std::wstring& key, const std::wstring& text) { strings_[key] = text; }
    void AddStringArrayItem(const std::wstring& key, const std::wstring& text) { stringArrays_[key].push_back(text); }
    void AddObjectArrayItem(const std::wstring& key, const FlatObject& item) { objectArrays_[key].push_back(item); }
    void SetObject(const std::wstring& key, const FlatObject& object) { objects_[key] = object; }
    void AddItem(const FlatObject& item) { items_.push_back(item); }

    /// Compact JSON without the flat objects that are empty; an empty text when nothing was added. Throws
    /// `Json::LogicError` when members and items were mixed.
    std::wstring ToString() const;

    /// UTF-8, with characters outside ASCII written as they are.
    static std::string ValueToText(const Json::Value& value, bool pretty);
    static std::wstring ValueToWText(const Json::Value& value, bool pretty);

private:
    FlatObject strings_;
    std::map<std::wstring, std::vector<FlatObject>> objectArrays_;
    std::map<std::wstring, std::vector<std::wstring>> stringArrays_;
    std::vector<FlatObject> items_;
    std::map<std::wstring, FlatObject> objects_;
};

} // namespace mivo
