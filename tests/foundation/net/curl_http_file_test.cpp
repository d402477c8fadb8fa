#include "foundation/net/curl_http_file.h"

#include <gmock/gmock.h>

#include <future>

#include "foundation/text/encoding.h"
#include "support/http_server.h"
#include "support/wait.h"

namespace mivo {
namespace {

using test::HttpRequest;
using test::HttpResponse;
using test::HttpServer;
using testing::StartsWith;
using Fault = HttpResponse::Fault;

/// Gives the size query the first answer and the transfer the second.
HttpServer::Handler InTurn(HttpResponse first, HttpResponse second) {
    return [=, count = std::make_shared<std::atomic<int>>()](const HttpRequest&) {
        return ++*count == 1 ? first : second;
    };
}

struct Progress : CCurlHttpFileInterface {
    int onProgress(CCurlHttpFile*, std::uint64_t downloaded, std::uint64_t total) override {
        last = {downloaded, total};
        return action();
    }
    std::function<int()> action = [] { return 0; };
    std::pair<std::uint64_t, std::uint64_t> last;
};

class Download : public testing::Test {
protected:
    Download() {
        for (int i = 0; content.size() < 200'000; ++i) {
            content += std::to_string(i) + '\0';
        }
        download.setLocalPath(FromPath(target));
        download.setProgressCallback(&progress);
    }

    bool Run(const HttpServer& server) {
        download.setUrl(server.Url());
        return download.run();
    }

    bool TargetIsWhole() const { return test::ReadFile(target) == content; }
    std::wstring Error() const { return download.getErrText(); }

