// VLTransition: a registry of an owner's running platform tweens under ids,
// so that the owner can pause, resume or cancel them one by one or all at
// once. Every game object carries one. Entries hold their tweens weakly: an
// entry lapses on its own once the platform and everybody else have let go of
// its tween (it completed or was cancelled). Ids are numbers given out in
// order (one more than the last of the run 1, 2, 3... still present) or any
// number or text the caller chooses. Times in milliseconds.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/tween/Tweens.h"

namespace vl {

class Context;

using TransitionId = std::variant<long long, std::string>;

class VLTransition {
public:
    // Uses the context's platform tween facility. Without one the controls
    // hold nothing and transitionTo / transitionFrom throw.
    explicit VLTransition(Context& context);
    explicit VLTransition(platform::Tweens* tweens) : tweens_(tweens) {}

    // Starts the platform tween `to(object, params)` under `id` (default: the
    // next free number); a tween already under that id is cancelled first.
    TransitionId transitionTo(std::shared_ptr<platform::PropertyTarget> object, platform::TweenParams params,
                              std::optional<TransitionId> id = std::nullopt);
    // The same with the platform's `from`.
    TransitionId transitionFrom(std::shared_ptr<platform::PropertyTarget> object, platform::TweenParams params,
                                std::optional<TransitionId> id = std::nullopt);
    // Registers a tween started elsewhere.
    TransitionId addTransitionHandle(const platform::TweenHandle& handle, std::optional<TransitionId> id = std::nullopt);

    void pauseTransition(const TransitionId& id);
    void resumeTransition(const TransitionId& id);
    void cancelTransition(const TransitionId& id);
    void pauseAllTransitions();
    void resumeAllTransitions();
    // Cancels every registered tween; the entries stay and lapse.
    void cancelAllTransitions();

    // The live tween under `id`, or null.
    platform::TweenHandle transition(const TransitionId& id) const;
    // Ids whose tweens are still alive.
    std::size_t liveCount() const;
    long long nextFreeNumber() const;
    platform::Tweens* tweens() const { return tweens_; }

private:
    platform::Tweens& requireTweens() const;
    TransitionId take(std::optional<TransitionId> id);

    platform::Tweens* tweens_ = nullptr;
    std::map<TransitionId, std::weak_ptr<platform::Tween>> transitions_;
};

}  // namespace vl
