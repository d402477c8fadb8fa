/*
 * Answers HTTP requests on loopback and can withhold, stall or break off an answer on purpose. The
 * accepting thread gives each socket a worker, which reads one request through Connection, records
 * it and sends what handler_ returns. Held answers wait on changed_ for continued_ or closing_;
 * mutex_ guards both flags and requests_.
 */
#include "support/http_server.h"

#include <netinet/in.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <sstream>

#include "support/process.h"
#include "support/wait.h"

namespace mivo::test {
namespace {

// Pluses turn into blanks first, so that an encoded one, %2B, stays a plus. The search goes on
// behind each decoded character, so nothing is decoded twice: "%2541" gives "%41". An escape cut
// short at the end stays as it is.
std::string FormDecode(std::string text) {
    std::ranges::replace(text, '+', ' ');
    for (auto at = text.find('%'); at != text.npos && at + 2 < text.size(); at = text.find('%', at + 1)) {
        text.replace(at, 3, 1, static_cast<char>(std::strtol(text.substr(at + 1, 2).c_str(), nullptr, 16)));
    }
    return text;
}

HttpRequest ParseHead(const std::string& head) {
    HttpRequest request;
    std::istringstream lines(head);
    std::string version;
    lines >> request.method >> request.target >> version;
    // A value ends at '\r', and the '\n' is skipped as white space before the next name. After the
    // last header only white space is left, which ends the loop.
    for (std::string name; std::getline(lines >> std::ws, name, ':');) {
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
        std::getline(lines >> std::ws, request.headers[name], '\r');
    }
    return request;
}

std::string FormatHead(const HttpResponse& response) {
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " Answer\r\nConnection: close\r\n";
    for (const std::string& line : response.headers) {
        head += line + "\r\n";
    }
    // The length is that of the whole body even when Cut sends less, so the client can tell: ten
    // bytes cut at 4 are announced as 10.
    if (response.fault != HttpResponse::Fault::NoLength && head.find("Content-Length:") == head.npos) {
        head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    }
    return head + "\r\n";
}

} // namespace

std::map<std::string, std::string> HttpRequest::Fields() const {
    std::map<std::string, std::string> fields;
    // Starts behind the '?', or at the end without one: for "/a" that is min(2, 3). Pairs are
    // split before they are decoded, so an encoded '&' stays in its value. A body field replaces a
    // query field of the same name.
    std::istringstream pairs(target.substr(std::min(target.size(), Path().size() + 1)) + '&' + body);
    for (std::string pair; std::getline(pairs, pair, '&');) {
        if (const auto equals = pair.find('='); equals != pair.npos) {
            fields[FormDecode(pair.substr(0, equals))] = FormDecode(pair.substr(equals + 1));
        }
    }
    return fields;
}

HttpResponse ServeContent(const HttpRequest& request, const std::string& content) {
    const auto range = request.headers.find("range");
    if (range == request.headers.end()) {
        return {.body = content};
    }
    // Parsing stops at the '-', so the range's end plays no part: "bytes=4-7" of ten bytes gives
    // "bytes 4-9/10".
    const std::size_t first = std::stoul(range->second.substr(std::string_view("bytes=").size()));
    if (first >= content.size()) {
        return {.status = 416};
    }
    return {.status = 206,
            .body = content.substr(first),
            .headers = {"Content-Range: bytes " + std::to_string(first) + '-' + std::to_string(content.size() - 1) +
                        '/' + std::to_string(content.size())}};
}

/// An accepted socket, with or without TLS. Reads and writes just fail once the peer is gone.
class HttpServer::Connection {
public:
    // BIO_NOCLOSE leaves the descriptor to the server's sockets_. With TLS, an encrypting BIO goes
    // on top of the socket's, and BIO_free_all frees both.
    Connection(int socket, SSL_CTX* tls) : socket_(socket), stream_(BIO_new_socket(socket, BIO_NOCLOSE), BIO_free_all) {
        if (tls) {
            stream_.reset(BIO_push(BIO_new_ssl(tls, 0), stream_.release()));
        }
    }

    // Tells the client that the answer is over, which a body without a length needs, as the
    // descriptor stays in sockets_.
    ~Connection() { shutdown(socket_, SHUT_WR); }

    std::optional<HttpRequest> ReadRequest() {
        constexpr std::string_view kHeadEnd = "\r\n\r\n";
        std::string received;
        while (received.find(kHeadEnd) == received.npos) {
            if (!ReadMore(received)) {
                return std::nullopt;
            }
        }
        const std::size_t headSize = received.find(kHeadEnd) + kHeadEnd.size();
        HttpRequest request = ParseHead(received.substr(0, headSize));
        request.body = received.substr(headSize);
        const auto length = request.headers.find("content-length");
        while (length != request.headers.end() && request.body.size() < std::stoul(length->second)) {
            if (!ReadMore(request.body)) {
                return std::nullopt;
            }
        }
        return request;
    }

