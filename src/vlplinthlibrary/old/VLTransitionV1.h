// VLTransitionV1: the earlier transition module, loaded only as
// "vlplinthlibrary.old.VLTransition-v1". Its tween operations (to, from,
// dissolve) start platform tweens and record them in one list that holds them
// weakly, so that `cancelAll` can cancel every recorded tween; `cancel` of no
// tween does nothing. Owners get small weak records of tweens they started
// themselves (`startTransition` registers, it starts nothing). Only callers
// of this module go through the recording operations: the platform facility
// and the current transition modules work as before.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/objects/VLTransition.h"

namespace vl {

class Context;

class VLTransitionV1 {
public:
    explicit VLTransitionV1(Context& context);
    explicit VLTransitionV1(platform::Tweens& tweens) : tweens_(&tweens) {}

    // The facility's tweens; with `add` (the default) the tween is recorded.
    platform::TweenHandle to(std::shared_ptr<platform::PropertyTarget> target, platform::TweenParams params,
                             bool add = true);
    platform::TweenHandle from(std::shared_ptr<platform::PropertyTarget> target, platform::TweenParams params,
                               bool add = true);
    // Cross-dissolve: `source` fades out while `destination` fades in, over
    // `durationMs` after `delayMs`.
    struct Dissolve {
        platform::TweenHandle out, in;
    };
    Dissolve dissolve(std::shared_ptr<platform::PropertyTarget> source,
                      std::shared_ptr<platform::PropertyTarget> destination, double durationMs, double delayMs,
                      bool add = true);
    // Cancels a tween; nothing for none.
    void cancel(const platform::TweenHandle& tween);
    // Cancels every recorded tween that is still alive.
    void cancelAll();
    std::size_t recordedCount() const;

    // An owner's record of tweens, held weakly (addTransitionControlsToTable).
    class Controls {
    public:
        explicit Controls(VLTransitionV1& module) : module_(&module) {}
        // Appended at the record's count plus one; answers that index.
        TransitionId startTransition(const platform::TweenHandle& tween);
        // Under `id`, after cancelling and dropping the tween already there.
        TransitionId startTransition(const TransitionId& id, const platform::TweenHandle& tween);
        void cancelTransition(const TransitionId& id);
        // Cancels every tween of the record; the record keeps its entries.
        void cancelAllTransitions();

    private:
        long long count() const;
        VLTransitionV1* module_;
        std::map<TransitionId, std::weak_ptr<platform::Tween>> transitions_;
    };
    Controls addTransitionControlsToTable() { return Controls(*this); }

private:
    platform::Tweens& facility() const;
    void record(const platform::TweenHandle& tween, bool add);

    platform::Tweens* tweens_ = nullptr;
    std::vector<std::weak_ptr<platform::Tween>> recorded_;
};

}  // namespace vl
