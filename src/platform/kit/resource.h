#pragma once

#include <span>
#include <string_view>

namespace mivo::SOUI {

/// A file compiled into the program. XML files that share a name are the pieces of one document.
struct Resource {
    std::string_view name; ///< "TYPE:name"
    std::string_view bytes;
};

using ResourceTable = std::span<const Resource>;

struct NamedId {
    std::string_view name;
    int id;
};

} // namespace mivo::SOUI
