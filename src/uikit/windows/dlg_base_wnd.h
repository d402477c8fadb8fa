#pragma once

#include "uikit/windows/host_services.h"

namespace mivo::SOUI {

/// The base of every top-level window that isn't modal. It also runs the tasks that other threads queue for the UI
/// thread, once it is the dispatcher's window.
class SDlgBaseWnd : public SHostServices<SHostWnd> {
public:
    explicit SDlgBaseWnd(std::string_view layout) : SHostServices(layout) {}

protected:
    Handled ProcessMessage(const Message& message) override;

private:
    Handled OnMainThreadTask(const Message& message);
};

} // namespace mivo::SOUI
