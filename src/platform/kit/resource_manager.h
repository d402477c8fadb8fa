#pragma once

#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "platform/kit/resource.h"

namespace mivo::SOUI {

/// Finds resources by "TYPE:name", without regard to case. What is missing or malformed is reported.
class SResProviderMgr {
public:
    /// The table must outlive the manager. Later tables hide earlier ones; adding one again changes nothing.
    void AddResProvider(ResourceTable table);

    std::optional<std::string_view> LoadBytes(std::string_view name) const;

    /// An empty document on failure. The pieces of a document are joined under the root of the first.
    pugi::xml_document LoadXml(std::string_view name) const;

private:
    std::vector<std::string_view> FindPieces(std::string_view name) const;

    std::vector<ResourceTable> tables_;
};

/// Parses UTF-8 XML; an empty document, and a report that names `origin`, if it is malformed.
pugi::xml_document ParseXml(std::string_view xml, std::string_view origin);

/// The first child element of that name, whatever its case.
pugi::xml_node FindXmlChild(pugi::xml_node parent, std::string_view name);

} // namespace mivo::SOUI
