// VLTransitionV1: the earlier transition module (see the header).
#include "vlplinthlibrary/old/VLTransitionV1.h"

#include <algorithm>

#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLRequire.h"

namespace vl {

// Starts, records and cancels tweens through one Recorder, shared by the module, the operations
// put in VLOld and the facility's start observer. After load, a started tween reaches the list
// through the observer, and start holds `recording` at the caller's `add` during the call so that
// the observer knows whether to keep it; before load, start records the tween itself. The list and
// the Controls records hold tweens weakly, so an entry can lapse at any time and is locked before
// use.
struct VLTransitionV1::Recorder {
    std::weak_ptr<platform::Tweens> tweens;
    std::vector<std::weak_ptr<platform::Tween>> recorded;
    bool recording = true;  // false while an unrecorded tween starts
    bool loaded = false;

    // Locks a weak pointer at each use rather than owning the facility: the facility's observer
    // holds this Recorder, so a strong pointer back would keep both alive for good.
    platform::Tweens& facility() const {
        auto live = tweens.lock();
        if (!live) throw Error("ERROR : VLTransition : no platform tween facility");
        return *live;
    }

    void record(const platform::TweenHandle& tween) {
        if (!recording || !tween) return;
        // Lapsed entries go before the list would grow, so it stays as long as the live tweens.
        if (recorded.size() == recorded.capacity()) {
            // With 4 entries in a capacity of 4 and 3 of them lapsed, the list shrinks to 1 and
            // the push makes 2 without a reallocation.
            std::erase_if(recorded, [](const std::weak_ptr<platform::Tween>& entry) { return entry.expired(); });
        }
        recorded.push_back(tween);
    }

    // Starts a tween through the facility, recorded or not.
    platform::TweenHandle start(bool isFrom, std::shared_ptr<platform::PropertyTarget> target,
                                platform::TweenParams params, bool add) {
        platform::Tweens& tweens = facility();
        // The earlier value is put back on both ways out, so a start nested in another, or one
        // that throws, leaves the outer call's setting intact.
        const bool wasRecording = recording;
        recording = add;
        platform::TweenHandle tween;
        try {
            tween = isFrom ? tweens.from(std::move(target), std::move(params))
                           : tweens.to(std::move(target), std::move(params));
        } catch (...) {
            recording = wasRecording;
            throw;
        }
        recording = wasRecording;
        // Without the facility's observer (not loaded), the module records its own tweens.
        if (!loaded && add && tween) record(tween);
        return tween;
    }

    DissolveTweens dissolve(std::shared_ptr<platform::PropertyTarget> source,
                            std::shared_ptr<platform::PropertyTarget> destination, double durationMs, double delayMs,
                            bool add) {
        platform::TweenParams fadeOut;
        fadeOut.values = {{"alpha", 0.0}};
        fadeOut.time = durationMs;
        fadeOut.delay = delayMs;
        // Copied before fadeOut is moved from below, so both fades share one time and delay.
        platform::TweenParams fadeIn = fadeOut;
        fadeIn.values = {{"alpha", 1.0}};
        DissolveTweens result;
        if (source) result.out = start(false, std::move(source), std::move(fadeOut), add);
        if (destination) {
            // Set at once rather than by the tween, so the destination is already invisible while
            // the delay runs. A null source or destination is skipped and its handle in the result
            // stays empty.
            destination->setProperty("alpha", 0.0);
            result.in = start(false, std::move(destination), std::move(fadeIn), add);
        }
        return result;
    }

