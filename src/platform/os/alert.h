#pragma once

#include <functional>
#include <string>

namespace mivo::os {

using AlertHandler = std::function<void(const std::wstring& caption, const std::wstring& text)>;

/// Lets code that links no GUI library tell the user of an error. Until a handler is set, it goes to standard error.
void ShowAlert(const std::wstring& caption, const std::wstring& text);

/// The handler is called on the thread that raises the alert. An empty one brings standard error back.
void SetAlertHandler(AlertHandler handler);

} // namespace mivo::os