    void Write(std::string_view bytes) {
        for (std::size_t sent = 0; !bytes.empty() && BIO_write_ex(stream_.get(), bytes.data(), bytes.size(), &sent);) {
            bytes.remove_prefix(sent);
        }
    }

private:
    bool ReadMore(std::string& bytes) {
        std::array<char, 4096> buffer;
        std::size_t size = 0;
        const bool read = BIO_read_ex(stream_.get(), buffer.data(), buffer.size(), &size) == 1;
        bytes.append(buffer.data(), size);
        return read;
    }

    int socket_;
    std::unique_ptr<BIO, decltype(&BIO_free_all)> stream_;
};

HttpServer::HttpServer(Handler handler, Scheme scheme)
    : handler_(std::move(handler)), listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (scheme == Scheme::Https) {
        StartTls();
    }
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    if (bind(listener_.Get(), generic, size) != 0 || listen(listener_.Get(), SOMAXCONN) != 0 ||
        getsockname(listener_.Get(), generic, &size) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    // Comes last, as the thread uses the listener and its workers use tls_. Clients that connect
    // earlier wait in the listen queue.
    acceptor_ = std::jthread([this] { AcceptConnections(); });
}

HttpServer::HttpServer(const HttpResponse& response, Scheme scheme)
    : HttpServer([response](const HttpRequest&) { return response; }, scheme) {}

// The order matters. Shutting the listener down ends the blocked accept, and after the join
// nothing else changes sockets_. Shutting those down frees workers that are reading or writing,
// and the flags free those in WaitFor. The lock is released before the members go, when workers_
// joins its threads ahead of sockets_.
HttpServer::~HttpServer() {
    shutdown(listener_.Get(), SHUT_RDWR);
    acceptor_.join();
    for (const os::FileDescriptor& socket : sockets_) {
        shutdown(socket.Get(), SHUT_RDWR);
    }
    const std::lock_guard lock(mutex_);
    closing_ = continued_ = true;
    changed_.notify_all();
}

void HttpServer::StartTls() {
    const std::string key = folder_ / "key.pem";
    // Clients check the address in Url() against the subjectAltName, so the two must agree.
    RunCommand({"openssl", "req", "-x509", "-newkey", "ed25519", "-noenc", "-subj", "/CN=test", "-addext",
                "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", CertificatePath()});
    tls_.reset(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (SSL_CTX_use_certificate_chain_file(tls_.get(), CertificatePath().c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls_.get(), key.c_str(), SSL_FILETYPE_PEM) != 1) {
        throw std::runtime_error("cannot load the test certificate");
    }
}

std::string HttpServer::Url(const std::string& path) const {
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
}

std::vector<HttpRequest> HttpServer::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

HttpRequest HttpServer::WaitForRequest(std::size_t index) const {
    if (!WaitUntil([&] { return Requests().size() > index; })) {
        throw std::runtime_error("request " + std::to_string(index) + " did not come");
    }
    return Requests()[index];
}

void HttpServer::Continue() {
    const std::lock_guard lock(mutex_);
    continued_ = true;
    changed_.notify_all();
}

// The flag must be a member that mutex_ guards. It is taken by reference because each wake-up
// reads it again; one that is set already doesn't wait at all.
void HttpServer::WaitFor(const bool& flag) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return flag; });
}

void HttpServer::AcceptConnections() {
    // The workers inherit this, so writing to a client that has left fails instead of ending the test.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    while (os::FileDescriptor socket{accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC)}) {
        workers_.emplace_back([this, descriptor = socket.Get()] { Serve(descriptor); });
        sockets_.push_back(std::move(socket));
    }
}

void HttpServer::Serve(int socket) {
    Connection connection(socket, tls_.get());
    if (const auto request = connection.ReadRequest()) {
        {
            // Recorded before the handler runs, so that WaitForRequest() also sees requests whose
            // answer is held back. The lock ends here, so a slow handler doesn't hold up the
            // others and may itself call Requests().
            const std::lock_guard lock(mutex_);
            requests_.push_back(*request);
        }
        Send(connection, handler_(*request));
    }
}

void HttpServer::Send(Connection& connection, const HttpResponse& response) {
    using enum HttpResponse::Fault;
    if (response.fault == Silent) {
        return WaitFor(closing_);
    }
    // Keeps both substr calls in range. With ten bytes and `faultAt` 4, Stall sends 4, waits and
    // sends 6, while Cut sends 4 and leaves the hanging up to the Connection's destructor.
    const std::size_t first = std::min(response.faultAt, response.body.size());
    connection.Write(FormatHead(response) + response.body.substr(0, first));
    if (response.fault == Stall) {
        WaitFor(continued_);
    }
    if (response.fault != Cut) {
        connection.Write(std::string_view(response.body).substr(first));
    }
}

} // namespace mivo::test