    void cancel(const platform::TweenHandle& tween) const {
        if (tween) facility().cancel(tween);
    }
};

VLTransitionV1::VLTransitionV1(Context& context) : context_(context), recorder_(std::make_shared<Recorder>()) {
    recorder_->tweens = context.findShared<platform::Tweens>();
}

// Runs its body once, guarded by `loaded`. The closures capture the Recorder and not `this`, so
// they stay valid after the module is gone; those kept in VLOld pass false for `add`, which keeps
// their tweens out of the list.
void VLTransitionV1::load() {
    if (recorder_->loaded) return;
    recorder_->loaded = true;
    const auto* root = context_.find<VLConfigRoot>();
    context_.get<VLRequire>().require((root != nullptr ? root->configVL.libPath : "vlplinthlibrary.") + "VLTable");

    VLOld& old = context_.get<VLOld>();
    std::shared_ptr<Recorder> recorder = recorder_;
    old.transitionTo = [recorder](std::shared_ptr<platform::PropertyTarget> target, platform::TweenParams params) {
        return recorder->start(false, std::move(target), std::move(params), false);
    };
    old.transitionFrom = [recorder](std::shared_ptr<platform::PropertyTarget> target, platform::TweenParams params) {
        return recorder->start(true, std::move(target), std::move(params), false);
    };
    old.transitionDissolve = [recorder](std::shared_ptr<platform::PropertyTarget> source,
                                        std::shared_ptr<platform::PropertyTarget> destination, double durationMs,
                                        double delayMs) {
        return recorder->dissolve(std::move(source), std::move(destination), durationMs, delayMs, false);
    };
    old.transitionCancel = [recorder](const platform::TweenHandle& tween) { recorder->cancel(tween); };

    if (auto tweens = recorder_->tweens.lock()) {
        tweens->setStartObserver([recorder](const platform::TweenHandle& tween) { recorder->record(tween); });
    }
}

platform::TweenHandle VLTransitionV1::to(std::shared_ptr<platform::PropertyTarget> target, platform::TweenParams params,
                                         bool add) {
    return recorder_->start(false, std::move(target), std::move(params), add);
}

platform::TweenHandle VLTransitionV1::from(std::shared_ptr<platform::PropertyTarget> target,
                                           platform::TweenParams params, bool add) {
    return recorder_->start(true, std::move(target), std::move(params), add);
}

VLTransitionV1::Dissolve VLTransitionV1::dissolve(std::shared_ptr<platform::PropertyTarget> source,
                                                  std::shared_ptr<platform::PropertyTarget> destination,
                                                  double durationMs, double delayMs, bool add) {
    return recorder_->dissolve(std::move(source), std::move(destination), durationMs, delayMs, add);
}

void VLTransitionV1::cancel(const platform::TweenHandle& tween) { recorder_->cancel(tween); }

void VLTransitionV1::cancelAll() {
    // Copied first: cancelling runs onCancel callbacks, which may start tweens.
    const auto entries = recorder_->recorded;
    // Lapsed entries lock to null, which cancel ignores. Tweens started by the callbacks are not
    // in the copy and keep running, and the list itself isn't cleared.
    for (const auto& entry : entries) cancel(entry.lock());
}

std::size_t VLTransitionV1::recordedCount() const {
    const auto& recorded = recorder_->recorded;
    return static_cast<std::size_t>(
        std::count_if(recorded.begin(), recorded.end(), [](const auto& entry) { return !entry.expired(); }));
}

VLTransitionV1::Controls addTransitionControlsToTable(Context& context) {
    auto* module = context.find<VLTransitionV1>();
    if (module == nullptr) {
        throw Error("ERROR : VLTransition : addTransitionControlsToTable - VLTransition-v1 is not loaded");
    }
    return module->addTransitionControlsToTable();
}

// --- an owner's record ----------------------------------------------------------

long long VLTransitionV1::Controls::count() const {
    long long n = 0;
    // Counts the unbroken run of live entries from 1 up. With 1 and 3 live and 2 lapsed the answer
    // is 1, so the next append takes 2; after that the count is 3.
    for (;;) {
        auto it = transitions_.find(TransitionId(n + 1));
        if (it == transitions_.end() || it->second.expired()) return n;
        ++n;
    }
}

TransitionId VLTransitionV1::Controls::startTransition(const platform::TweenHandle& tween) {
    const TransitionId index(count() + 1);
    transitions_[index] = tween;
    return index;
}

TransitionId VLTransitionV1::Controls::startTransition(const TransitionId& id, const platform::TweenHandle& tween) {
    // Has to come before the store: cancelTransition erases whatever sits under the id, so the
    // other order would cancel and drop the new tween.
    cancelTransition(id);
    transitions_[id] = tween;
    return id;
}

void VLTransitionV1::Controls::cancelTransition(const TransitionId& id) {
    auto it = transitions_.find(id);
    if (it == transitions_.end()) return;
    auto tween = it->second.lock();
    // Erased before the cancel, whose callbacks may register a new tween under this id; erasing
    // afterwards could drop that one.
    transitions_.erase(it);
    module_->cancel(tween);
}

void VLTransitionV1::Controls::cancelAllTransitions() {
    // Strong handles are gathered first because callbacks run by a cancel may change the map,
    // which would upset a loop still walking it.
    std::vector<platform::TweenHandle> live;
    for (const auto& [id, entry] : transitions_) {
        if (auto tween = entry.lock()) live.push_back(std::move(tween));
    }
    for (const auto& tween : live) module_->cancel(tween);
}

}  // namespace vl
