#include "platform/Http.h"

#include <gtest/gtest.h>
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>
#endif

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "support/TempDir.h"

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;

namespace {

// What the loopback server saw and what it answers.
struct Received {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    std::string header(const std::string& name) const {
        auto found = headers.find(name);
        return found == headers.end() ? "" : found->second;
    }
};

struct Reply {
    int status = 200;
    std::map<std::string, std::string> headers;
    std::string body;
};

const std::string kFileContents("{\"level\": 3}\n\0binary", 20);

// The routes of the loopback server. `slowRelease` ends the wait of "/slow".
class Routes {
public:
    Reply answer(const Received& request) {
        Reply reply;
        reply.headers["Content-Type"] = "text/plain";
        if (request.path == "/hello") {
            reply.headers["X-Reply"] = "yes";
            reply.body = "world";
        } else if (request.path == "/echo") {
            reply.status = request.method == "POST" ? 201 : 200;
            reply.headers["X-Method"] = request.method;
            reply.headers["X-Token"] = request.header("x-token");
            reply.headers["X-Content-Type"] = request.header("content-type");
            reply.body = request.body;
        } else if (request.path == "/file") {
            reply.headers["Content-Type"] = "application/octet-stream";
            reply.body = kFileContents;
        } else if (request.path == "/redirect") {
            reply.status = 302;
            reply.headers["Location"] = "/hello";
        } else if (request.path == "/slow") {
            // Answers after a second, or at once when the test is done.
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(1), [this] { return release_; });
            reply.body = "late";
        } else {
            reply.status = 404;
            reply.body = "not here";
        }
        return reply;
    }

    void releaseSlowAnswers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
// cpp-httplib on 127.0.0.1 (used when the tests link its library: the
// packaged header holds declarations only).
class LoopbackServer {
public:
    LoopbackServer() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            Received received{req.method, req.path, {}, req.body};
            for (const auto& [name, value] : req.headers) received.headers[lowerCase(name)] = value;
            Reply reply = routes_.answer(received);
            res.status = reply.status;
            for (const auto& [name, value] : reply.headers) {
                if (name != "Content-Type") res.set_header(name, value);
            }
            res.set_content(reply.body, reply.headers["Content-Type"]);
        };
        server_.Get(".*", handler);
        server_.Post(".*", handler);
        server_.Put(".*", handler);
        server_.Delete(".*", handler);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LoopbackServer() {
        routes_.releaseSlowAnswers();
        server_.stop();
        thread_.join();
    }
    bool running() const { return port_ > 0 && server_.is_running(); }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    Routes routes_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};
#else
// A small HTTP/1.1 server of our own on 127.0.0.1: one thread per
// connection, one request per connection, bodies sized by Content-Length.
class LoopbackServer {
public:
    LoopbackServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LoopbackServer() {
        routes_.releaseSlowAnswers();
        stopping_ = true;
        if (acceptor_.joinable()) acceptor_.join();
        for (auto& connection : connections_) connection.join();
        ::close(listener_);
    }
    bool running() const { return port_ > 0; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void acceptLoop() {
        while (!stopping_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    static bool readRequest(int fd, Received& request) {
        std::string data;
        char buffer[4096];
        size_t headerEnd = std::string::npos;
        size_t bodySize = 0;
        while (headerEnd == std::string::npos || data.size() < headerEnd + 4 + bodySize) {
            ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) return false;
            data.append(buffer, static_cast<size_t>(got));
            if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
                parseHead(data.substr(0, headerEnd), request);
                std::string length = request.header("content-length");
                bodySize = length.empty() ? 0 : std::stoul(length);
            }
        }
        request.body = data.substr(headerEnd + 4, bodySize);
        return true;
    }

    static void parseHead(const std::string& head, Received& request) {
        std::istringstream lines(head);
        std::string line;
        std::getline(lines, line);
        std::istringstream first(line);
        first >> request.method >> request.path;
        request.path = request.path.substr(0, request.path.find('?'));
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            size_t valueStart = line.find_first_not_of(' ', colon + 1);
            request.headers[lowerCase(line.substr(0, colon))] =
                valueStart == std::string::npos ? "" : line.substr(valueStart);
        }
    }

