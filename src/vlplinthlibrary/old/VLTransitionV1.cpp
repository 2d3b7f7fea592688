// VLTransitionV1: the earlier transition module (see the header).
#include "vlplinthlibrary/old/VLTransitionV1.h"

#include <algorithm>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

VLTransitionV1::VLTransitionV1(Context& context) : tweens_(context.find<platform::Tweens>()) {}

platform::Tweens& VLTransitionV1::facility() const {
    if (tweens_ == nullptr) throw Error("ERROR : VLTransition : no platform tween facility");
    return *tweens_;
}

void VLTransitionV1::record(const platform::TweenHandle& tween, bool add) {
    if (!add || !tween) return;
    // Lapsed entries are dropped here so the list stays as long as the live tweens.
    std::erase_if(recorded_, [](const std::weak_ptr<platform::Tween>& entry) { return entry.expired(); });
    recorded_.push_back(tween);
}

platform::TweenHandle VLTransitionV1::to(std::shared_ptr<platform::PropertyTarget> target, platform::TweenParams params,
                                         bool add) {
    auto tween = facility().to(std::move(target), std::move(params));
    record(tween, add);
    return tween;
}

platform::TweenHandle VLTransitionV1::from(std::shared_ptr<platform::PropertyTarget> target,
                                           platform::TweenParams params, bool add) {
    auto tween = facility().from(std::move(target), std::move(params));
    record(tween, add);
    return tween;
}

VLTransitionV1::Dissolve VLTransitionV1::dissolve(std::shared_ptr<platform::PropertyTarget> source,
                                                  std::shared_ptr<platform::PropertyTarget> destination,
                                                  double durationMs, double delayMs, bool add) {
    platform::TweenParams fadeOut;
    fadeOut.values = {{"alpha", 0.0}};
    fadeOut.time = durationMs;
    fadeOut.delay = delayMs;
    platform::TweenParams fadeIn = fadeOut;
    fadeIn.values = {{"alpha", 1.0}};
    Dissolve result;
    if (source) result.out = to(std::move(source), std::move(fadeOut), add);
    if (destination) {
        destination->setProperty("alpha", 0.0);
        result.in = to(std::move(destination), std::move(fadeIn), add);
    }
    return result;
}

void VLTransitionV1::cancel(const platform::TweenHandle& tween) {
    if (tween) facility().cancel(tween);
}

void VLTransitionV1::cancelAll() {
    // Copied first: cancelling runs onCancel callbacks, which may start tweens.
    const auto entries = recorded_;
    for (const auto& entry : entries) cancel(entry.lock());
}

std::size_t VLTransitionV1::recordedCount() const {
    return static_cast<std::size_t>(std::count_if(recorded_.begin(), recorded_.end(),
                                                  [](const auto& entry) { return !entry.expired(); }));
}

// --- an owner's record ----------------------------------------------------------

long long VLTransitionV1::Controls::count() const {
    long long n = 0;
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
    cancelTransition(id);
    transitions_[id] = tween;
    return id;
}

void VLTransitionV1::Controls::cancelTransition(const TransitionId& id) {
    auto it = transitions_.find(id);
    if (it == transitions_.end()) return;
    auto tween = it->second.lock();
    transitions_.erase(it);
    module_->cancel(tween);
}

void VLTransitionV1::Controls::cancelAllTransitions() {
    std::vector<platform::TweenHandle> live;
    for (const auto& [id, entry] : transitions_) {
        if (auto tween = entry.lock()) live.push_back(std::move(tween));
    }
    for (const auto& tween : live) module_->cancel(tween);
}

}  // namespace vl
