#pragma once

#include <string>

namespace mivo {

/// The payload of a WM_COPYDATA that asks a part of the main window to run a script in its page.
struct CopyDataCommand {
    static constexpr int kRunInDialog = 20000;
    static constexpr int kRunInAdView = 20002;

    int code = -1;
    std::wstring script;
};

} // namespace mivo
