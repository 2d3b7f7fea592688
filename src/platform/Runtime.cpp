#include "platform/Runtime.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace platform {

namespace {
// Runs `f` when the scope ends, also when a listener throws through it, so a
// failing listener leaves the frame machinery usable for the next frame.
template <class F>
struct OnExit {
    F f;
    ~OnExit() { f(); }
};
template <class F>
OnExit(F) -> OnExit<F>;
}  // namespace

Runtime::Runtime(ClockMode mode) {
    if (mode == ClockMode::Virtual) {
        auto clock = std::make_unique<VirtualClock>();
        virtualClock_ = clock.get();
        clock_ = std::move(clock);
    } else {
        clock_ = std::make_unique<RealClock>();
    }
    hooks_.reserve(16);
    enterFrame_.reserve(64);
}

Runtime::~Runtime() = default;

void Runtime::runFrame() {
    const double now = nowMs();
    FrameInfo info{now, frameIndex_ == 0 ? 0.0 : now - lastFrameMs_, frameIndex_};
    ++hookDepth_;
    OnExit finish{[&] {
        --hookDepth_;
        if (hookDepth_ == 0 && hooksDirty_) {
            compactHooks();
        }
        lastFrameMs_ = now;
        ++frameIndex_;
    }};
    runPosted();
    runHooks(FramePhase::Input, info);
    timers_.fireDue(now);
    runEnterFrame(info);
    runHooks(FramePhase::Physics, info);
    runHooks(FramePhase::Render, info);
}

void Runtime::advance(double ms) {
    if (virtualClock_ == nullptr) {
        throw std::logic_error("ERROR : Runtime advance: only the virtual clock can be advanced");
    }
    const double target = virtualClock_->nowMs() + ms;
    // Frame n happens at n * 1000 / 60 ms: computed from the index, never
    // accumulated, so time stamps stay exact over long runs.
    for (;;) {
        const double next = static_cast<double>(frameIndex_) * kFrameMs;
        if (next > target + 1e-9) {
            break;
        }
        virtualClock_->setMs(std::max(next, virtualClock_->nowMs()));
        runFrame();
    }
    virtualClock_->setMs(std::max(target, virtualClock_->nowMs()));
}

void Runtime::advanceFrames(int count) {
    if (virtualClock_ == nullptr) {
        throw std::logic_error("ERROR : Runtime advanceFrames: only the virtual clock can be advanced");
    }
    for (int i = 0; i < count; ++i) {
        const double next = static_cast<double>(frameIndex_) * kFrameMs;
        virtualClock_->setMs(std::max(next, virtualClock_->nowMs()));
        runFrame();
    }
}

ListenerId Runtime::addEnterFrameListener(EnterFrameListener listener) {
    ListenerId id = nextHookId_++;
    enterFrame_.push_back(Hook{id, FramePhase::Render, std::move(listener)});
    return id;
}

bool Runtime::removeEnterFrameListener(ListenerId id) { return markRemoved(enterFrame_, id); }

ListenerId Runtime::newestEnterFrameListener() const {
    for (auto hook = enterFrame_.rbegin(); hook != enterFrame_.rend(); ++hook) {
        if (!hook->removed) return hook->id;
    }
    return 0;
}

ListenerId Runtime::addFrameHook(FramePhase phase, FrameHook hook) {
    ListenerId id = nextHookId_++;
    hooks_.push_back(Hook{id, phase, std::move(hook)});
    return id;
}

bool Runtime::removeFrameHook(ListenerId id) { return markRemoved(hooks_, id); }

// Removal during a frame only marks the entry; the vectors are compacted once
// no frame is running, so the loops over them stay valid.
bool Runtime::markRemoved(std::vector<Hook>& list, ListenerId id) {
    for (Hook& hook : list) {
        if (hook.id == id && !hook.removed) {
            hook.removed = true;
            hooksDirty_ = true;
            if (hookDepth_ == 0) {
                compactHooks();
            }
            return true;
        }
    }
    return false;
}

TimerId Runtime::performWithDelay(double delayMs, TimerCallback callback, int iterations) {
    return timers_.performWithDelay(nowMs(), delayMs, std::move(callback), iterations);
}

bool Runtime::dispatchKey(const nlohmann::json& data) {
    // A copy: a handler that takes the key usually closes its screen and
    // removes itself.
    const auto handlers = modalKeyHandlers_;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if ((*it->second)(data)) return true;
    }
    return events_.dispatch("key", data) == true;
}

ListenerId Runtime::addModalKeyHandler(ModalKeyHandler handler) {
    const ListenerId id = nextModalKeyHandlerId_++;
    modalKeyHandlers_.emplace_back(id, std::make_shared<const ModalKeyHandler>(std::move(handler)));
    return id;
}

void ModalKeyGrab::takeBackKey(std::function<void()> close) {
    take([close = std::move(close)](const nlohmann::json& key) {
        if (key.value("keyName", "") != "back") return false;
        if (key.value("phase", "") == "up") close();
        return true;
    });
}

void Runtime::removeModalKeyHandler(ListenerId id) {
    std::erase_if(modalKeyHandlers_, [id](const auto& entry) { return entry.first == id; });
}

void Runtime::dispatchSystemEvent(std::string_view type, const nlohmann::json* extra) {
    nlohmann::json data = extra != nullptr && extra->is_object() ? *extra : nlohmann::json::object();
    data["type"] = std::string(type);
    events_.dispatch("system", data);
}

void Runtime::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(task));
}

void Runtime::runPosted() {
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        if (posted_.empty()) {
            return;
        }
        running_.swap(posted_);
    }
    size_t next = 0;
    // Tasks after one that throws wait for the next frame instead of being lost.
    OnExit requeue{[&] {
        if (next < running_.size()) {
            std::lock_guard<std::mutex> lock(postedMutex_);
            posted_.insert(posted_.begin(), std::make_move_iterator(running_.begin() + static_cast<long>(next)),
                           std::make_move_iterator(running_.end()));
        }
        running_.clear();
    }};
    while (next < running_.size()) {
        auto task = std::move(running_[next++]);
        task();
    }
}

// Listeners added during a frame join from the next phase they reach; indexes
// (not iterators) keep the loops valid while the vectors grow.
void Runtime::runHooks(FramePhase phase, const FrameInfo& info) {
    const size_t count = hooks_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!hooks_[i].removed && hooks_[i].phase == phase) {
            FrameHook hook = std::move(hooks_[i].hook);
            OnExit restore{[&] { hooks_[i].hook = std::move(hook); }};
            hook(info);
        }
    }
}

void Runtime::runEnterFrame(const FrameInfo& info) {
    const size_t count = enterFrame_.size();
    runningEnterFrame_ = true;
    OnExit done{[&] { runningEnterFrame_ = false; }};
    for (size_t i = 0; i < count; ++i) {
        if (!enterFrame_[i].removed) {
            // Moved out while running: a listener may add listeners (growing
            // the vector) or remove itself.
            FrameHook listener = std::move(enterFrame_[i].hook);
            OnExit restore{[&] { enterFrame_[i].hook = std::move(listener); }};
            listener(info);
        }
    }
}

void Runtime::compactHooks() {
    std::erase_if(hooks_, [](const Hook& hook) { return hook.removed; });
    std::erase_if(enterFrame_, [](const Hook& hook) { return hook.removed; });
    hooksDirty_ = false;
}

}  // namespace platform
