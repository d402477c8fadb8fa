#include "foundation/net/remote_file.h"

#include "foundation/net/curl_http_base.h"
#include "foundation/net/url_encoding.h"
#include "foundation/text/encoding.h"
#include "foundation/text/reg_ex.h"

namespace mivo {
namespace {

class HeaderQuery final : public CCurlHttpBase {
public:
    HeaderQuery(const std::string& url, const CCurlHttpBase& settings, const std::atomic<bool>& stop)
        : CCurlHttpBase(url, settings.getCaPath(), settings.getConnectTimeout(), settings.getTotalTimeout(),
                        settings.isVerbose()),
          stop_(stop) {
        setProxy(settings.getProxy());
    }

    std::optional<std::uint64_t> Length() const {
        curl_off_t length = -1;
        curl_easy_getinfo(handle(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        return length < 0 ? std::nullopt : std::optional<std::uint64_t>(length);
    }

    std::string Header(const char* name) const {
        curl_header* header = nullptr;
        return curl_easy_header(handle(), name, 0, CURLH_HEADER, -1, &header) == CURLHE_OK ? header->value : "";
    }

private:
    static int OnProgress(void* query, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<HeaderQuery*>(query)->stop_;
    }

    bool curSetOptMore() override {
        return setOption(CURLOPT_CUSTOMREQUEST, "GET") && setOption(CURLOPT_NOBODY, 1L) &&
               setOption(CURLOPT_XFERINFOFUNCTION, OnProgress) && setOption(CURLOPT_XFERINFODATA, this) &&
               setOption(CURLOPT_NOPROGRESS, 0L);
    }

    bool checkResult(CURLcode) override { return IsSuccessStatus(getStatus()) || fail(CURLE_HTTP_RETURNED_ERROR); }

    const std::atomic<bool>& stop_;
};

/// The last element of a path from outside, or nothing when that is not a name that stays inside a folder.
std::wstring PlainName(const std::string& path) {
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    return name == "." || name == ".." || name.find('\0') != name.npos ? L"" : Utf8ToWide(name);
}

std::wstring NameFromDisposition(const std::string& disposition) {
    std::vector<std::string> match;
    const bool found = CRegEx<std::string>().fetch(match, R"re((?i)filename=(?:"([^"]*)"|([^\s;"]+)))re", disposition);
    return found ? PlainName(match[1] + match[2]) : L"";
}

std::wstring NameFromUrl(const std::string& url) {
    return PlainName(UrlDecodeToUtf8(url.substr(0, url.find('?'))));
}

} // namespace

RemoteFile QueryRemoteFile(const std::string& url, const CCurlHttpBase& settings, const std::atomic<bool>& stop) {
    RemoteFile file;
    HeaderQuery query(url, settings, stop);
    if (query.run()) {
        file.size = query.Length();
        file.name = NameFromDisposition(query.Header("Content-Disposition"));
    } else {
        file.curlCode = query.getLastCode() != CURLE_OK ? query.getLastCode() : CURLE_FAILED_INIT;
    }
    if (file.name.empty()) {
        file.name = NameFromUrl(url);
    }
    return file;
}

} // namespace mivo
