// FakeMicroblogService: a loopback stand-in of the microblogging service
// (cpp-httplib on 127.0.0.1): the OAuth token steps and REST resources answer
// bodies the test sets per path; every request is recorded with its target,
// Authorization header and body.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace oldtest {

// Answers HTTP requests on its own thread from two maps keyed by path, and keeps a list of what
// arrived. The test thread fills the maps and reads the list while the server thread does the
// reverse, so one mutex guards all three. Construction returns after the port is bound and the
// server has been given time to start.
class FakeMicroblogService {
public:
    struct Seen {
        std::string method, target, authorization, body;
    };

    FakeMicroblogService() {
        auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            seen_.push_back({request.method, request.target, request.get_header_value("Authorization"), request.body});
            // Looked up by path without the query, while the recorded target keeps it. An unknown
            // path gets an empty body and the library's own status.
            auto answer = answers_.find(request.path);
            response.set_content(answer == answers_.end() ? std::string() : answer->second, "text/plain");
            if (auto status = statuses_.find(request.path); status != statuses_.end()) response.status = status->second;
        };
        server_.Post(R"(/.*)", handler);
        server_.Get(R"(/.*)", handler);
        // Binding comes before the thread starts, so base() has its port at once.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits at most 400 times 5 ms, about 2 seconds.
        for (int i = 0; i < 400 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~FakeMicroblogService() {
        // Stopping makes the listening call return; without it join() would block forever.
        server_.stop();
        thread_.join();
    }
    FakeMicroblogService(const FakeMicroblogService&) = delete;
    FakeMicroblogService& operator=(const FakeMicroblogService&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void answer(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(body);
        statuses_[path] = status;
    }
    // Returns a copy, so callers can walk it while requests still arrive.
    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    size_t count() const {
        std::lock_guard lock(mutex_);
        return seen_.size();
    }
    // Forgets the requests but keeps the answers.
    void clear() {
        std::lock_guard lock(mutex_);
        seen_.clear();
    }

private:
    httplib::Server server_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    std::map<std::string, int> statuses_;
    std::vector<Seen> seen_;
    int port_ = 0;
};

}  // namespace oldtest
