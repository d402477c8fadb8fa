#pragma once

#include "foundation/tasks/task_thread_pool.h"
#include "platform/kit/image_wnd.h"
#include "uikit/controls/load_file.h"

namespace mivo::SOUI {

/// "imgex": an image that shows the picture at "url" over its skin, once that has been fetched. Make it one of its
/// host's notify windows, so that it gets UM_IMAGE_LOADED.
///
/// "url_toconn", "url_tosend", "url_torecv" (ms) and "url_retries" limit the fetch, and with "url_changeLoad" the same
/// address isn't fetched again. "shape" ("none", "circle") cuts the picture, and with "wndShapeChange" the whole
/// control. "tile": 0 stretches the picture, 1 keeps its size, 2 repeats it. "filter": "none", "low", "medium" or
/// "high". "keepSkinRatio" shrinks the skin without distorting it.
class SImageWndEx : public SImageWnd {
public:
    SImageWndEx();

    void SetUrl(std::wstring url);
    Handled ProcessMessage(const Message& message) override;

protected:
    bool OnCreate() override;
    void OnPaint(QPainter& painter) override;

private:
    enum class Filter { kNone, kLow, kMedium, kHigh };

    void StartLoad();
    void PaintSkinInRatio(QPainter& painter) const;
    void PaintPicture(QPainter& painter, const SBitmap& picture) const;

    std::wstring url_;
    std::shared_ptr<CASyncBitmap> holder_ = std::make_shared<CASyncBitmap>();
    ImageShape shape_ = ImageShape::kNone;
    bool loadOnlyOnChange_ = false;
    LoadLimits limits_;
    bool keepSkinRatio_ = false;
    bool clipToShape_ = false;
    Filter filter_ = Filter::kNone;
    int tile_ = 0;
    bool created_ = false;
    CTaskThreadPool pool_{1, "image download"};
};

} // namespace mivo::SOUI
