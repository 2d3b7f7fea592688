// HttpRecorder: a loopback HTTP server (cpp-httplib on 127.0.0.1) that
// records every request's method, path, decoded query and headers, and
// answers each path with a body the test sets.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace analyticstest {

// The server runs on its own thread and stores a copy of each GET or PUT it receives, while the
// test sets answers and reads the records from another thread. One mutex guards both the records
// and the answers.
struct RecordedRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> params;
    std::multimap<std::string, std::string, httplib::detail::ci> headers;
    std::string body;
    // The marker keeps a missing parameter apart from one sent with an empty value.
    std::string param(const std::string& key) const {
        auto it = params.find(key);
        return it == params.end() ? std::string("<absent>") : it->second;
    }
};

class HttpRecorder {
public:
    HttpRecorder() {
        auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            requests_.push_back({request.method, request.path, request.params, request.headers, request.body});
            auto answer = answers_.find(request.path);
            // A path without a set answer also gets status 200, with an empty body.
            response.status = 200;
            response.set_content(answer == answers_.end() ? std::string() : answer->second, "application/json");
        };
        server_.Get(R"(/.*)", handler);
        server_.Put(R"(/.*)", handler);
        // Binding comes before the thread starts, so the port is known and base() is valid once
        // the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits up to about 2 s (400 times 5 ms) for the server to run.
        for (int i = 0; i < 400 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~HttpRecorder() {
        // stop() ends the listening call; without it join() would wait for ever.
        server_.stop();
        thread_.join();
    }
    HttpRecorder(const HttpRecorder&) = delete;
    HttpRecorder& operator=(const HttpRecorder&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void answer(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(body);
    }
    // Returns a copy made under the lock, so the caller can walk through it while more requests
    // arrive.
    std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    size_t count() const { return requests().size(); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::map<std::string, std::string> answers_;
};

}  // namespace analyticstest
