// VLTransitionV1: the earlier transition module, loaded only as
// "vlplinthlibrary.old.VLTransition-v1". Loading it changes the platform's
// tween facility for the rest of the run: the facility's operations as they
// were go to VLOld, and from then on every tween the facility starts, for
// any part of the program, is recorded in one list that holds it weakly, so
// that `cancelAll` cancels every recorded tween. This module's own `to`,
// `from` and `dissolve` take `add`: false leaves the tween unrecorded.
// `cancel` of no tween does nothing. Owners get small weak records of tweens
// they started themselves (`startTransition` registers, it starts nothing).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/core/VLOld.h"
#include "vlplinthlibrary/objects/VLTransition.h"

namespace vl {

class Context;

class VLTransitionV1 {
public:
    explicit VLTransitionV1(Context& context);

    // Once, when the module is first loaded: keeps the facility's operations
    // in VLOld and makes the facility record every tween it starts.
    void load();

    // The facility's tweens; with `add` (the default) the tween is recorded.
    platform::TweenHandle to(std::shared_ptr<platform::PropertyTarget> target, platform::TweenParams params,
                             bool add = true);
    platform::TweenHandle from(std::shared_ptr<platform::PropertyTarget> target, platform::TweenParams params,
                               bool add = true);
    // Cross-dissolve: `source` fades out while `destination` fades in, over
    // `durationMs` after `delayMs`.
    using Dissolve = DissolveTweens;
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

    // The list of recorded tweens, shared with the facility's start observer
    // and the operations kept in VLOld, which may outlive the module.
    struct Recorder;

private:
    Context& context_;
    std::shared_ptr<Recorder> recorder_;
};

// The global `addTransitionControlsToTable` that loading the module defines:
// an owner's record on the loaded module. Stops when it was never loaded.
VLTransitionV1::Controls addTransitionControlsToTable(Context& context);

}  // namespace vl