    void serve(int fd) {
        timeval timeout{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        Received request;
        if (readRequest(fd, request)) {
            Reply reply = routes_.answer(request);
            std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " Answer\r\n";
            for (const auto& [name, value] : reply.headers) text += name + ": " + value + "\r\n";
            text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
            if (request.method != "HEAD") text += reply.body;
            for (size_t sent = 0; sent < text.size();) {
                ssize_t wrote = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
                if (wrote <= 0) break;
                sent += static_cast<size_t>(wrote);
            }
        }
        ::close(fd);
    }

    Routes routes_;
    int listener_ = -1;
    int port_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // only the acceptor adds to it
};
#endif

// A port on loopback with nobody listening on it.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

class Http : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()); }

    // Runs frames of virtual time until `done`, waiting a little real time
    // between them for the worker and the server (at most five seconds).
    bool runFramesUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            runtime.advanceFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Sends one request and answers its response once delivered.
    std::optional<HttpResponse> fetch(HttpRequest request) {
        std::optional<HttpResponse> answer;
        client.request(std::move(request), [&answer](const HttpResponse& response) { answer = response; });
        EXPECT_TRUE(runFramesUntil([&answer] { return answer.has_value(); })) << "no answer";
        return answer;
    }

    static HttpRequest make(std::string method, std::string url) {
        HttpRequest request;
        request.method = std::move(method);
        request.url = std::move(url);
        return request;
    }

    LoopbackServer server;
    platform::Runtime runtime;
    HttpClient client{runtime};
};

}  // namespace

TEST_F(Http, GetDeliversStatusHeadersAndBodyOnTheEventThreadInALaterFrame) {
    std::optional<HttpResponse> answer;
    std::thread::id calledOn;
    std::uint64_t frameOfRequest = runtime.frameCount();
    client.request(make("GET", server.url("/hello")), [&](const HttpResponse& response) {
        answer = response;
        calledOn = std::this_thread::get_id();
    });
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(client.pendingCount(), 1u);
    ASSERT_TRUE(runFramesUntil([&] { return answer.has_value(); }));
    EXPECT_GT(runtime.frameCount(), frameOfRequest);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_FALSE(answer->isError) << answer->error;
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "world");
    EXPECT_EQ(answer->headers["x-reply"], "yes");
    EXPECT_EQ(answer->headers["content-type"], "text/plain");
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(Http, MethodsSendTheirBodyAndHeaders) {
    for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
        auto request = make(method, server.url("/echo"));
        request.headers = {{"X-Token", "t0k3n"}, {"Content-Type", "application/json"}};
        bool sendsBody = std::string(method) != "GET";
        if (sendsBody) request.body = "{\"name\": \"O'Neil\", \"score\": 10}";
        auto answer = fetch(request);
        ASSERT_TRUE(answer) << method;
        EXPECT_FALSE(answer->isError) << method << ": " << answer->error;
        EXPECT_EQ(answer->status, std::string(method) == "POST" ? 201 : 200) << method;
        EXPECT_EQ(answer->headers["x-method"], method);
        EXPECT_EQ(answer->headers["x-token"], "t0k3n") << method;
        EXPECT_EQ(answer->headers["x-content-type"], "application/json") << method;
        EXPECT_EQ(answer->body, request.body) << method;
    }
}

TEST_F(Http, HeadAnswersWithoutBodyAndRedirectsAreFollowed) {
    auto head = fetch(make("HEAD", server.url("/hello")));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(head->headers["x-reply"], "yes");

    auto redirected = fetch(make("GET", server.url("/redirect")));
    ASSERT_TRUE(redirected);
    EXPECT_EQ(redirected->status, 200);
    EXPECT_EQ(redirected->body, "world");
}

