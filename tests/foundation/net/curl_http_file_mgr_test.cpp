#include "foundation/net/curl_http_file_mgr.h"

#include <gmock/gmock.h>

#include "support/http_server.h"
#include "support/wait.h"

namespace mivo {
namespace {

using test::HttpResponse;
using test::HttpServer;
using testing::ElementsAre;

class DownloadManager : public testing::Test, public CCurlHttpFileMgrInterface2 {
protected:
    DownloadManager() { manager.setListener(this); }

    int onProgress(CCurlHttpFileMgr*, CCurlHttpFile*, std::uint64_t, std::uint64_t) override { return 0; }

    int onRetry(CCurlHttpFileMgr*, CCurlHttpFile*, unsigned attempt) override {
        retries.push_back(attempt);
        return giveUp;
    }

    void onFinish(CCurlHttpFileMgr*, CCurlHttpFile* download, bool result) override {
        results[download->getUserValue()] = result;
        whenFinished();
        ++finished;
    }

    bool WaitForFinished(int count) {
        return test::WaitUntil([&] { return finished == count; });
    }

    test::TempDir folder;
    std::function<void()> whenFinished = [] {};
    bool giveUp = false;
    std::vector<unsigned> retries;
    std::map<int, bool> results;
    std::atomic<int> finished = 0;
    CCurlHttpFileMgr manager;
};

TEST_F(DownloadManager, RunsAllDownloadsAtOnce) {
    HttpServer server({.body = "content", .fault = HttpResponse::Fault::Stall});
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(manager.addDownload(server.Url("/" + std::to_string(i)), folder.Wide(), i));
    }
    EXPECT_FALSE(manager.addDownload(server.Url("/a"), L"/dev/null/folder", 3));
    EXPECT_EQ(manager.getPendingCount(), 3U);
    EXPECT_TRUE(manager.start() && manager.start());
    server.WaitForRequest(9); // Four name queries, then a size query and a stalled transfer for each download.
    server.Continue();
    ASSERT_TRUE(WaitForFinished(3));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(results[i]);
        EXPECT_EQ(test::ReadFile(folder / std::to_string(i)), "content");
    }
}

TEST_F(DownloadManager, RetriesUntilTheCountIsUsedUpOrTheListenerGivesUp) {
    HttpServer server({.status = 503});
    manager.setRetryCount(2).addDownload(server.Url(), L"", 0);
    manager.start();
    ASSERT_TRUE(WaitForFinished(1));
    EXPECT_EQ(server.Requests().size(), 3U);

    giveUp = true;
    manager.addDownload(server.Url(), L"", 1);
    ASSERT_TRUE(WaitForFinished(2));
    EXPECT_EQ(server.Requests().size(), 4U);
    EXPECT_THAT(retries, ElementsAre(0, 1, 0));
    EXPECT_FALSE(results[0] || results[1]);
}

TEST_F(DownloadManager, ARetryResumesWhereTheConnectionWasCut) {
    HttpServer server([](const test::HttpRequest& request) {
        HttpResponse response = ServeContent(request, "0123456789");
        response.fault = HttpResponse::Fault::Cut;
        response.faultAt = 4;
        return response;
    });
    manager.setRetryCount(5).addDownloadTo(server.Url(), folder.Wide(L"file"), 0)->setAppendMode(true);
    manager.start();
    ASSERT_TRUE(WaitForFinished(1));
    EXPECT_TRUE(results[0]);
    EXPECT_THAT(retries, ElementsAre(0, 1));
    EXPECT_EQ(test::ReadFile(folder / "file"), "0123456789");
}

TEST_F(DownloadManager, GivesItsTimeOutToTheDownloads) {
    HttpServer server({.fault = HttpResponse::Fault::Silent});
    const auto download = manager.addDownload(server.Url(), L"", 0);
    manager.setTotalTimeout(100).start();
    ASSERT_TRUE(WaitForFinished(1));
    EXPECT_EQ(download->getLastCode(), CURLE_OPERATION_TIMEDOUT);
}

TEST_F(DownloadManager, ReusesAnObjectOnlyAfterItsTaskAndWithoutItsTarget) {
    HttpServer server({.body = "content"});
    HttpServer silent({.fault = HttpResponse::Fault::Silent});
    const auto first = manager.addDownloadTo(server.Url(), folder.Wide(L"first"), 0);
    first->setAppendMode(true);
    first->setProxy(server.Url());
    whenFinished = [&] {
        if (finished == 0) {
            EXPECT_NE(manager.addDownload(silent.Url(), L"", 1), first);
        }
    };
    manager.start();
    ASSERT_TRUE(WaitForFinished(1));
    ASSERT_TRUE(test::WaitUntil([&] { return manager.addDownload(silent.Url(), L"", 2) == first; }));
    manager.stopAll();
    EXPECT_EQ(first->getLocalPath(), L"");
    EXPECT_FALSE(first->isAppendMode());
    EXPECT_EQ(first->getProxy(), "");
}

TEST_F(DownloadManager, StopAllEndsRunningDownloadsAndDropsPendingOnes) {
    HttpServer server({.body = "content", .fault = HttpResponse::Fault::Stall});
    manager.setRetryCount(5).addDownload(server.Url(), L"", 0);
    manager.start();
    server.WaitForRequest(1);
    manager.stopAll();
    EXPECT_EQ(results, (std::map<int, bool>{{0, false}}));

    manager.addDownload(server.Url(), L"", 1);
    manager.stopAll();
    EXPECT_EQ(manager.getPendingCount() + manager.getActiveCount(), 0U);
    EXPECT_EQ(server.Requests().size(), 2U);
}

} // namespace
} // namespace mivo
