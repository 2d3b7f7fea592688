// Http: an HTTP client on libcurl's easy interface. One worker thread runs the
// transfers in order; each answer goes back to the event thread with
// Runtime::post, so callbacks run in a later frame. Cancelled requests and
// requests of a destroyed client never call back.
#include "platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/Url.h"

namespace platform {

namespace {

// Also applies when a request gives a time-out of 0 or less.
constexpr double kDefaultTimeoutSeconds = 30;
constexpr long kMaxRedirects = 5;

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// Several clients may exist, but libcurl's global set-up must run once. The constructor calls this
// before its thread exists, so no transfer of that client starts ahead of it.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse errorResponse(std::string message) {
    HttpResponse response;
    response.isError = true;
    response.error = std::move(message);
    return response;
}

// A successful answer to a download request goes to its file.
HttpResponse savedDownload(const HttpRequest& request, HttpResponse response) {
    if (!request.downloadTo || response.status < 200 || response.status >= 300) return response;
    std::string error;
    if (!writeFileAtomically(*request.downloadTo, response.body, &error)) {
        HttpResponse failed = errorResponse("cannot save the download: " + error);
        failed.status = response.status;
        failed.headers = std::move(response.headers);
        return failed;
    }
    response.body.clear();
    response.file = request.downloadTo;
    return response;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The match is exact, so "get" is refused. setMethodAndBody() relies on this check, since it hands
// PUT and DELETE to curl as raw text for the request line.
bool isKnownMethod(std::string_view method) {
    return method == "GET" || method == "POST" || method == "PUT" || method == "DELETE" || method == "HEAD";
}

// A header that could end the line early would let a value add headers or
// requests of its own.
bool isSafeHeader(std::string_view name, std::string_view value) {
    // NUL is included because curl_slist_append() reads a C string and would stop at it.
    auto breaksLine = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    bool nameOk = !name.empty() && std::none_of(name.begin(), name.end(), [&](char c) {
        return breaksLine(c) || c == ':' || std::isspace(static_cast<unsigned char>(c));
    });
    return nameOk && std::none_of(value.begin(), value.end(), breaksLine);
}

struct BodySink {
    std::string* body;
    size_t limit;
    bool overflowed = false;
};

// Answering less than was handed in makes curl end the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* target) {
    auto& sink = *static_cast<BodySink*>(target);
    size_t bytes = size * count;
    // The body never exceeds the limit, so the subtraction cannot wrap. With a limit of 262144 and
    // 250000 bytes held, 12144 still fit: a chunk of that size is taken, one of 16384 ends the
    // transfer.
    if (bytes > sink.limit - sink.body->size()) {
        sink.overflowed = true;
        return 0;
    }
    sink.body->append(data, bytes);
    return bytes;
}

// Keeps the headers of the last answer only (a redirect starts a new block).
size_t collectHeader(char* data, size_t size, size_t count, void* target) {
    auto& headers = *static_cast<std::map<std::string, std::string>*>(target);
    std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        headers.clear();
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
        // "Content-Type: text/html\r\n" is stored as "content-type" with the value "text/html".
        // The split is at the first colon, so later ones stay in the value. A name that comes
        // twice keeps its last value.
        headers[lowerCase(trim(line.substr(0, colon)))] = std::string(trim(line.substr(colon + 1)));
    }
    return size * count;
}

// The request must outlive the transfer: curl keeps the pointer given as CURLOPT_POSTFIELDS and
// does not copy the body. GET and HEAD send no body, whatever request.body holds.
void setMethodAndBody(CURL* curl, const HttpRequest& request) {
    const std::string& method = request.method;
    if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        return;
    }
    if (method == "GET") return;
    if (method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    // An empty PUT or POST still declares a length of 0, while an empty DELETE goes out with no
    // body at all.
    if (method != "DELETE" || !request.body.empty()) {
        // The explicit size lets the body hold NUL bytes; without it curl would measure up to the
        // first one.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    }
}

}  // namespace

HttpClient::HttpClient(Runtime& runtime) : runtime_(runtime), alive_(std::make_shared<bool>(true)) {
    initialiseCurlOnce();
    worker_ = std::thread([this] { workerLoop(); });
}

