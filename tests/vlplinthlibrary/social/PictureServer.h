// PictureServer: the graph API's picture look-up and a picture host on
// loopback, counting the requests of each.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace socialtest {

// Serves picture look-ups and picture files from a thread of its own, so the picture tests run
// real HTTP without leaving the machine. A look-up answers with an address under /pics on the same
// server, which leads the client to the second handler. The handlers run on the server's side
// while the test reads their results, hence the atomic counters and the mutex around the last
// query.
class PictureServer {
public:
    PictureServer() {
        server_.Get(R"(/v2\.5/([^/]+)/picture)", [this](const httplib::Request& request, httplib::Response& response) {
            ++lookups;
            std::lock_guard lock(mutex_);
            lastQuery = {{"width", request.get_param_value("width")}, {"height", request.get_param_value("height")}};
            const std::string id = request.matches[1];
            // The picture's address ends in a name that must never become a path.
            const std::string picture = url() + "/pics/" + id + "/..%2F..%2Fevil.PNG?x=1";
            response.set_content(nlohmann::json({{"data", {{"url", picture}}}}).dump(), "application/json");
        });
        server_.Get(R"(/pics/.*)", [this](const httplib::Request&, httplib::Response& response) {
            ++downloads;
            response.set_content("PNGDATA", "image/png");
        });
        // The port is bound before the thread starts, so url() already holds the real port when
        // the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits at most 400 * 5 ms = 2 s for the server to run.
        for (int i = 0; i < 400 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~PictureServer() {
        // Stopping comes first, because join() would otherwise wait forever on the listening loop.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    nlohmann::json query() {
        std::lock_guard lock(mutex_);
        return lastQuery;
    }

    std::atomic<int> lookups{0};
    std::atomic<int> downloads{0};

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    nlohmann::json lastQuery;
};

}  // namespace socialtest
