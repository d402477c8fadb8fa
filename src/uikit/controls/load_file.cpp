#include "uikit/controls/load_file.h"

#include "foundation/net/curl_http_base.h"
#include "foundation/text/encoding.h"
#include "platform/messages/messages.h"
#include "uikit/controls/file_url.h"

namespace mivo::SOUI {
namespace {

/// The second way to ask: as a browser would, following redirects, and past any proxy.
class DirectQuery : public CCurlHttpQuery {
public:
    using CCurlHttpQuery::CCurlHttpQuery;

private:
    static constexpr long kMaxRedirects = 10;

    bool curSetOptMore() override {
        return setOption(CURLOPT_USERAGENT, "Microsoft Internet Explorer") && setOption(CURLOPT_NOPROXY, "*") &&
               setOption(CURLOPT_FOLLOWLOCATION, 1L) && setOption(CURLOPT_MAXREDIRS, kMaxRedirects);
    }
};

} // namespace

CLoadFile::CLoadFile(std::wstring url, WindowHandle host, std::shared_ptr<CASyncBitmap> holder, const void* control,
                     LoadLimits limits)
    : url_(std::move(url)), host_(host), holder_(std::move(holder)), control_(control), limits_(limits) {}

bool CLoadFile::Run() {
    for (int attempt = 0; attempt < limits_.attempts && !cancel_.stop_requested(); ++attempt) {
        if (Load() && !cancel_.stop_requested()) {
            holder_->AddState(CASyncBitmap::kLoaded);
            PostMessage(host_, {.id = UM_IMAGE_LOADED, .lParam = reinterpret_cast<std::intptr_t>(control_)});
            return true;
        }
    }
    return false;
}

bool CLoadFile::Cancel() {
    cancel_.request_stop();
    return true;
}

bool CLoadFile::Load() {
    if (IsFileUrl(url_)) {
        return holder_->LoadFromFile(std::wstring(PathOfFileUrl(url_)));
    }
    if (url_.empty()) {
        return false;
    }
    CCurlHttpQuery usual(WideToUtf8(url_), {}, limits_.connectMs, limits_.receiveMs, false);
    DirectQuery direct(WideToUtf8(url_), {}, limits_.connectMs, limits_.sendMs + limits_.receiveMs, false);
    return Fetch(usual) || Fetch(direct);
}

bool CLoadFile::Fetch(CCurlHttpBase& request) {
    request.setStopToken(cancel_.get_token());
    return request.run() && holder_->LoadFromMemory({request.getResponseData(), request.getResponseSize()});
}

} // namespace mivo::SOUI