// Disarms the posted tasks through alive_, empties the queue, aborts the running transfer, then
// joins. The join comes after the lock is released, because the worker needs mutex_ to finish, and
// before the members it uses are destroyed.
HttpClient::~HttpClient() {
    *alive_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
        live_.clear();
        abortInFlight();
    }
    wake_.notify_all();
    worker_.join();
}

HttpRequestId HttpClient::request(HttpRequest request, HttpCallback callback) {
    HttpRequestId id = 0;
    // Looked up before request is moved from.
    const LocalHttpSite* site = localSiteFor(request.url);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        id = nextId_++;
        live_.insert(id);
        if (site == nullptr) queue_.push_back(Job{id, std::move(request), std::move(callback)});
    }
    if (site != nullptr) {
        answerLocally(id, *site, std::move(request), std::move(callback));
    } else {
        wake_.notify_one();
    }
    return id;
}

void HttpClient::serveLocally(const std::string& host, LocalHttpSite site) {
    std::string key = host;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    // Naming a host again replaces its site. An empty function sends the host back to the network,
    // as localSiteFor() treats it as absent.
    localSites_[key] = std::move(site);
}

const LocalHttpSite* HttpClient::localSiteFor(const std::string& url) const {
    if (localSites_.empty()) return nullptr;
    const std::optional<Url> address = parseUrl(url);
    if (!address || (address->scheme != "http" && address->scheme != "https")) return nullptr;
    const auto site = localSites_.find(address->host);  // parseUrl lowers the host
    return site == localSites_.end() || !site->second ? nullptr : &site->second;
}

// The stand-in answers in a later frame, under the rules of a real answer.
void HttpClient::answerLocally(HttpRequestId id, const LocalHttpSite& site, HttpRequest request,
                               HttpCallback callback) {
    // The task holds its own copy of site, so a serveLocally() call made before it runs cannot
    // pull the function away. The copied alive pointer stays readable after the client is gone.
    runtime_.post([this, alive = alive_, id, site, request = std::move(request), callback = std::move(callback)] {
        if (!*alive) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (live_.erase(id) == 0) return;  // cancelled
        }
        // Called without mutex_, as callback is: either may call request() or cancel(), which lock
        // it and would deadlock.
        HttpResponse response = site(request);
        // Comes before savedDownload(), so an oversized answer never reaches the disk. A body of
        // exactly maxBodyBytes passes, as in appendBody().
        if (!response.isError && response.body.size() > request.maxBodyBytes) {
            response = errorResponse("the answer is larger than " + std::to_string(request.maxBodyBytes) + " bytes");
        } else if (!response.isError) {
            response = savedDownload(request, std::move(response));
        }
        if (callback) callback(response);
    });
}

void HttpClient::cancel(HttpRequestId id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An id already delivered or cancelled ends here. For one whose task is already posted, this
    // erase is the whole cancellation: the task finds the id missing and skips the callback.
    if (live_.erase(id) == 0) return;
    auto queued = std::find_if(queue_.begin(), queue_.end(), [id](const Job& job) { return job.id == id; });
    if (queued != queue_.end()) queue_.erase(queued);
    if (inFlight_ == id) abortInFlight();
}

// Holds mutex_.
void HttpClient::abortInFlight() {
    // Set before the wake-up, so the loop in runTransfer() sees it on return from the poll. While
    // there is no multi handle yet, the flag alone is enough, because the loop tests it before its
    // first step.
    abortInFlight_ = true;
    if (inFlightMulti_ != nullptr) curl_multi_wakeup(inFlightMulti_);
}

size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return live_.size();
}

void HttpClient::workerLoop() {
    while (true) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // Set under the same lock as the pop, so cancel() finds the id either in queue_ or
            // here. Resetting the flag keeps an abort meant for the previous job from ending this
            // one.
            inFlight_ = job.id;
            abortInFlight_ = false;
        }
        HttpResponse response = perform(job.request);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            inFlight_ = 0;
            // The destructor waits in join(), so the callback may die here.
            if (stopping_) return;
        }
        // Even a request cancelled meanwhile goes through the event thread:
        // its callback (and whatever it holds) is released there, not here.
        deliver(job.id, std::move(job.callback), std::move(response));
    }
}

