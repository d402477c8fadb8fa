#include "foundation/data/json_document.h"

#include <json/value.h>

#include "foundation/data/json_cpp_data.h"
#include "foundation/text/encoding.h"

namespace mivo {
CqJsonCpp& CqJsonCpp::SetString(const std::wstring& key, std::wstring value) {
    strings_[key] = std::move(value);
    return *this;
}

CqJsonCpp& CqJsonCpp::SetStrings(const std::map<std::wstring, std::wstring>& values) {
    for (const auto& [key, value] : values) {
        SetString(key, value);
    }
    return *this;
}

CqJsonCpp& CqJsonCpp::SetStringArray(const std::wstring& key, std::vector<std::wstring> values) {
    stringArrays_[key] = std::move(values);
    return *this;
}

CqJsonCpp& CqJsonCpp::AddStringArrayItem(const std::wstring& key, std::wstring value) {
    stringArrays_[key].push_back(std::move(value));
    return *this;
}

CqJsonCpp& CqJsonCpp::SetObject(const std::wstring& key, CqJsonCpp object) {
    objects_[key] = std::move(object);
    return *this;
}

CqJsonCpp& CqJsonCpp::SetObjectArray(const std::wstring& key, std::vector<CqJsonCpp> objects) {
    objectArrays_[key] = std::move(objects);
    return *this;
}

std::string CqJsonCpp::ToString() {
    return CJsonCppData::ValueToText(BuildValue(), false);
}

std::wstring CqJsonCpp::ToWString() {
    return Utf8ToWide(ToString());
}

Json::Value CqJsonCpp::BuildValue() const {
    Json::Value value;
    for (const auto& [key, text] : strings_) {
        value[WideToValidUtf8(key)] = WideToValidUtf8(text);
    }
    for (const auto& [key, texts] : stringArrays_) {
        for (const std::wstring& text : texts) {
            value[WideToValidUtf8(key)].append(WideToValidUtf8(text));
        }
    }
    for (const auto& [key, object] : objects_) {
        value[WideToValidUtf8(key)] = object.BuildValue();
    }
    for (const auto& [key, objects] : objectArrays_) {
        for (const CqJsonCpp& object : objects) {
            value[WideToValidUtf8(key)].append(object.BuildValue());
        }
    }
    return value;
}

} // namespace mivo