    std::string content;
    test::TempDir folder;
    std::filesystem::path target = folder / "歌 1.bin";
    Progress progress;
    CCurlHttpFile download;
};

TEST_F(Download, ReplacesTheTargetWithoutKeepingACopyInMemory) {
    test::WriteFile(target, content + content);
    ASSERT_TRUE(Run(HttpServer({.body = content}))) << Error();
    EXPECT_TRUE(TargetIsWhole());
    EXPECT_TRUE(download.isSucceeded());
    EXPECT_EQ(download.getResponseSize(), 0U);
    EXPECT_EQ(progress.last, std::pair(content.size(), content.size()));
    EXPECT_GT(download.getSpeed(), 0);
}

TEST_F(Download, GoesToMemoryWithoutAPath) {
    download.setLocalPath(L"");
    ASSERT_TRUE(Run(HttpServer({.body = content})));
    std::string body;
    download.takeResponse(body);
    EXPECT_TRUE(body == content);
}

TEST_F(Download, NeedsNoLength) {
    ASSERT_TRUE(Run(HttpServer({.body = content, .fault = Fault::NoLength}))) << Error();
    EXPECT_TRUE(TargetIsWhole());
    EXPECT_EQ(progress.last.second, 0U);
}

TEST_F(Download, ResumesACutTransferAndThenHasNothingToDo) {
    download.setAppendMode(true);
    EXPECT_FALSE(Run(HttpServer({.body = content, .fault = Fault::Cut, .faultAt = 1000})));
    EXPECT_FALSE(Run(HttpServer({.body = content}))) << "a server that ignores the range";
    EXPECT_EQ(test::ReadFile(target), content.substr(0, 1000));

    HttpServer server([this](const HttpRequest& request) { return ServeContent(request, content); });
    ASSERT_TRUE(Run(server)) << Error();
    EXPECT_EQ(server.Requests().back().headers["range"], "bytes=1000-");
    EXPECT_TRUE(TargetIsWhole());

    EXPECT_TRUE(Run(server));
    EXPECT_FALSE(download.isSucceeded());
    EXPECT_EQ(server.Requests().size(), 3U);
}

TEST_F(Download, LeavesTheTargetAloneUnlessTheFileComes) {
    const HttpResponse good{.body = "12345"};
    const struct {
        HttpResponse size, transfer;
        const wchar_t* error;
    } cases[] = {
        {{.status = 404, .body = "12345"}, good, L"remote file size can't get,http://"},
        {{.status = 302, .body = "12345"}, good, L"remote file size can't get,http://"},
        {good, {.status = 500, .body = "12345"}, L"HTTP response code said error"},
        {good, {.body = "12345", .fault = Fault::Cut}, L"Transferred a partial file"},
        {good, {.body = ""}, L"file download not finish,CCurlHttpFile::downloadChkFinish"},
        {{.headers = {"Content-Length: 4000000000000000000"}}, good, L"disk not enough space,"},
    };
    test::WriteFile(target, "old");
    for (const auto& [size, transfer, error] : cases) {
        EXPECT_FALSE(Run(HttpServer(InTurn(size, transfer))));
        EXPECT_THAT(Error(), StartsWith(error));
        EXPECT_EQ(test::ReadFile(target), "old") << error;
    }
}

TEST_F(Download, FailsWhenTheServerLiedAboutTheLength) {
    for (const char* body : {"123", "1234567"}) {
        EXPECT_FALSE(Run(HttpServer(InTurn({.body = "12345"}, {.body = body}))));
        EXPECT_THAT(Error(), StartsWith(L"file download not finish,"));
    }
}

TEST_F(Download, ReportsATargetThatCannotBeWritten) {
    HttpServer server({.body = content});
    download.setLocalPath(folder.Wide(L"missing/file"));
    EXPECT_FALSE(Run(server));
    EXPECT_THAT(Error(), StartsWith(L"file can't open," + folder.Wide(L"missing/file,CCurlHttpFile::localFileInit")));
    download.setLocalPath(L"/dev/full");
    EXPECT_FALSE(Run(HttpServer({.body = content, .fault = Fault::NoLength})));
    EXPECT_THAT(Error(), StartsWith(L"file down size is not match,CCurlHttpFile::onWrite\r\n"));
}

TEST_F(Download, SizeQueryUsesTheProxyTheCaFileAndTheTimeOut) {
    HttpServer secure({.body = content}, HttpServer::Scheme::Https);
    EXPECT_FALSE(Run(secure));
    EXPECT_EQ(download.getLastCode(), CURLE_PEER_FAILED_VERIFICATION);
    download.setCaPath(secure.CertificatePath());
    ASSERT_TRUE(Run(secure)) << Error();

    HttpServer proxy({.body = content});
    download.setProxy(proxy.Url());
    download.setUrl("http://files.invalid/a");
    ASSERT_TRUE(download.run()) << Error();
    EXPECT_EQ(proxy.Requests().size(), 2U);

    download.setProxy("");
    download.setTotalTimeout(100);
    EXPECT_FALSE(Run(HttpServer({.fault = Fault::Silent})));
    EXPECT_EQ(download.getLastCode(), CURLE_OPERATION_TIMEDOUT);
}

TEST_F(Download, ReceivesNothingWhilePaused) {
    HttpServer server({.body = content, .fault = Fault::Stall, .faultAt = 1000});
    std::optional<std::chrono::steady_clock::time_point> pausedAt;
    std::uint64_t atResume = 0;
    progress.action = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (!pausedAt && download.getDownloaded() == 1000) {
            EXPECT_TRUE(download.pause());
            server.Continue();
            pausedAt = now;
        } else if (pausedAt && atResume == 0 && now - *pausedAt > std::chrono::milliseconds(200)) {
            atResume = download.getDownloaded();
            EXPECT_TRUE(download.resume());
        }
        return 0;
    };
    EXPECT_FALSE(download.pause());
    ASSERT_TRUE(Run(server)) << Error();
    EXPECT_EQ(atResume, 1000U);
    EXPECT_TRUE(TargetIsWhole());
}

TEST_F(Download, RunsAgainAfterBeingEndedWhilePaused) {
    HttpServer server({.body = content});
    progress.action = [&] { return download.getDownloaded() > 0 && download.pause(); };
    EXPECT_FALSE(Run(server));
    progress.action = [] { return 0; };
    EXPECT_TRUE(Run(server));
    EXPECT_TRUE(TargetIsWhole());
}

TEST_F(Download, StopsFromAnotherThreadDuringTheSizeQueryAndTheTransfer) {
    for (const auto& [fault, requests] : {std::pair(Fault::Silent, 1U), std::pair(Fault::Stall, 2U)}) {
        HttpServer server({.body = content, .fault = fault, .faultAt = 1000});
        auto result = std::async(std::launch::async, [&] { return Run(server); });
        server.WaitForRequest(requests - 1);
        EXPECT_TRUE(download.isBusy());
        download.setStop(true);
        EXPECT_FALSE(result.get());
        EXPECT_EQ(Error(), L"Operation was aborted by an application callback");
    }
}

TEST_F(Download, AnExceptionInTheCallbackFailsTheRun) {
    progress.action = []() -> int { throw std::runtime_error("thrown"); };
    EXPECT_FALSE(Run(HttpServer({.body = content})));
    EXPECT_THAT(Error(), StartsWith(L"thrown\r\n"));
    EXPECT_FALSE(download.isBusy());
}

TEST_F(Download, TheServersFileNameCannotLeaveTheFolder) {
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"Content-Disposition: attachment; filename=\"report.pdf\";", L"report.pdf"},
        {"content-disposition: attachment; filename=\"我 的.pdf\"", L"我 的.pdf"},
        {"Content-Disposition: attachment; filename=../../.profile; size=1", L".profile"},
        {"Content-Disposition: attachment; filename=/etc/passwd", L"passwd"},
        {"Content-Disposition: attachment; filename=..\\..\\a.exe", L"a.exe"},
        {"Content-Disposition: attachment; filename=..", L"from url.zip"},
        {"X-Other: filename=no", L"from url.zip"},
    };
    for (const auto& [header, name] : cases) {
        HttpServer server({.body = "1", .headers = {header}});
        ASSERT_TRUE(download.setLocalPathFromUrl(server.Url("/x/from%20url.zip?k=a/b"), folder.Wide(L"new/sub")));
        EXPECT_EQ(download.getLocalPath(), folder.Wide(L"new/sub/") + name);
    }
    EXPECT_TRUE(is_directory(folder / "new/sub"));
}

TEST_F(Download, QueriesWorkWithoutAnObject) {
    HttpServer server({.body = content});
    std::wstring name;
    EXPECT_EQ(CCurlHttpFile::queryRemoteSize(server.Url()), content.size());
    EXPECT_EQ(CCurlHttpFile::queryRemoteSize(""), 0U);
    EXPECT_FALSE(CCurlHttpFile::queryRemoteFileName(server.Url("/a/.."), name));
    EXPECT_EQ(CCurlHttpFile::buildLocalPath(server.Url("/a"), L""), FromPath(std::filesystem::current_path() / "a"));
}

} // namespace
} // namespace mivo
