/*
 * Runs the HTTP client against a real server on the loopback address and, in the last test,
 * against a handler standing in for a host. The fixture owns the server, the runtime and the
 * client. A request returns at once, and its callback is delivered while the test advances the
 * runtime's frames, so tests wait through runFramesUntil or fetch instead of blocking. Several
 * tests use "/slow" to hold a transfer open while they cancel, time out or destroy the client. The
 * callbacks write into locals of the test, on the thread that runs the frames.
 */
#include "platform/Http.h"

#include <gtest/gtest.h>
#include <httplib.h>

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

    // An absent header gives an empty text. Names are stored in lower case, so the name asked for
    // has to be in lower case too.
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

// The length of 20 is given because of the zero byte inside: built from the literal alone, the
// string would end after the 13 bytes up to the line break, and a download that stops at a zero
// would go unnoticed.
const std::string kFileContents("{\"level\": 3}\n\0binary", 20);

// The routes of the loopback server. `slowRelease` ends the wait of "/slow".
class Routes {
public:
    // Runs on the server's threads, several requests possibly at once. The reply is a local, and
    // the one state shared between calls is the release flag behind the mutex.
    Reply answer(const Received& request) {
        Reply reply;
        reply.headers["Content-Type"] = "text/plain";
        if (request.path == "/hello") {
            reply.headers["X-Reply"] = "yes";
            reply.body = "world";
        } else if (request.path == "/echo") {
            // POST gets a status of its own, so a client that sends the wrong method is found by
            // the status as well as by X-Method.
            reply.status = request.method == "POST" ? 201 : 200;
            reply.headers["X-Method"] = request.method;
            // What arrived goes back in headers of the answer, which lets the test check the
            // request from the client's side.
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
            // The predicate is checked before the first wait too, so a request that comes in after
            // the release does not wait at all. The mutex is free during the wait, so
            // releaseSlowAnswers can take it.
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
            // The flag changes under the mutex. Otherwise the change could fall between a waiter's
            // check and its sleep, and that waiter would miss the notification.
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
    // tolower is defined for unsigned char values and EOF; a negative char passed directly would
    // be out of its range.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// cpp-httplib on 127.0.0.1, the peer of every request.
class LoopbackServer {
public:
    LoopbackServer() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            Received received{req.method, req.path, {}, req.body};
            // A header sent more than once keeps the value that comes last.
            for (const auto& [name, value] : req.headers) received.headers[lowerCase(name)] = value;
            Reply reply = routes_.answer(received);
            res.status = reply.status;
            for (const auto& [name, value] : reply.headers) {
                // Content-Type is left out here because set_content below sets it; doing both
                // would put it into the answer twice.
                if (name != "Content-Type") res.set_header(name, value);
            }
            res.set_content(reply.body, reply.headers["Content-Type"]);
        };
        // cpp-httplib hands HEAD requests to the GET handlers as well, so HEAD needs no
        // registration of its own.
        server_.Get(".*", handler);
        server_.Post(".*", handler);
        server_.Put(".*", handler);
        server_.Delete(".*", handler);
        // Binding comes before the thread starts, so the port is known when the constructor
        // returns. A failure leaves a value that running() rejects.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Waits until the thread is really listening, so that the first request finds a server and
        // the destructor stops one that has started. After five seconds it gives up, and running()
        // reports the failure.
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LoopbackServer() {
        // Comes before the stop, since a handler still waiting in "/slow" would otherwise hold up
        // the end of the server for the rest of its second.
        routes_.releaseSlowAnswers();
        server_.stop();
        // A std::thread destroyed while still joinable ends the program, and the thread uses
        // server_, which must not go away under it.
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

// A port on loopback with nobody listening on it.
int closedPort() {
    // The port is left at zero, so bind picks a free one and getsockname tells which. Closing the
    // socket again leaves a number with no listener behind it.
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
    // A fatal failure in SetUp keeps the test body from running, so a server that did not start is
    // reported once and not as a string of failed requests.
    void SetUp() override { ASSERT_TRUE(server.running()); }

    // Runs frames of virtual time until `done`, waiting a little real time
    // between them for the worker and the server (at most five seconds).
    bool runFramesUntil(const std::function<bool()>& done) {
        // The limit is measured in real time, because the worker and the server do not follow the
        // runtime's virtual clock.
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
        // Empty when no answer came in time, which is why most callers assert on it before looking
        // inside.
        return answer;
    }

    static HttpRequest make(std::string method, std::string url) {
        HttpRequest request;
        request.method = std::move(method);
        request.url = std::move(url);
        return request;
    }

    // Members are destroyed in reverse order: the client goes first, while the runtime it refers
    // to and the server it may still be talking to exist.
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
    // No callback runs inside request() itself, so a caller can finish its own setup before the
    // answer comes.
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(client.pendingCount(), 1u);
    ASSERT_TRUE(runFramesUntil([&] { return answer.has_value(); }));
    // A higher frame count shows that the answer came through the runtime's frames.
    EXPECT_GT(runtime.frameCount(), frameOfRequest);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_FALSE(answer->isError) << answer->error;
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "world");
    // The server sent "X-Reply"; the client stores header names in lower case.
    EXPECT_EQ(answer->headers["x-reply"], "yes");
    EXPECT_EQ(answer->headers["content-type"], "text/plain");
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(Http, MethodsSendTheirBodyAndHeaders) {
    for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
        auto request = make(method, server.url("/echo"));
        request.headers = {{"X-Token", "t0k3n"}, {"Content-Type", "application/json"}};
        // GET goes without a body, and the last check then expects the echo to be empty as well.
        bool sendsBody = std::string(method) != "GET";
        // The quotes, the apostrophe and the spaces have to arrive unchanged, so the body must not
        // pass through any quoting or escaping.
        if (sendsBody) request.body = "{\"name\": \"O'Neil\", \"score\": 10}";
        // Passes a copy, since request.body is still needed for the comparison below.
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
    // The same path gives "world" to a GET; a HEAD answer has the headers alone.
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(head->headers["x-reply"], "yes");

    auto redirected = fetch(make("GET", server.url("/redirect")));
    ASSERT_TRUE(redirected);
    EXPECT_EQ(redirected->status, 200);
    // The body comes from "/hello", and the 302 itself is not seen by the caller.
    EXPECT_EQ(redirected->body, "world");
}

TEST_F(Http, DownloadReplacesTheFileOnlyOnSuccess) {
    testsupport::TempDir dir;
    auto target = dir / "level.json";
    // Old contents have to be there first, so that the download replaces a file and does not just
    // create one.
    ASSERT_TRUE(platform::writeFileAtomically(target, "old contents"));

    auto request = make("GET", server.url("/file"));
    request.downloadTo = target;
    auto answer = fetch(request);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->isError) << answer->error;
    ASSERT_TRUE(answer->file);
    EXPECT_EQ(*answer->file, target);
    // The contents went to the file, so they are not held in memory a second time.
    EXPECT_TRUE(answer->body.empty());
    EXPECT_EQ(platform::readWholeFile(target).contents, kFileContents);

    // An error page never replaces what was downloaded before.
    request.url = server.url("/missing");
    auto missing = fetch(request);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_FALSE(missing->file);
    // A 404 counts as an answer and not as an error of the transfer, so its text is delivered in
    // the body for the caller to read, with no file set.
    EXPECT_EQ(missing->body, "not here");
    EXPECT_EQ(platform::readWholeFile(target).contents, kFileContents);

    // A download into a folder that does not exist is an error.
    request.url = server.url("/file");
    request.downloadTo = dir / "no" / "such" / "file";
    auto unsaved = fetch(request);
    ASSERT_TRUE(unsaved);
    EXPECT_TRUE(unsaved->isError);
    // The server did its part and the status stays 200; isError is what tells the caller that
    // nothing was saved. A check of the status alone would miss it.
    EXPECT_EQ(unsaved->status, 200);
}

TEST_F(Http, SlowAnswerTimesOut) {
    auto request = make("GET", server.url("/slow"));
    // The route holds its answer for a second, five times this limit.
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
    // A refused connection is a different failure from a timeout, and a caller may want to treat
    // the two differently.
    EXPECT_FALSE(answer->timedOut);
    EXPECT_FALSE(answer->error.empty());
    // No answer arrived, so there is no status to report and it stays 0.
    EXPECT_EQ(answer->status, 0);
}

TEST_F(Http, BadRequestsAreAnsweredAsErrors) {
    auto withBadHeader = make("GET", server.url("/echo"));
    // A line break in a header value would end the header and start another one, so the whole
    // request is refused.
    withBadHeader.headers["X-Token"] = "a\r\nX-Injected: 1";
    auto badMethod = make("PATCH; rm", server.url("/echo"));
    // Reading local files is not part of this client, even though the address is well formed.
    auto localFile = make("GET", "file:///etc/hostname");
    auto notAUrl = make("GET", "not a url");
    // The 11 counts the zero byte and the ten characters after it. Treated as a C string, the
    // address would end at "/echo" and a different one from that given would be fetched.
    auto cutShort = make("GET", server.url("/echo") + std::string("\0/elsewhere", 11));
    // A space and line breaks in the address would put text of their own into the request line, so
    // they are refused like those in a header.
    auto splitLine = make("GET", server.url("/echo") + " HTTP/1.1\r\nX-Injected: 1\r\n");
    for (const auto& request : {withBadHeader, badMethod, localFile, notAUrl, cutShort, splitLine}) {
        auto answer = fetch(request);
        // Even a request that cannot be sent gets its callback, so a caller waiting for an answer
        // is not left hanging.
        ASSERT_TRUE(answer) << request.url;
        EXPECT_TRUE(answer->isError) << request.method << " " << request.url;
        EXPECT_TRUE(answer->body.empty());
    }
}

TEST_F(Http, AnswersPastTheirBodyCapAreErrors) {
    auto request = make("POST", server.url("/echo"));
    request.body = std::string(5000, 'b');
    // One byte less than the echo will return.
    request.maxBodyBytes = 4999;
    auto tooLarge = fetch(request);
    ASSERT_TRUE(tooLarge);
    EXPECT_TRUE(tooLarge->isError);
    EXPECT_EQ(tooLarge->error, "the answer is larger than 4999 bytes");
    // The part received up to the cap is not handed over as though it were the whole answer.
    EXPECT_TRUE(tooLarge->body.empty());
    // The cap is inclusive: 5000 bytes fit into a limit of 5000.
    request.maxBodyBytes = 5000;
    auto fits = fetch(request);
    ASSERT_TRUE(fits);
    EXPECT_FALSE(fits->isError) << fits->error;
    EXPECT_EQ(fits->body.size(), 5000u);
}

TEST_F(Http, CancelledRequestNeverCallsBack) {
    bool slowCalled = false;
    bool queuedCalled = false;
    std::optional<HttpResponse> last;
    // The three requests stand for three states: this one is being transferred, the next is
    // cancelled as well, and the third must still come through.
    auto inFlight = client.request(make("GET", server.url("/slow")), [&](const HttpResponse&) { slowCalled = true; });
    auto queued = client.request(make("GET", server.url("/hello")), [&](const HttpResponse&) { queuedCalled = true; });
    client.request(make("GET", server.url("/hello")), [&](const HttpResponse& response) { last = response; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the slow one start
    client.cancel(inFlight);
    client.cancel(queued);
    client.cancel(queued);     // twice is harmless
    client.cancel(12345678);   // so is an unknown id
    // Cancelled requests stop counting at once, without a frame in between, and the repeated and
    // unknown ids do not lower the count further.
    EXPECT_EQ(client.pendingCount(), 1u);
    ASSERT_TRUE(runFramesUntil([&] { return last.has_value(); }));
    EXPECT_EQ(last->body, "world");
    // A few more frames give a wrongly kept callback the chance to run before the flags are
    // checked.
    runtime.advanceFrames(3);
    EXPECT_FALSE(slowCalled);
    EXPECT_FALSE(queuedCalled);
    EXPECT_EQ(client.pendingCount(), 0u);
}

// Notes the thread its last copy dies on.
struct ReleaseProbe {
    ReleaseProbe(std::atomic<bool>* released, std::thread::id* releasedOn)
        : released(released), releasedOn(releasedOn) {}
    // Without copies there is exactly one probe, so its destructor runs once, when the last
    // shared_ptr to it goes.
    ReleaseProbe(const ReleaseProbe&) = delete;
    std::atomic<bool>* released;
    std::thread::id* releasedOn;
    // The thread id is written before the atomic flag. A reader that sees the flag as true can
    // then read the id without a data race.
    ~ReleaseProbe() {
        *releasedOn = std::this_thread::get_id();
        *released = true;
    }
};

TEST_F(Http, CancelledCallbackIsReleasedOnTheEventThread) {
    std::atomic<bool> released{false};
    std::thread::id releasedOn;
    {
        // The local pointer ends with this block, and from then on the callback's captured copy is
        // what keeps the probe alive.
        auto probe = std::make_shared<ReleaseProbe>(&released, &releasedOn);
        auto id = client.request(make("GET", server.url("/slow")), [probe](const HttpResponse&) {});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // in flight now
        client.cancel(id);
    }
    ASSERT_TRUE(runFramesUntil([&] { return released.load(); }));
    // A callback may capture objects that belong to the event thread, so the worker must not be
    // the one to destroy it, even after a cancel.
    EXPECT_EQ(releasedOn, std::this_thread::get_id());
}

TEST_F(Http, CancelAfterTheTransferStillSuppressesTheCallback) {
    bool called = false;
    auto id = client.request(make("GET", server.url("/hello")), [&](const HttpResponse&) { called = true; });
    // No frames run meanwhile: the answer is done (or nearly) and waits for
    // delivery; either way the cancel must hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    client.cancel(id);
    // The request is gone from the count although its answer may already be waiting for delivery.
    EXPECT_EQ(client.pendingCount(), 0u);
    runtime.advanceFrames(3);
    EXPECT_FALSE(called);
}

TEST_F(Http, DestroyedClientNeverCallsBack) {
    bool called = false;
    {
        // Shares the fixture's runtime but ends before it, with one request under way and another
        // not yet delivered.
        HttpClient doomed(runtime);
        doomed.request(make("GET", server.url("/slow")), [&](const HttpResponse&) { called = true; });
        doomed.request(make("GET", server.url("/hello")), [&](const HttpResponse&) { called = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the slow one start
    }
    // Anything the client had left with the runtime would run in these frames, and would then call
    // into an object that no longer exists.
    runtime.advanceFrames(5);
    EXPECT_FALSE(called);
}

TEST_F(Http, ALocalSiteAnswersItsHostInALaterFrameUnderTheAnswersRules) {
    std::vector<std::string> asked;
    // The handler is called with the whole request and returns the response directly, so no server
    // takes part. It notes every call, which the count at the end relies on.
    client.serveLocally("ads.example.com", [&asked](const HttpRequest& request) {
        asked.push_back(request.method + " " + request.url);
        HttpResponse response;
        response.status = request.url.find("/missing") == std::string::npos ? 200 : 404;
        response.body = "local " + std::string(request.url.find("/big") == std::string::npos ? "page" : "big page");
        return response;
    });
    std::optional<HttpResponse> answer;
    const std::uint64_t frameOfRequest = runtime.frameCount();
    // The host is written in capitals here and was registered in small letters, so names are
    // compared without regard to case. Both https and http addresses reach the handler.
    client.request(make("GET", "https://ADS.example.com/doc.json"), [&](const HttpResponse& r) { answer = r; });
    EXPECT_FALSE(answer.has_value()) << "answers come in a later frame";
    ASSERT_TRUE(runFramesUntil([&] { return answer.has_value(); }));
    EXPECT_GT(runtime.frameCount(), frameOfRequest);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "local page");
    EXPECT_EQ(client.pendingCount(), 0u);

    auto capped = make("GET", "http://ads.example.com/big");
    // "local big page" has 14 bytes, well past a cap of 4.
    capped.maxBodyBytes = 4;
    EXPECT_TRUE(fetch(capped)->isError) << "the body cap holds";

    testsupport::TempDir temp;
    const auto file = temp.path() / "doc.json";
    auto download = make("GET", "https://ads.example.com/missing");
    download.downloadTo = file;
    // As with a real server, a 404 is delivered with its status and nothing is written to the
    // file.
    EXPECT_EQ(fetch(download)->status, 404);
    EXPECT_FALSE(std::filesystem::exists(file)) << "a failed answer leaves the file alone";
    download.url = "https://ads.example.com/file";
    auto saved = fetch(download);
    EXPECT_EQ(saved->file, file);
    EXPECT_TRUE(std::filesystem::exists(file));

    bool cancelledCalled = false;
    // Cancelled right after it was made, before any frame has run.
    client.cancel(client.request(make("GET", "https://ads.example.com/c"), [&](const HttpResponse&) {
        cancelledCalled = true;
    }));
    runtime.advanceFrames(2);
    EXPECT_FALSE(cancelledCalled);
    // The four are doc.json, big, missing and file. The cancelled address is not among them, so
    // the handler is called at delivery and not inside request().
    EXPECT_EQ(asked.size(), 4u) << "a cancelled request never reaches the site";
    // Other hosts still go to the network.
    EXPECT_EQ(fetch(make("GET", server.url("/hello")))->body, "world");
}
