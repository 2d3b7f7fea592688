// VLTimerControls: named and anonymous timers of one object.
#include "vlplinthlibrary/core/VLTimerControls.h"

#include <algorithm>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLTimer.h"

namespace vl {

namespace {
// Running timers are held weakly and paused ones strongly; pausing and resuming move a handle from
// one side to the other. Named timers are reached by id, while anonymous ones can be paused,
// resumed or stopped only in bulk. A weak entry may outlast its timer, so the running side is
// locked, and the result tested, before a timer is touched. New timers come from VLTimer, and
// destruction ends in stopAllTimers.
bool isLive(const TimerHandle& timer) { return timer && !timer->shouldRemove(); }
}  // namespace

VLTimerControls::VLTimerControls(Context& context) : context_(context) {}

VLTimerControls::~VLTimerControls() { stopAllTimers(); }

void VLTimerControls::startTimer(const std::string& id, double ms, TimerCallback callback, int repetitions,
                                 bool track) {
    // The namesake has to go first: overwriting the entry would only drop a weak pointer and leave
    // the old timer firing, and a paused namesake could later be resumed beside the new one.
    stopTimer(id);
    runningNamed_[id] = context_.get<VLTimer>().performWithDelay(ms, std::move(callback), repetitions, track);
}

void VLTimerControls::startTimer(double ms, TimerCallback callback, int repetitions, bool track) {
    dropFinishedAnonymous();
    runningAnonymous_.push_back(context_.get<VLTimer>().performWithDelay(ms, std::move(callback), repetitions, track));
}

// Completed anonymous timers would otherwise pile up in the running set.
void VLTimerControls::dropFinishedAnonymous() {
    std::erase_if(runningAnonymous_, [](const std::weak_ptr<PausableTimer>& entry) { return !isLive(entry.lock()); });
}

void VLTimerControls::pauseTimer(std::string_view id) {
    auto it = runningNamed_.find(id);
    if (it == runningNamed_.end()) return;
    TimerHandle timer = it->second.lock();
    // The entry is erased before the live test, so the id of a finished timer is cleaned up here
    // too.
    runningNamed_.erase(it);
    if (!isLive(timer)) return;
    timer->pause();
    pausedNamed_.emplace(std::string(id), std::move(timer));
}

void VLTimerControls::resumeTimer(std::string_view id) {
    auto it = pausedNamed_.find(id);
    if (it == pausedNamed_.end()) return;
    // Moving the handle out keeps the timer alive after its paused entry, which owned it, is
    // erased.
    TimerHandle timer = std::move(it->second);
    pausedNamed_.erase(it);
    timer->resume();
    // The running map takes only a weak reference, so from here on the controls no longer keep the
    // timer alive.
    if (isLive(timer)) runningNamed_.emplace(std::string(id), timer);
}

void VLTimerControls::stopTimer(std::string_view id) {
    if (auto it = runningNamed_.find(id); it != runningNamed_.end()) {
        if (TimerHandle timer = it->second.lock()) timer->cancel();
        runningNamed_.erase(it);
    }
    if (auto it = pausedNamed_.find(id); it != pausedNamed_.end()) {
        it->second->cancel();
        pausedNamed_.erase(it);
    }
}

void VLTimerControls::pauseAllTimers() {
    for (auto& [id, entry] : runningNamed_) {
        TimerHandle timer = entry.lock();
        if (!isLive(timer)) continue;
        timer->pause();
        pausedNamed_.emplace(id, std::move(timer));
    }
    runningNamed_.clear();
    for (auto& entry : runningAnonymous_) {
        TimerHandle timer = entry.lock();
        if (!isLive(timer)) continue;
        timer->pause();
        pausedAnonymous_.push_back(std::move(timer));
    }
    runningAnonymous_.clear();
}

void VLTimerControls::resumeAllTimers() {
    // The loop walks a local map, so a change to pausedNamed_ while timers resume cannot
    // invalidate it. The explicit clear() is needed because a moved-from container has unspecified
    // contents.
    auto named = std::move(pausedNamed_);
    pausedNamed_.clear();
    for (auto& [id, timer] : named) {
        timer->resume();
        if (isLive(timer)) runningNamed_.emplace(id, timer);
    }
    auto anonymous = std::move(pausedAnonymous_);
    pausedAnonymous_.clear();
    for (auto& timer : anonymous) {
        timer->resume();
        if (isLive(timer)) runningAnonymous_.push_back(timer);
    }
}

void VLTimerControls::stopAllTimers() {
    for (auto& [id, entry] : runningNamed_) {
        if (TimerHandle timer = entry.lock()) timer->cancel();
    }
    for (auto& entry : runningAnonymous_) {
        if (TimerHandle timer = entry.lock()) timer->cancel();
    }
    for (auto& [id, timer] : pausedNamed_) timer->cancel();
    for (auto& timer : pausedAnonymous_) timer->cancel();
    runningNamed_.clear();
    runningAnonymous_.clear();
    pausedNamed_.clear();
    pausedAnonymous_.clear();
}

TimerHandle VLTimerControls::timer(std::string_view id) const {
    // A running entry whose timer is gone answers null. One that has finished but still exists is
    // returned, so a non-null handle does not imply isRunning.
    if (auto it = runningNamed_.find(id); it != runningNamed_.end()) return it->second.lock();
    if (auto it = pausedNamed_.find(id); it != pausedNamed_.end()) return it->second;
    return nullptr;
}

bool VLTimerControls::isRunning(std::string_view id) const {
    auto it = runningNamed_.find(id);
    return it != runningNamed_.end() && isLive(it->second.lock());
}

bool VLTimerControls::isPaused(std::string_view id) const { return pausedNamed_.find(id) != pausedNamed_.end(); }

std::size_t VLTimerControls::runningCount() const {
    std::size_t count = 0;
    // Entries are tested rather than counted by size because finished timers linger: three entries
    // with one finished give 2.
    for (const auto& [id, entry] : runningNamed_) count += isLive(entry.lock()) ? 1 : 0;
    for (const auto& entry : runningAnonymous_) count += isLive(entry.lock()) ? 1 : 0;
    return count;
}

}  // namespace vl