void HttpClient::deliver(HttpRequestId id, HttpCallback callback, HttpResponse response) {
    runtime_.post([this, alive = alive_, id, callback = std::move(callback), response = std::move(response)] {
        // Runs on the event thread, where the client is destroyed too.
        if (!*alive) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (live_.erase(id) == 0) return;  // cancelled after the transfer
        }
        if (callback) callback(response);
    });
}

// Runs one transfer on a multi handle so that cancel() and the destructor can
// wake the wait at once (curl_multi_wakeup) instead of waiting for curl's
// next progress tick.
int HttpClient::runTransfer(void* handle) {
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK) return CURLE_FAILED_INIT;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        inFlightMulti_ = multi.get();
    }
    // Stays the result when abortInFlight_ ends the loop, even before the first step.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int running = 1;
    while (!abortInFlight_) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            CURLMsg* message = curl_multi_info_read(multi.get(), &left);
            result = message != nullptr && message->msg == CURLMSG_DONE ? message->data.result : CURLE_FAILED_INIT;
            break;
        }
        // Sleeps until there is socket activity, a wake-up or 1000 ms have passed. curl remembers
        // a wake-up sent just before the call, so an abort raised between the loop's test and the
        // poll is not missed.
        curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
    }
    {
        // Withdrawn under the lock before multi is destroyed, so abortInFlight() cannot wake a
        // handle that is gone.
        std::lock_guard<std::mutex> lock(mutex_);
        inFlightMulti_ = nullptr;
    }
    curl_multi_remove_handle(multi.get(), handle);
    return result;
}

HttpResponse HttpClient::perform(const HttpRequest& request) {
    if (!isKnownMethod(request.method)) return errorResponse("unsupported method \"" + request.method + "\"");
    // curl reads the URL as a C string: a NUL would cut it short, CR or LF split the request.
    if (holdsControlBytes(request.url)) return errorResponse("the URL holds a control character");
    // curl does not copy the list. Declared before the easy handle, it is freed after it.
    HeaderList headers;
    for (const auto& [name, value] : request.headers) {
        if (!isSafeHeader(name, value)) return errorResponse("header \"" + name + "\" holds a line break");
        // "Name;" is how curl is told to send a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        // On failure the old list stays with headers, which frees it. On success curl returns the
        // head of the same list, hence release() before reset(): reset() alone would free the
        // nodes just extended.
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (grown == nullptr) return errorResponse("out of memory");
        headers.release();
        headers.reset(grown);
    }

    CurlHandle curl(curl_easy_init());
    if (!curl) return errorResponse("cannot start a transfer");
    CURL* handle = curl.get();
    HttpResponse response;
    char errorText[CURL_ERROR_SIZE] = {0};
    double timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : kDefaultTimeoutSeconds;
    // curl reads 0 as no limit, hence the floor: 0.0004 seconds gives 0.4, is cut to 0 and raised
    // to 1 ms.
    long timeoutMs = std::max(1L, static_cast<long>(timeout * 1000));

    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have their own list, so an answer cannot lead curl to another scheme such as file.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    BodySink sink{&response.body, request.maxBodyBytes};
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    // Lets curl give up early on a declared length that is too large. appendBody() still counts,
    // since the length may be missing or describe compressed data.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &response.headers);
    setMethodAndBody(handle, request);

    auto code = static_cast<CURLcode>(runTransfer(handle));
    // Tested ahead of the general case, because an overflow arrives as a plain write error whose
    // text would not name the limit.
    if (sink.overflowed || code == CURLE_FILESIZE_EXCEEDED) {
        return errorResponse("the answer is larger than " + std::to_string(request.maxBodyBytes) + " bytes");
    }
    // An HTTP status such as 404 still comes with CURLE_OK and passes on. Failed transfers end
    // here, and what they received so far is dropped.
    if (code != CURLE_OK) {
        HttpResponse failed = errorResponse(errorText[0] != '\0' ? errorText : curl_easy_strerror(code));
        failed.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        return failed;
    }
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);

    return savedDownload(request, std::move(response));
}

}  // namespace platform
