#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/service/service_config.h"

namespace mivo {

using PageParameters = std::vector<std::pair<std::wstring, std::wstring>>;

/// The address of a page of one of the services, or an empty text when that has none. The page is given the parameters
/// and "dev" as a JSON object, in this order.
std::wstring BuildPageUrl(ServiceAddress service, const std::wstring& path, PageParameters parameters);

/// The web site's About page, or else the bundled one.
std::wstring BuildAboutPageUrl();

/// The script that hands a page the status of an advertised item.
std::wstring BuildAdStatusScript(std::wstring_view status);

} // namespace mivo
