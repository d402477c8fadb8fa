#pragma once

#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>

#include "platform/kit/values.h"

namespace mivo::SOUI {

/// Copies of XML elements, by their "name" attribute. A later element hides an earlier one of the same name.
class SNamedElements {
public:
    /// Takes the child elements of `parent`.
    void Init(pugi::xml_node parent);
    void RemoveAll();
    bool IsEmpty() const { return elements_.empty(); }
    pugi::xml_node Find(std::string_view name) const;

private:
    pugi::xml_document store_;
    std::map<std::string, pugi::xml_node, std::less<>> elements_;
};

/// Style classes: `class` elements, whose other attributes are applied to the windows that name them.
using SStylePool = SNamedElements;

/// Named colours or strings: elements with a "value" attribute.
class SNamedValues {
public:
    void Init(pugi::xml_node parent) { elements_.Init(parent); }
    std::optional<std::string_view> Find(std::string_view name) const;

private:
    SNamedElements elements_;
};

/// Builds a skin on first use, so that it may name colours that are loaded after it.
class SSkinPool {
public:
    void Init(pugi::xml_node parent);
    SkinPtr Find(std::string_view name);

private:
    SNamedElements definitions_;
    std::map<std::string, SkinPtr, std::less<>> built_;
};

/// Everything that layouts refer to by name.
struct SUiDef {
    SSkinPool skins;
    SStylePool styles;
    SNamedValues colors;
    SNamedValues strings;
};

} // namespace mivo::SOUI
