#pragma once

#include <string>

#include "platform/messages/message.h"

namespace mivo {

/// Shows a text, as it is given, until the user has confirmed it.
void ShowNotice(const std::wstring& text, WindowHandle owner);

/// Opens a web address in the browser, or `defaultAddress` in place of an empty one. With neither, it says so.
bool OpenPageOrDefault(WindowHandle owner, const std::wstring& address, const std::wstring& defaultAddress);

/// A page of the configured web site; empty when there is no site.
std::wstring GetSitePageUrl(const std::wstring& path);

} // namespace mivo
