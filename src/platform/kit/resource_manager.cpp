/*
 * Looks up resources in a list of tables and builds XML documents from them. Both loading methods
 * go through FindPieces, which reports a missing name, while ParseXml reports malformed text. The
 * bytes handed out are views into the tables, not copies.
 */
#include "platform/kit/resource_manager.h"

#include <algorithm>

#include "platform/kit/diagnostics.h"
#include "platform/kit/text.h"

namespace mivo::SOUI {

void SResProviderMgr::AddResProvider(ResourceTable table) {
    // Tables count as the same when they start at the same address; their contents aren't
    // compared.
    if (std::ranges::find(tables_, table.data(), &ResourceTable::data) == tables_.end()) {
        tables_.insert(tables_.begin(), table);
    }
}

std::vector<std::string_view> SResProviderMgr::FindPieces(std::string_view name) const {
    const std::string wanted = FoldCase(name);
    std::vector<std::string_view> pieces;
    for (const ResourceTable table : tables_) {
        for (const Resource& resource : table) {
            if (resource.name.size() == wanted.size() && FoldCase(resource.name) == wanted) {
                pieces.push_back(resource.bytes);
            }
        }
        // The first table with a match ends the search, so a document is never joined from the
        // pieces of two tables.
        if (!pieces.empty()) {
            return pieces;
        }
    }
    ReportProblem({"missing resource ", name});
    return pieces;
}

std::optional<std::string_view> SResProviderMgr::LoadBytes(std::string_view name) const {
    const auto pieces = FindPieces(name);
    return pieces.empty() ? std::nullopt : std::optional(pieces.front());
}

pugi::xml_document SResProviderMgr::LoadXml(std::string_view name) const {
    pugi::xml_document whole;
    for (const std::string_view bytes : FindPieces(name)) {
        pugi::xml_document piece = ParseXml(bytes, name);
        // A malformed piece comes back without a root. If it is the first, the next piece takes
        // its place; if it comes later, it adds nothing and the others are still joined.
        if (!whole.document_element()) {
            whole = std::move(piece);
            continue;
        }
        // Just the children move over; the root of a later piece is dropped along with its
        // attributes.
        for (const pugi::xml_node child : piece.document_element()) {
            whole.document_element().append_copy(child);
        }
    }
    return whole;
}

pugi::xml_document ParseXml(std::string_view xml, std::string_view origin) {
    pugi::xml_document document;
    const auto result = document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        ReportProblem(
            {"malformed XML in ", origin, " at byte ", std::to_string(result.offset), ": ", result.description()});
        // pugixml keeps what it read before the error; without the reset, callers would get half a
        // document.
        document.reset();
    }
    return document;
}

pugi::xml_node FindXmlChild(pugi::xml_node parent, std::string_view name) {
    return parent.find_child(
        [wanted = FoldCase(name)](pugi::xml_node node) { return FoldCase(node.name()) == wanted; });
}

} // namespace mivo::SOUI
