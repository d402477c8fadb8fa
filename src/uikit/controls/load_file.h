#pragma once

#include <memory>
#include <stop_token>

#include "foundation/tasks/task.h"
#include "platform/messages/message.h"
#include "uikit/controls/async_bitmap.h"

namespace mivo {

class CCurlHttpBase;

/// Posted to the host of a control whose picture has arrived. lParam is the control's address.
inline constexpr MessageId UM_IMAGE_LOADED = WM_USER + 10001;

namespace SOUI {

struct LoadLimits {
    int connectMs = 30000;
    int sendMs = 30000;
    int receiveMs = 30000;
    int attempts = 3;
};

/// Fetches a picture from a web address or a "file:///" address into a holder.
class CLoadFile : public ITask {
public:
    CLoadFile(std::wstring url, WindowHandle host, std::shared_ptr<CASyncBitmap> holder, const void* control,
              LoadLimits limits);

    bool Run() override;
    bool Cancel() override;

private:
    bool Load();
    bool Fetch(CCurlHttpBase& request);

    std::wstring url_;
    WindowHandle host_;
    std::shared_ptr<CASyncBitmap> holder_;
    const void* control_;
    LoadLimits limits_;
    std::stop_source cancel_;
};

} // namespace SOUI
} // namespace mivo
