#include "foundation/data/json_cpp_reader.h"

#include <stdexcept>

#include "foundation/text/format.h"

namespace mivo {

CJsonCppReader::CJsonCppReader() : reader_(Json::CharReaderBuilder().newCharReader()) {
    CJsonCppReader::onCreated();
}

bool CJsonCppReader::release() {
    reader_.reset();
    return true;
}

void CJsonCppReader::CheckMember(const Json::Value& value, const std::string& key) {
    if (!value.isObject()) {
        throw std::runtime_error("Error:json 不是对象");
    }
    if (!value.isMember(key)) {
        throw std::runtime_error("Error:json对象key不存在\r\n" + key);
    }
}

bool CJsonCppReader::ValueToText(const Json::Value& value, std::string& text) {
    switch (value.type()) {
    case Json::nullValue:
        text = "null";
        return true;
    case Json::intValue:
    case Json::uintValue:
        text = value.isUInt() ? std::to_string(value.asUInt()) : "jcr_value_exception";
        return value.isUInt();
    case Json::realValue:
        text = FormatString("%g", value.asDouble());
        return true;
    case Json::stringValue:
        text = value.asString();
        return true;
    case Json::booleanValue:
        text = value.asBool() ? "1" : "0";
        return true;
    case Json::arrayValue:
        text = "jcr_value_array";
        return false;
    case Json::objectValue:
        text = "jcr_value_object";
        return false;
    }
    text = "jcr_value_unknown";
    return false;
}

bool CJsonCppReader::ParseFlatObject(const std::string& json, std::map<std::string, std::string>& members) {
    Json::Value root;
    if (!CJsonCppReader().getReader()->parse(json.data(), json.data() + json.size(), &root, nullptr)) {
        return false;
    }
    for (const std::string& name : root.getMemberNames()) {
        std::string text;
        if (!ValueToText(root[name], text)) {
            return false;
        }
        members[name] = std::move(text);
    }
    return true;
}

} // namespace mivo
