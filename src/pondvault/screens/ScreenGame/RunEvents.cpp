// RunEvents: the run's typed report channel (see the header).
#include "pondvault/screens/ScreenGame/RunEvents.h"

#include <algorithm>

namespace pv {

// Keeps the listeners in a block that the channel owns and its subscriptions hold weakly, so
// either may end first. While post() is delivering, the list is never reshaped: stopped entries
// get id 0 and new ones wait in `added`, until settle() tidies up after the outermost delivery.
RunEvents::Subscription::Subscription(Subscription&& other) noexcept
    : listeners_(std::move(other.listeners_)), id_(other.id_) {
    other.id_ = 0;
}

RunEvents::Subscription& RunEvents::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        listeners_ = std::move(other.listeners_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void RunEvents::Subscription::reset() {
    // Does nothing if the channel is gone or this subscription was moved from.
    if (auto listeners = listeners_.lock(); listeners && id_ != 0) listeners->stop(id_);
    listeners_.reset();
    id_ = 0;
}

void RunEvents::Listeners::stop(std::uint64_t id) {
    for (auto* list : {&entries, &added}) {
        for (Entry& entry : *list) {
            // Only marked here, because the function being stopped may be the one now running.
            if (entry.id == id) entry.id = 0;
        }
    }
    settle();
}

// Outside a delivery: drops stopped listeners and takes in those added meanwhile.
void RunEvents::Listeners::settle() {
    // Nested posts raise the count, so only the last to finish gets past this.
    if (deliveries > 0) return;
    std::erase_if(entries, [](const Entry& entry) { return entry.id == 0; });
    for (Entry& entry : added) {
        if (entry.id != 0) entries.push_back(std::move(entry));
    }
    added.clear();
}

RunEvents::Subscription RunEvents::listen(Listener listener) {
    Listeners& listeners = *listeners_;
    const std::uint64_t id = listeners.nextId++;
    auto& list = listeners.deliveries > 0 ? listeners.added : listeners.entries;
    list.push_back(Entry{id, std::move(listener)});
    return Subscription(listeners_, id);
}

void RunEvents::post(const RunEvent& event) {
    // Held for the delivery: a listener may end what owns the channel.
    const std::shared_ptr<Listeners> listeners = listeners_;
    ++listeners->deliveries;
    struct DeliveryEnd {
        Listeners& listeners;
        ~DeliveryEnd() {
            --listeners.deliveries;
            listeners.settle();
        }
    } end{*listeners};
    // Ids are tested just before each call, so a listener stopped by an earlier one is skipped.
    for (std::size_t i = listeners->entries.size(); i-- > 0;) {
        if (listeners->entries[i].id != 0) listeners->entries[i].listener(event);
    }
}

}  // namespace pv
