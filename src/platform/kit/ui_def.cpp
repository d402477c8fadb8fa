/*
 * Holds named UI definitions as copies in a document of their own, so the source XML may go once
 * Init returns. Colours and strings are read from these copies at each lookup, while skins are
 * built once and then shared.
 */
#include "platform/kit/ui_def.h"

#include <set>

#include "platform/kit/diagnostics.h"
#include "platform/kit/skin.h"

namespace mivo::SOUI {

void SNamedElements::Init(pugi::xml_node parent) {
    std::set<std::string_view> seen;
    for (const pugi::xml_node element : parent) {
        const std::string_view name = element.attribute("name").value();
        // `seen` covers this call only: a repeated name within one parent is reported and skipped,
        // but a name from an earlier Init is replaced.
        if (name.empty() || !seen.insert(name).second) {
            ReportProblem({"a ", element.name(), " element has no name of its own: ", name});
            continue;
        }
        elements_[std::string(name)] = store_.append_copy(element);
    }
}

void SNamedElements::RemoveAll() {
    elements_.clear();
    store_.reset();
}

pugi::xml_node SNamedElements::Find(std::string_view name) const {
    const auto found = elements_.find(name);
    return found == elements_.end() ? pugi::xml_node() : found->second;
}

std::optional<std::string_view> SNamedValues::Find(std::string_view name) const {
    const pugi::xml_node element = elements_.Find(name);
    // An element without a "value" attribute gives an empty text, not nullopt.
    return element ? std::optional<std::string_view>(element.attribute("value").value()) : std::nullopt;
}

void SSkinPool::Init(pugi::xml_node parent) {
    definitions_.Init(parent);
    // Skins built from replaced definitions must not be found again.
    built_.clear();
}

SkinPtr SSkinPool::Find(std::string_view name) {
    if (const auto found = built_.find(name); found != built_.end()) {
        return found->second;
    }
    const pugi::xml_node definition = definitions_.Find(name);
    return definition ? built_.emplace(name, std::make_shared<SSkin>(definition)).first->second : nullptr;
}

} // namespace mivo::SOUI
