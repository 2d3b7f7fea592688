// VLLeakDetector: the tracker and its repeating report.
#include "vlplinthlibrary/core/VLLeakDetector.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"

namespace vl {

namespace {

// Lists on a timer which registered objects are still alive. track() keeps weak pointers, so being
// watched does not prolong an object's life, and report() drops the expired ones before it prints
// the rest through the context's logger or the configured print function. Tracking is independent
// of start() and stop(), which control only the timer.
std::string identityOf(const void* object) { return fmt::format("object: {}", object); }

// Compares ownership, not addresses: two pointers sharing one owner are the same object. This also
// works for expired entries, so a new object at a dead one's address is not mistaken for it.
bool sameObject(const std::weak_ptr<void>& tracked, const std::shared_ptr<void>& object) {
    return !tracked.owner_before(object) && !object.owner_before(tracked);
}

}  // namespace

std::shared_ptr<VLLeakDetector> VLLeakDetector::create(Context& context) {
    return std::make_shared<VLLeakDetector>(context);
}

VLLeakDetector::VLLeakDetector(Context& context) : context_(context), timers_(context) {}

void VLLeakDetector::start(VLLeakDetectorConfig config) {
    // A second start is ignored along with its config; stop first to change the delay or the print
    // function.
    if (started_) return;
    started_ = true;
    config_ = std::move(config);
    timers_.startTimer(kTimerId, config_.delay, [this](const TimerFiring&) { report(); }, 0);
}

void VLLeakDetector::stop() {
    if (!started_) return;
    started_ = false;
    timers_.stopTimer(kTimerId);
}

void VLLeakDetector::track(const std::shared_ptr<void>& object) {
    // Null is never stored, so untrack() with null matches no entry.
    if (!object) return;
    const bool known = std::any_of(tracked_.begin(), tracked_.end(),
                                   [&](const std::weak_ptr<void>& tracked) { return sameObject(tracked, object); });
    if (!known) tracked_.emplace_back(object);
}

void VLLeakDetector::untrack(const std::shared_ptr<void>& object) {
    std::erase_if(tracked_, [&](const std::weak_ptr<void>& tracked) { return sameObject(tracked, object); });
}

// Counts without removing expired entries, so it can be lower than the size of the list between
// reports.
std::size_t VLLeakDetector::aliveCount() const {
    return static_cast<std::size_t>(
        std::count_if(tracked_.begin(), tracked_.end(), [](const std::weak_ptr<void>& t) { return !t.expired(); }));
}

// Objects that died since the last report are forgotten first (the
// counterpart of a full collection before looking).
void VLLeakDetector::report() {
    std::erase_if(tracked_, [](const std::weak_ptr<void>& tracked) { return tracked.expired(); });
    // Taken once, so the START and END lines of a report carry the same time and can be paired.
    const std::string time = fmt::format("{}", context_.runtime().wallSeconds());
    printLine("= VLLeakDetector START = : \t" + identity() + "\t" + time);
    for (const std::weak_ptr<void>& tracked : tracked_) {
        // The lock keeps the object alive while it is printed. One that has died since the
        // clean-up above is skipped here, but is still included in the total below.
        std::shared_ptr<void> object = tracked.lock();
        if (!object) continue;
        if (config_.print) {
            config_.print(object);
        } else {
            printLine(identityOf(object.get()));
        }
    }
    printLine("Vesk objects tracked:\t" + std::to_string(tracked_.size()));
    printLine("= VLLeakDetector  END  = : \t" + identity() + "\t" + time);
}

void VLLeakDetector::printLine(const std::string& line) { context_.get<VLLogger>().printLine(line); }

std::string VLLeakDetector::identity() const { return identityOf(this); }

}  // namespace vl
