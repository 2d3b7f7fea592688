// VLTimer: tracked delayed calls over the pausable timers.
#include "vlplinthlibrary/core/VLTimer.h"

#include <algorithm>

#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

namespace {
// Creates delayed calls and keeps weak references to the tracked ones, so that they can be
// cancelled together without being kept alive by the list. Finished or destroyed timers stay
// listed until a later tracked call finds the list at its threshold and sweeps them out.
bool isFinished(const std::weak_ptr<PausableTimer>& entry) {
    auto timer = entry.lock();
    return !timer || timer->shouldRemove();
}
}  // namespace

VLTimer::VLTimer(Context& context) : pausable_(context.get<VLPausableTimer>()) {}

TimerHandle VLTimer::performWithDelay(double delayMs, TimerCallback callback, int repetitions, bool track) {
    TimerHandle timer = pausable_.newTimer(delayMs, std::move(callback), repetitions);
    if (track) {
        if (tracked_.size() >= compactAt_) {
            std::erase_if(tracked_, isFinished);
            // Doubling the survivors spaces the sweeps out as the list grows: 200 live timers set
            // the next one at 400, while 10 give the minimum of 64.
            compactAt_ = std::max<std::size_t>(64, tracked_.size() * 2);
        }
        tracked_.push_back(timer);
    }
    return timer;
}

TimerHandle VLTimer::performWithDelay(double delayMs, TimerCallback callback, bool track) {
    return performWithDelay(delayMs, std::move(callback), 1, track);
}

void VLTimer::cancel(const TimerHandle& timer) {
    if (timer) timer->cancel();
}

void VLTimer::cancelAll() {
    // The list is moved out first, so timers tracked during the loop neither disturb it nor get
    // cancelled by it.
    std::vector<std::weak_ptr<PausableTimer>> timers = std::move(tracked_);
    tracked_.clear();
    for (const auto& entry : timers) {
        if (auto timer = entry.lock()) timer->cancel();
    }
}

std::size_t VLTimer::trackedCount() const {
    return static_cast<std::size_t>(std::count_if(tracked_.begin(), tracked_.end(),
                                                  [](const auto& entry) { return !isFinished(entry); }));
}

}  // namespace vl
