#include "foundation/net/curl_http_base.h"

#include <gtest/gtest.h>

#include "support/http_server.h"

namespace mivo {
namespace {

using test::HttpServer;
using Fault = test::HttpResponse::Fault;

std::string Body(const CCurlHttpBase& request) {
    return {request.getResponseData(), request.getResponseSize()};
}

TEST(HttpQuery, EachRunGivesItsOwnAnswerWhateverTheStatus) {
    HttpServer server([](const test::HttpRequest& request) {
        return test::HttpResponse{.status = request.target == "/gone" ? 404 : 200, .body = request.target + '\0'};
    });
    CCurlHttpQuery query(server.Url("/a 你"), "", 0, 0, false);
    ASSERT_TRUE(query.run());
    EXPECT_EQ(Body(query), std::string("/a%20%E4%BD%A0") + '\0');
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].headers["cache-control"], "no-cache");

    query.setAltUrl(server.Url("/gone"));
    ASSERT_TRUE(query.run());
    EXPECT_EQ(query.getStatus(), 404);
    EXPECT_EQ(Body(query), std::string("/gone") + '\0');
    EXPECT_FALSE(query.isBusy());

    query.getAltUrl().clear();
    query.getUrl() += "?b";
    ASSERT_TRUE(query.run());
    EXPECT_EQ(Body(query), std::string("/a%20%E4%BD%A0?b") + '\0');
}

/// Counts what libcurl reports of its traffic.
class TracedQuery : public CCurlHttpQuery {
public:
    using CCurlHttpQuery::CCurlHttpQuery;
    int records = 0;

protected:
    int onDebug(CURL* handle, curl_infotype type, char* data, std::size_t size) override {
        ++records;
        return CCurlHttpQuery::onDebug(handle, type, data, size);
    }
};

TEST(HttpQuery, TracesOnlyWhenVerboseAndSendsAddedHeaders) {
    HttpServer server;
    TracedQuery query(server.Url(), "", 0, 0, false);
    ASSERT_TRUE(query.run());
    EXPECT_EQ(query.records, 0);
    query.setVerbose(true);
    ASSERT_TRUE(query.addHeader("X-Mivo: 1") && query.run());
    EXPECT_GT(query.records, 0);
    EXPECT_EQ(server.Requests()[1].headers["x-mivo"], "1");
    EXPECT_EQ(server.Requests()[1].headers["connection"], "keep-alive");
}

TEST(HttpPost, SendsItsFormAlsoWhenEmpty) {
    HttpServer server;
    CCurlHttpPost post(server.Url(), "", 0, 0, false);
    ASSERT_TRUE(post.run());
    post.setPostData("a=1&b=x%26y");
    ASSERT_TRUE(post.run());
    EXPECT_EQ(server.Requests()[0].method, "POST");
    EXPECT_EQ(server.Requests()[0].body, "");
    EXPECT_EQ(server.Requests()[1].Fields(), (std::map<std::string, std::string>{{"a", "1"}, {"b", "x&y"}}));
}

TEST(HttpQuery, ACutAnswerFailsAndKeepsWhatArrived) {
    HttpServer server({.body = "0123456789", .fault = Fault::Cut, .faultAt = 4});
    CCurlHttpQuery query(server.Url(), "", 0, 0, false);
    for (int run = 0; run < 2; ++run) {
        EXPECT_FALSE(query.run());
        EXPECT_EQ(query.getLastCode(), CURLE_PARTIAL_FILE);
        EXPECT_STREQ(query.getErrText(), L"Transferred a partial file");
        EXPECT_EQ(Body(query), "0123");
    }
    EXPECT_EQ(server.Requests().size(), 2U);
}

TEST(HttpQuery, ASilentServerRunsIntoEitherTimeOut) {
    HttpServer server({.fault = Fault::Silent});
    CCurlHttpQuery total(server.Url(), "", 0, 100, false);
    EXPECT_FALSE(total.run());
    EXPECT_EQ(total.getLastCode(), CURLE_OPERATION_TIMEDOUT);

    // The plain server never answers the TLS greeting, which is part of connecting.
    CCurlHttpQuery connect(server.Url().replace(0, 4, "https"), "", 100, 0, false);
    EXPECT_FALSE(connect.run());
    EXPECT_EQ(connect.getLastCode(), CURLE_OPERATION_TIMEDOUT);
}

TEST(HttpQuery, AcceptsACertificateOnlyFromATrustedIssuerForTheRightHost) {
    HttpServer server({.body = "secret"}, HttpServer::Scheme::Https);
    CCurlHttpQuery query(server.Url(), server.CertificatePath(), 0, 0, false);
    ASSERT_TRUE(query.run()) << query.getErrText();
    EXPECT_EQ(Body(query), "secret");

    query.setAltUrl(server.Url().replace(server.Url().find("127.0.0.1"), 9, "localhost"));
    EXPECT_FALSE(query.run());
    EXPECT_EQ(query.getLastCode(), CURLE_PEER_FAILED_VERIFICATION);

    query.setAltUrl("");
    query.setCaPath("");
    EXPECT_FALSE(query.run());
    EXPECT_EQ(query.getLastCode(), CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_EQ(server.Requests().size(), 1U);
}

} // namespace
} // namespace mivo
