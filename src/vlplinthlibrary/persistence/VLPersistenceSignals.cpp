// VLPersistenceSignals: synchronous signal delivery (see the header).
#include "vlplinthlibrary/persistence/VLPersistenceSignals.h"

#include <algorithm>

namespace vl {

// Delivers a posted payload to the listeners whose joined path equals the posted one, so {"a",
// "b"} and {"a/b"} both name "a/b".
std::string VLPersistenceSignals::pathOf(const std::vector<std::string>& crumbs) {
    std::string path;
    for (const auto& crumb : crumbs) {
        if (!path.empty()) path += "/";
        path += crumb;
    }
    return path;
}

VLPersistenceSignals::Token VLPersistenceSignals::listen(const std::vector<std::string>& path, Listener listener) {
    // Tokens count up from 1 and are not reused, so an old token cannot remove a newer listener.
    Token token = next_++;
    entries_.push_back({token, pathOf(path), std::move(listener)});
    return token;
}

void VLPersistenceSignals::remove(Token token) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [token](const Entry& e) { return e.token == token; }),
                   entries_.end());
}

void VLPersistenceSignals::post(const std::vector<std::string>& path, const nlohmann::json& payload) {
    std::string key = pathOf(path);
    // Listeners are copied out first, because one that calls listen or remove while running would
    // otherwise invalidate the loop over entries_.
    std::vector<Listener> targets;
    for (const auto& entry : entries_) {
        if (entry.path == key) targets.push_back(entry.listener);
    }
    for (auto& listener : targets) listener(payload);
    if (forward) forward(path, payload);
}

}  // namespace vl
