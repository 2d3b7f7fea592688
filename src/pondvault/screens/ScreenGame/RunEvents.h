// RunEvents: the channel on which the run reports its RunEvents inside the
// game (a context service; the run scene and the heads-up display listen).
// Delivery is synchronous, the latest listener first; a listener may post,
// listen and stop listening while it is called (one added then hears the next
// post). Posting allocates nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pondvault/screens/ScreenGame/RunEvent.h"

namespace vl {
class Context;
}

namespace pv {

class RunEvents {
    struct Listeners;

public:
    using Listener = std::function<void(const RunEvent&)>;

    // Listens until reset or destroyed; outliving the channel is fine.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription() { reset(); }
        void reset();
        explicit operator bool() const { return id_ != 0; }

    private:
        friend class RunEvents;
        Subscription(std::weak_ptr<Listeners> listeners, std::uint64_t id)
            : listeners_(std::move(listeners)), id_(id) {}
        std::weak_ptr<Listeners> listeners_;
        std::uint64_t id_ = 0;
    };

    explicit RunEvents(vl::Context&) {}
    RunEvents() = default;

    [[nodiscard]] Subscription listen(Listener listener);
    void post(const RunEvent& event);

private:
    struct Entry {
        std::uint64_t id = 0;  // 0: stopped, dropped when no delivery runs
        Listener listener;
    };
    struct Listeners {
        std::vector<Entry> entries;
        std::vector<Entry> added;  // while a delivery runs
        std::uint64_t nextId = 1;
        int deliveries = 0;
        void stop(std::uint64_t id);
        void settle();
    };
    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

}  // namespace pv
