// Http: requests through libcurl on a worker thread; every answer is handed
// back to the event thread through Runtime::post, so callbacks run in a later
// frame and never concurrently with game code.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class Runtime;

// Caps on the size of an answer's body, by kind of request: an answer past
// its cap ends the transfer with an error instead of filling the memory.
constexpr size_t kMaxHttpBodyBytes = 16u << 20;     // downloads and anything not capped lower
constexpr size_t kMaxDocumentBodyBytes = 4u << 20;  // remote JSON documents, pages read whole
constexpr size_t kMaxSmallAnswerBytes = 256u << 10; // service answers: sampling, registrations, probes

struct HttpRequest {
    std::string method = "GET";  // GET, POST, PUT, DELETE, HEAD
    std::string url;
    std::map<std::string, std::string> headers;
    std::string body;
    double timeoutSeconds = 30;
    // When set, the body of a 2xx answer is written (atomically) to this file
    // instead of being kept in the response; any other answer leaves the file
    // as it was and keeps its body in the response.
    std::optional<std::filesystem::path> downloadTo;
    // The largest body accepted (after content decoding), in bytes.
    size_t maxBodyBytes = kMaxHttpBodyBytes;
};

struct HttpResponse {
    bool isError = false;       // network failure, time-out or bad request
    bool timedOut = false;
    std::string error;          // curl's message when isError
    long status = 0;            // HTTP status code
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::optional<std::filesystem::path> file;   // the downloaded file
};

using HttpRequestId = std::uint64_t;
using HttpCallback = std::function<void(const HttpResponse&)>;
// The desktop's stand-in for a remote server this machine cannot reach: the
// answer it would give to a request.
using LocalHttpSite = std::function<HttpResponse(const HttpRequest&)>;

// Only http and https URLs are fetched; proxies are never used. The runtime
// must outlive the client, and the client is used from the event thread.
class HttpClient {
public:
    explicit HttpClient(Runtime& runtime);
    ~HttpClient();  // cancels what is pending; joins the worker
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpRequestId request(HttpRequest request, HttpCallback callback);
    // A cancelled request's callback never runs.
    void cancel(HttpRequestId id);
    size_t pendingCount() const;
    // From now on, http and https requests to `host` are answered by `site`
    // instead of the network, on the event thread in a later frame, as any
    // answer (body caps and downloads apply as they would).
    void serveLocally(const std::string& host, LocalHttpSite site);

private:
    struct Job {
        HttpRequestId id;
        HttpRequest request;
        HttpCallback callback;
    };

    void workerLoop();
    HttpResponse perform(const HttpRequest& request);
    int runTransfer(void* easyHandle);
    void abortInFlight();
    void deliver(HttpRequestId id, HttpCallback callback, HttpResponse response);
    const LocalHttpSite* localSiteFor(const std::string& url) const;
    void answerLocally(HttpRequestId id, const LocalHttpSite& site, HttpRequest request, HttpCallback callback);

    Runtime& runtime_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    // Requests made and neither delivered nor cancelled (queued, in flight
    // or waiting on the event thread).
    std::set<HttpRequestId> live_;
    HttpRequestId inFlight_ = 0;
    std::atomic<bool> abortInFlight_{false};
    void* inFlightMulti_ = nullptr;  // the running transfer's curl multi handle
    bool stopping_ = false;
    HttpRequestId nextId_ = 1;
    // Shared with tasks posted to the runtime: false once the client is gone.
    std::shared_ptr<bool> alive_;
    std::map<std::string, LocalHttpSite, std::less<>> localSites_;  // by lower-case host; event thread only
    std::thread worker_;
};

}  // namespace platform
