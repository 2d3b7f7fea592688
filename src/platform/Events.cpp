/*
 * Keeps one channel of listeners per event name, plus a table from each token to its name so that
 * a token alone is enough to remove a listener. Dispatch walks a channel by index with its depth
 * above zero; a removal in that time only marks the entry, and the outermost dispatch erases
 * marked entries at its end. Channels are never erased, so pointers to them survive nested calls.
 */
#include "platform/Events.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace platform {

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

ListenerId EventDispatcher::addListener(std::string_view name, EventListener listener) {
    ListenerId id = nextId_++;
    auto it = channels_.find(name);
    if (it == channels_.end()) {
        it = channels_.emplace(std::string(name), Channel{}).first;
    }
    it->second.entries.push_back(Entry{id, std::move(listener)});
    owners_.emplace(id, std::string(name));
    return id;
}

bool EventDispatcher::removeListener(ListenerId id) {
    auto owner = owners_.find(id);
    if (owner == owners_.end()) {
        return false;
    }
    // The lookup reads the name stored in the owner record, so it has to come before the erase.
    Channel* channel = find(owner->second);
    owners_.erase(owner);
    if (channel == nullptr) {
        return false;
    }
    for (Entry& entry : channel->entries) {
        if (entry.id == id && !entry.removed) {
            // Marked, not erased: a delivery may be running the very function this entry holds.
            entry.removed = true;
            channel->dirty = true;
            break;
        }
    }
    if (channel->depth == 0) {
        compact(*channel);
    }
    return true;
}

nlohmann::json EventDispatcher::dispatch(std::string_view name) {
    static const nlohmann::json empty = nlohmann::json::object();
    return dispatch(name, empty);
}

nlohmann::json EventDispatcher::dispatch(std::string_view name, const nlohmann::json& data) {
    nlohmann::json result;
    Channel* channel = find(name);
    if (channel == nullptr) {
        return result;
    }
    // The map's own key survives a rehash caused by a listener adding a new name, so Event can
    // refer to it.
    const std::string& key = channels_.find(name)->first;
    // Entries added during delivery land past `count` and wait for the next event.
    const size_t count = channel->entries.size();
    ++channel->depth;
    // Undone also when a listener throws, so the channel keeps working.
    struct Depth {
        EventDispatcher* dispatcher;
        Channel* channel;
        // When a listener dispatches the same name again, depth goes 1, 2, 1, 0; only the last
        // step may compact, since the outer loop still indexes the entries.
        ~Depth() {
            if (--channel->depth == 0 && channel->dirty) dispatcher->compact(*channel);
        }
    } depth{this, channel};
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = channel->entries[i];
        if (entry.removed) {
            continue;
        }
        nlohmann::json answer;
        entry.listener(Event{key, data, answer});
        if (result.is_null() && !answer.is_null()) {
            result = std::move(answer);
        }
    }
    return result;
}

size_t EventDispatcher::listenerCount(std::string_view name) const {
    auto it = channels_.find(name);
    if (it == channels_.end()) {
        return 0;
    }
    return static_cast<size_t>(std::count_if(it->second.entries.begin(), it->second.entries.end(),
                                             [](const Entry& entry) { return !entry.removed; }));
}

EventDispatcher::Channel* EventDispatcher::find(std::string_view name) {
    auto it = channels_.find(name);
    return it == channels_.end() ? nullptr : &it->second;
}

void EventDispatcher::compact(Channel& channel) {
    std::erase_if(channel.entries, [](const Entry& entry) { return entry.removed; });
    channel.dirty = false;
}

ScopedListener& ScopedListener::operator=(ScopedListener&& other) noexcept {
    if (this != &other) {
        // Overwriting the id first would leave the old listener registered with nobody to remove
        // it.
        reset();
        dispatcher_ = other.dispatcher_;
        id_ = other.id_;
        other.dispatcher_ = nullptr;
        other.id_ = 0;
    }
    return *this;
}

void ScopedListener::reset() {
    // The dispatcher must still be alive here, unless this object is empty or moved from.
    if (dispatcher_ != nullptr) {
        dispatcher_->removeListener(id_);
    }
    dispatcher_ = nullptr;
    id_ = 0;
}

}  // namespace platform
