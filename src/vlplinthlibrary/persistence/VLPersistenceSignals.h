// VLPersistenceSignals: the notifications the persistence services post and
// listen to ("kVLCommitDataToDisk", "VLCloudSave"/"PeriodicSaveFailed", the
// experience manager's paths). A signal path is its crumbs joined with "/".
// It is the seam to the library's notification center: until the center is
// wired in (see `forward`), it delivers to its own listeners synchronously.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

class VLPersistenceSignals {
public:
    using Listener = std::function<void(const nlohmann::json& payload)>;
    using Token = std::uint64_t;

    explicit VLPersistenceSignals(Context&) {}
    VLPersistenceSignals() = default;

    static std::string pathOf(const std::vector<std::string>& crumbs);

    Token listen(const std::vector<std::string>& path, Listener listener);
    void remove(Token token);
    // Delivers to the listeners registered when the post starts, then to `forward`.
    void post(const std::vector<std::string>& path, const nlohmann::json& payload = nullptr);

    // When set, every post also goes to the notification center.
    std::function<void(const std::vector<std::string>& path, const nlohmann::json& payload)> forward;

private:
    struct Entry {
        Token token;
        std::string path;
        Listener listener;
    };
    std::vector<Entry> entries_;
    Token next_ = 1;
};

}  // namespace vl
