#pragma once

#include <json/reader.h>

#include <map>
#include <memory>
#include <string>

namespace mivo {

/// Reads the JSON answers of servers. All texts are UTF-8.
class CJsonCppReader {
public:
    CJsonCppReader();
    virtual ~CJsonCppReader() = default;

    virtual bool init() { return true; }
    virtual bool release();
    virtual void onCreated() {}

    /// Null after release().
    Json::CharReader* getReader() const { return reader_.get(); }

    /// Throws `std::runtime_error` with a readable text unless the value is an object with that member.
    static void CheckMember(const Json::Value& value, const std::string& key);

    /// False for an array, an object, or an integer outside 0 to 2^32 - 1; `text` then names the reason.
    static bool ValueToText(const Json::Value& value, std::string& text);

    /// Adds the members as texts, stopping with false at the first that has none. Throws `Json::Exception` when the
    /// document is neither an object nor null.
    static bool ParseFlatObject(const std::string& json, std::map<std::string, std::string>& members);

private:
    std::unique_ptr<Json::CharReader> reader_;
};

} // namespace mivo