TEST_F(Http, DownloadReplacesTheFileOnlyOnSuccess) {
    testsupport::TempDir dir;
    auto target = dir / "level.json";
    ASSERT_TRUE(platform::writeFileAtomically(target, "old contents"));

    auto request = make("GET", server.url("/file"));
    request.downloadTo = target;
    auto answer = fetch(request);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->isError) << answer->error;
    ASSERT_TRUE(answer->file);
    EXPECT_EQ(*answer->file, target);
    EXPECT_TRUE(answer->body.empty());
    EXPECT_EQ(platform::readWholeFile(target).contents, kFileContents);

    // An error page never replaces what was downloaded before.
    request.url = server.url("/missing");
    auto missing = fetch(request);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_FALSE(missing->file);
    EXPECT_EQ(missing->body, "not here");
    EXPECT_EQ(platform::readWholeFile(target).contents, kFileContents);

    // A download into a folder that does not exist is an error.
    request.url = server.url("/file");
    request.downloadTo = dir / "no" / "such" / "file";
    auto unsaved = fetch(request);
    ASSERT_TRUE(unsaved);
    EXPECT_TRUE(unsaved->isError);
    EXPECT_EQ(unsaved->status, 200);
}

TEST_F(Http, SlowAnswerTimesOut) {
    auto request = make("GET", server.url("/slow"));
    request.timeoutSeconds = 0.2;
    auto answer = fetch(request);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->isError);
    EXPECT_TRUE(answer->timedOut);
    EXPECT_FALSE(answer->error.empty());
}

TEST_F(Http, UnreachablePortIsAnError) {
    auto answer = fetch(make("GET", "http://127.0.0.1:" + std::to_string(closedPort()) + "/"));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->isError);
    EXPECT_FALSE(answer->timedOut);
    EXPECT_FALSE(answer->error.empty());
    EXPECT_EQ(answer->status, 0);
}

TEST_F(Http, BadRequestsAreAnsweredAsErrors) {
    auto withBadHeader = make("GET", server.url("/echo"));
    withBadHeader.headers["X-Token"] = "a\r\nX-Injected: 1";
    auto badMethod = make("PATCH; rm", server.url("/echo"));
    auto localFile = make("GET", "file:///etc/hostname");
    auto notAUrl = make("GET", "not a url");
    for (const auto& request : {withBadHeader, badMethod, localFile, notAUrl}) {
        auto answer = fetch(request);
        ASSERT_TRUE(answer) << request.url;
        EXPECT_TRUE(answer->isError) << request.method << " " << request.url;
        EXPECT_TRUE(answer->body.empty());
    }
}

TEST_F(Http, CancelledRequestNeverCallsBack) {
    bool slowCalled = false;
    bool queuedCalled = false;
    std::optional<HttpResponse> last;
    auto inFlight = client.request(make("GET", server.url("/slow")), [&](const HttpResponse&) { slowCalled = true; });
    auto queued = client.request(make("GET", server.url("/hello")), [&](const HttpResponse&) { queuedCalled = true; });
    client.request(make("GET", server.url("/hello")), [&](const HttpResponse& response) { last = response; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the slow one start
    client.cancel(inFlight);
    client.cancel(queued);
    client.cancel(queued);     // twice is harmless
    client.cancel(12345678);   // so is an unknown id
    EXPECT_EQ(client.pendingCount(), 1u);
    ASSERT_TRUE(runFramesUntil([&] { return last.has_value(); }));
    EXPECT_EQ(last->body, "world");
    runtime.advanceFrames(3);
    EXPECT_FALSE(slowCalled);
    EXPECT_FALSE(queuedCalled);
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(Http, CancelAfterTheTransferStillSuppressesTheCallback) {
    bool called = false;
    auto id = client.request(make("GET", server.url("/hello")), [&](const HttpResponse&) { called = true; });
    // No frames run meanwhile: the answer is done (or nearly) and waits for
    // delivery; either way the cancel must hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    client.cancel(id);
    EXPECT_EQ(client.pendingCount(), 0u);
    runtime.advanceFrames(3);
    EXPECT_FALSE(called);
}

TEST_F(Http, DestroyedClientNeverCallsBack) {
    bool called = false;
    {
        HttpClient doomed(runtime);
        doomed.request(make("GET", server.url("/slow")), [&](const HttpResponse&) { called = true; });
        doomed.request(make("GET", server.url("/hello")), [&](const HttpResponse&) { called = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the slow one start
    }
    runtime.advanceFrames(5);
    EXPECT_FALSE(called);
}
