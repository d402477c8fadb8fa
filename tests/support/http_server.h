#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/file_descriptor.h"
#include "support/temp_dir.h"

struct ssl_ctx_st;

namespace mivo::test {

struct HttpRequest {
    std::string method;
    std::string target;                         ///< Path and query, as sent.
    std::map<std::string, std::string> headers; ///< By their names in lower case.
    std::string body;

    std::string Path() const { return target.substr(0, target.find('?')); }

    /// The decoded fields of the query, and of the body read as a form.
    std::map<std::string, std::string> Fields() const;
};

struct HttpResponse {
    enum class Fault {
        None,
        Silent,   ///< Sends nothing and keeps the connection open.
        Cut,      ///< Hangs up after `faultAt` bytes of the body.
        Stall,    ///< Goes quiet after `faultAt` bytes of the body, until HttpServer::Continue().
        NoLength, ///< States no length.
    };

    int status = 200;
    std::string body;
    /// Whole lines without their end. A Content-Length among them replaces the true one.
    std::vector<std::string> headers;
    Fault fault = Fault::None;
    std::size_t faultAt = 0;
};

/// The whole content, or the rest of it when the request names a range.
HttpResponse ServeContent(const HttpRequest& request, const std::string& content);

/// A real HTTP server on a free loopback port. It answers one request a connection, each on a thread of its own, so
/// the handler must be thread-safe. Destroying it drops every connection.
class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    enum class Scheme { Http, Https };

    explicit HttpServer(Handler handler, Scheme scheme = Scheme::Http);

    /// Gives every request the same answer.
    explicit HttpServer(const HttpResponse& response = {}, Scheme scheme = Scheme::Http);
    ~HttpServer();

    /// Such as "http://127.0.0.1:40123/path".
    std::string Url(const std::string& path = "/") const;

    /// With Https, the server's self-signed certificate.
    std::string CertificatePath() const { return folder_ / "certificate.pem"; }

    /// Every request so far, oldest first.
    std::vector<HttpRequest> Requests() const;

    /// Throws when that request doesn't come.
    HttpRequest WaitForRequest(std::size_t index) const;

    /// Lets the stalled answers go on, and later ones through.
    void Continue();

private:
    class Connection;

    void StartTls();
    void AcceptConnections();
    void Serve(int socket);
    void Send(Connection& connection, const HttpResponse& response);
    void WaitFor(const bool& flag);

    Handler handler_;
    TempDir folder_;
    std::shared_ptr<ssl_ctx_st> tls_;
    os::FileDescriptor listener_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<HttpRequest> requests_;
    bool continued_ = false;
    bool closing_ = false;

    // These two belong to the accepting thread while it runs.
    std::vector<os::FileDescriptor> sockets_;
    std::vector<std::jthread> workers_;
    std::jthread acceptor_;
};

} // namespace mivo::test
