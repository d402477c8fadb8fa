#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mivo::os {

/// A message for the user from code that links no GUI library.
struct Alert {
    std::wstring caption;
    std::wstring text;
    /// The number of the window handle that it belongs to; 0 for none.
    std::uint64_t owner = 0;
    /// Besides the OK button.
    bool cancelButton = false;
};

using AlertHandler = std::function<void(const Alert& alert)>;

/// Until a handler is set, an alert goes to standard error, and the first few are also kept for the first handler.
void ShowAlert(const Alert& alert);
void ShowAlert(const std::wstring& caption, const std::wstring& text);

/// The handler is called on the thread that raises the alert; the kept ones on this thread, now. An empty one brings
/// standard error back.
void SetAlertHandler(AlertHandler handler);

} // namespace mivo::os
