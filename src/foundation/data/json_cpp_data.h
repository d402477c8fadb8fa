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

    /// Values by key, in the order of the keys.
    template <typename Value>
    class Keyed {
    public:
        Value& operator[](const std::wstring& key) { return values_[key]; }
        bool Has(const std::wstring& key) const { return values_.contains(key); }
        std::size_t Count() const { return values_.size(); }
        auto begin() const { return values_.begin(); }
        auto end() const { return values_.end(); }

    private:
        std::map<std::wstring, Value> values_;
    };

    virtual ~CJsonCppData() = default;

    void SetString(const std::wstring& key, const std::wstring& text) { strings_[key] = text; }
    void AddStringArrayItem(const std::wstring& key, const std::wstring& text) { stringArrays_[key].push_back(text); }
    void AddObjectArrayItem(const std::wstring& key, const FlatObject& item) { objectArrays_[key].push_back(item); }
    void SetObject(const std::wstring& key, const FlatObject& object) { objects_[key] = object; }
    void AddItem(const FlatObject& item) { items_.push_back(item); }

    const Keyed<std::wstring>& GetStrings() const { return strings_; }
    const Keyed<std::vector<FlatObject>>& GetObjectArrays() const { return objectArrays_; }
    const Keyed<std::vector<std::wstring>>& GetStringArrays() const { return stringArrays_; }
    const Keyed<FlatObject>& GetObjects() const { return objects_; }

    /// Compact JSON without the flat objects that are empty; an empty text when nothing was added. Throws
    /// `Json::LogicError` when members and items were mixed.
    std::wstring ToString() const;

    /// UTF-8, with characters outside ASCII written as they are.
    static std::string ValueToText(const Json::Value& value, bool pretty);
    static std::wstring ValueToWText(const Json::Value& value, bool pretty);

private:
    Keyed<std::wstring> strings_;
    Keyed<std::vector<FlatObject>> objectArrays_;
    Keyed<std::vector<std::wstring>> stringArrays_;
    std::vector<FlatObject> items_;
    Keyed<FlatObject> objects_;
};

} // namespace mivo
