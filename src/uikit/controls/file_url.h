#pragma once

#include "foundation/text/strings.h"

namespace mivo {

inline constexpr std::wstring_view kFileUrlStart = L"file:///";

inline bool IsFileUrl(std::wstring_view url) {
    return EqualsNoCase(url.substr(0, kFileUrlStart.size()), kFileUrlStart);
}

/// The path after "file://", as it stands: the third slash is the root folder.
inline std::wstring_view PathOfFileUrl(std::wstring_view url) {
    return url.substr(kFileUrlStart.size() - 1);
}

} // namespace mivo
