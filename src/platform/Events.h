// Events: the runtime's one dispatcher of named events with record payloads.
// Listeners are removed by the token their registration returned; a listener
// may remove itself or any other listener while an event is being delivered.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

namespace platform {

using ListenerId = std::uint64_t;

struct Event {
    const std::string& name;
    const nlohmann::json& data;
    // A listener that answers sets this; dispatch() returns the first answer.
    nlohmann::json& answer;
};

using EventListener = std::function<void(const Event&)>;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    ListenerId addListener(std::string_view name, EventListener listener);
    // Answers false when the token is unknown or already removed.
    bool removeListener(ListenerId id);
    // Delivers to the listeners registered when delivery starts, in
    // registration order, and returns the first non-null answer (or null).
    nlohmann::json dispatch(std::string_view name, const nlohmann::json& data);
    nlohmann::json dispatch(std::string_view name);
    size_t listenerCount(std::string_view name) const;

private:
    struct Entry {
        ListenerId id;
        EventListener listener;
        bool removed = false;
    };
    struct Channel {
        std::deque<Entry> entries;  // deque: references survive push_back during delivery
        int depth = 0;  // dispatches in progress on this channel
        bool dirty = false;
    };
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    Channel* find(std::string_view name);
    void compact(Channel& channel);

    std::unordered_map<std::string, Channel, StringHash, std::equal_to<>> channels_;
    std::unordered_map<ListenerId, std::string> owners_;
    ListenerId nextId_ = 1;
};

// Removes its listener when destroyed; for objects that listen for their lifetime.
class ScopedListener {
public:
    ScopedListener() = default;
    ScopedListener(EventDispatcher& dispatcher, ListenerId id) : dispatcher_(&dispatcher), id_(id) {}
    ScopedListener(ScopedListener&& other) noexcept { *this = std::move(other); }
    ScopedListener& operator=(ScopedListener&& other) noexcept;
    ~ScopedListener() { reset(); }
    void reset();

private:
    EventDispatcher* dispatcher_ = nullptr;
    ListenerId id_ = 0;
};

}  // namespace platform
