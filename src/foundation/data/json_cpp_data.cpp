#include "foundation/data/json_cpp_data.h"

#include <json/value.h>
#include <json/writer.h>

#include "foundation/text/encoding.h"

namespace mivo {
namespace {

/// Null for an empty object.
template <typename Object>
Json::Value ToValue(const Object& object) {
    Json::Value value;
    for (const auto& [key, text] : object) {
        value[WideToValidUtf8(key)] = WideToValidUtf8(text);
    }
    return value;
}

void AppendObjects(Json::Value& array, const std::vector<CJsonCppData::FlatObject>& objects) {
    for (const auto& object : objects) {
        if (!object.empty()) {
            array.append(ToValue(object));
        }
    }
}

} // namespace

std::wstring CJsonCppData::ToString() const {
    if (strings_.Count() == 0 && objectArrays_.Count() == 0 && stringArrays_.Count() == 0 && items_.empty() &&
        objects_.Count() == 0) {
        return {};
    }
    Json::Value root = ToValue(strings_);
    for (const auto& [key, objects] : objectArrays_) {
        Json::Value& array = root[WideToValidUtf8(key)];
        AppendObjects(array, objects);
        if (array.empty()) {
            array = Json::arrayValue;
        }
    }
    for (const auto& [key, texts] : stringArrays_) {
        for (const std::wstring& text : texts) {
            root[WideToValidUtf8(key)].append(WideToValidUtf8(text));
        }
    }
    AppendObjects(root, items_);
    for (const auto& [key, object] : objects_) {
        if (!object.empty()) {
            root[WideToValidUtf8(key)] = ToValue(object);
        }
    }
    return ValueToWText(root, false);
}

std::string CJsonCppData::ValueToText(const Json::Value& value, bool pretty) {
    Json::StreamWriterBuilder builder;
    builder["emitUTF8"] = true;
    if (!pretty) {
        builder["indentation"] = "";
    }
    return Json::writeString(builder, value);
}

std::wstring CJsonCppData::ValueToWText(const Json::Value& value, bool pretty) {
    return Utf8ToWide(ValueToText(value, pretty));
}

} // namespace mivo
