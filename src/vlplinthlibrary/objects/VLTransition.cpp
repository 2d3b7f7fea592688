// VLTransition: per-owner registry of platform tweens (see the header).
#include "vlplinthlibrary/objects/VLTransition.h"

#include <vector>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

// Looked up once, so a tween facility installed in the context later is not noticed. While the
// pointer is null, starting a tween throws, and pausing, resuming or cancelling reaches no tween.
VLTransition::VLTransition(Context& context) : tweens_(context.find<platform::Tweens>()) {}

platform::Tweens& VLTransition::requireTweens() const {
    if (tweens_ == nullptr) throw Error("ERROR : VLTransition : transitionTo - no platform tween facility");
    return *tweens_;
}

// Gives the lowest number whose entry is absent or expired: with 1 and 3 live and 2 expired, the
// answer is 2. A number kept after its tween has gone can therefore come to name a different
// tween.
long long VLTransition::nextFreeNumber() const {
    long long number = 1;
    for (;;) {
        auto it = transitions_.find(TransitionId{number});
        if (it == transitions_.end() || it->second.expired()) return number;
        ++number;
    }
}

TransitionId VLTransition::take(std::optional<TransitionId> id) {
    if (!id) return TransitionId{nextFreeNumber()};
    cancelTransition(*id);
    return *id;
}

TransitionId VLTransition::transitionTo(std::shared_ptr<platform::PropertyTarget> object,
                                        platform::TweenParams params, std::optional<TransitionId> id) {
    // Checked before take(), so that a missing facility throws while the entry already under this
    // id is still untouched.
    platform::Tweens& tweens = requireTweens();
    TransitionId key = take(std::move(id));
    // The registry keeps only a weak reference; the entry expires by itself once nothing else
    // holds the tween.
    transitions_[key] = tweens.to(std::move(object), std::move(params));
    return key;
}

TransitionId VLTransition::transitionFrom(std::shared_ptr<platform::PropertyTarget> object,
                                          platform::TweenParams params, std::optional<TransitionId> id) {
    platform::Tweens& tweens = requireTweens();
    TransitionId key = take(std::move(id));
    transitions_[key] = tweens.from(std::move(object), std::move(params));
    return key;
}

// Registers a tween started elsewhere and needs no tween facility. The handle is stored weakly, so
// someone else must keep the tween alive. Whatever ran under the given id is cancelled first.
TransitionId VLTransition::addTransitionHandle(const platform::TweenHandle& handle, std::optional<TransitionId> id) {
    TransitionId key = take(std::move(id));
    transitions_[key] = handle;
    return key;
}

// Null means either an unknown id or a tween that no longer exists; callers cannot tell the two
// apart.
platform::TweenHandle VLTransition::transition(const TransitionId& id) const {
    auto it = transitions_.find(id);
    return it == transitions_.end() ? nullptr : it->second.lock();
}

void VLTransition::pauseTransition(const TransitionId& id) {
    if (auto tween = transition(id); tween && tweens_) tweens_->pause(tween);
}

void VLTransition::resumeTransition(const TransitionId& id) {
    if (auto tween = transition(id); tween && tweens_) tweens_->resume(tween);
}

void VLTransition::cancelTransition(const TransitionId& id) {
    auto it = transitions_.find(id);
    if (it == transitions_.end()) return;
    platform::TweenHandle tween = it->second.lock();
    // The entry goes before the tween is cancelled, so a callback run by the cancel can register a
    // new tween under the same id without having it erased here. The strong handle taken above
    // keeps the old tween alive until then.
    transitions_.erase(it);
    if (tween && tweens_) tweens_->cancel(tween);
}

namespace {
// Live tweens first, so callbacks run by an action cannot disturb the walk.
std::vector<platform::TweenHandle> liveTweens(const std::map<TransitionId, std::weak_ptr<platform::Tween>>& entries) {
    std::vector<platform::TweenHandle> live;
    for (const auto& [id, weak] : entries) {
        if (auto tween = weak.lock()) live.push_back(std::move(tween));
    }
    return live;
}
}  // namespace

void VLTransition::pauseAllTransitions() {
    if (!tweens_) return;
    for (const auto& tween : liveTweens(transitions_)) tweens_->pause(tween);
}

void VLTransition::resumeAllTransitions() {
    if (!tweens_) return;
    for (const auto& tween : liveTweens(transitions_)) tweens_->resume(tween);
}

void VLTransition::cancelAllTransitions() {
    if (!tweens_) return;
    // Works on a snapshot, so tweens started by callbacks during the loop are not cancelled. The
    // entries stay in the map and read as free once their tweens expire.
    for (const auto& tween : liveTweens(transitions_)) tweens_->cancel(tween);
}

// Counts tweens that still exist, paused ones included, so the result can be smaller than the
// number of entries.
std::size_t VLTransition::liveCount() const {
    std::size_t count = 0;
    for (const auto& [id, weak] : transitions_) count += weak.expired() ? 0 : 1;
    return count;
}

}  // namespace vl
