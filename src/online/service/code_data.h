/*
 * Builds the JSON text of a usage event: some setters fill top-level members, while extra data
 * gathers in a separate object that goes in under "ext_data".
 */
#pragma once

#include "foundation/data/json_document.h"

namespace mivo {

/// One usage event. Every value is a text.
class CCodeData : public CqJsonCpp {
public:
    void SetWindow(std::wstring value) { SetString(L"window", std::move(value)); }
    void SetButton(std::wstring value) { SetString(L"button", std::move(value)); }
    void SetType(std::wstring value) { SetString(L"type", std::move(value)); }
    void AddExtData(const std::wstring& key, std::wstring value) { extData_.SetString(key, std::move(value)); }
    void AddExtData(const std::map<std::wstring, std::wstring>& values) { extData_.SetStrings(values); }
    void AddExtDataObject(const std::wstring& key, CqJsonCpp object) { extData_.SetObject(key, std::move(object)); }

    // Extra data joins the event only here, so whatever is added later needs another call.
    std::string ToString() override {
        SetObject(L"ext_data", extData_);
        return CqJsonCpp::ToString();
    }

private:
    CqJsonCpp extData_;
};

} // namespace mivo
