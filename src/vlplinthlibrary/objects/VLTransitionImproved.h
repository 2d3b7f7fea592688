// VLTransitionImproved: the library's own frame-driven tween engine. Every
// tween computes its values from the runtime's frame time stamps with the
// named easing curves; it supports delays, loops (forward or bounce),
// fraction listeners, relative tweens, `from`, and parametric curves for a
// position or a touch joint's target. All times are in milliseconds,
// rotations in degrees.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Events.h"
#include "vlplinthlibrary/objects/VLEasingCurves.h"
#include "vlplinthlibrary/objects/VLTweenTarget.h"

namespace platform {
class DisplayObject;
class Runtime;
struct FrameInfo;
}  // namespace platform

namespace vl {

class Context;

using TweenCallback = std::function<void(VLTweenTarget& object)>;

struct VLTweenFraction {
    double fraction = 0;  // 0.5 = half of the pass
    std::function<void(VLTweenTarget& object, double fraction)> listener;
    bool used = false;  // set by the engine once the listener ran in this pass
};

struct VLTweenCurve {
    double startT = 0;
    std::function<std::pair<double, double>(double t)> curve;  // t -> (x, y)
};

struct VLTweenParams {
    // Target values (with `delta`, changes) of the properties to tween.
    std::optional<double> x, y, width, height, xScale, yScale, alpha, rotation;
    std::optional<double> maskX, maskY, maskScaleX, maskScaleY, maskRotation;
    std::optional<double> vx, vy, targetX, targetY;
    bool delta = false;
    std::string transition = "linear";
    std::optional<std::string> transitionBounce;  // default: the counterpart of `transition`
    double time = 500;
    double delay = 0;
    TweenCallback onStart, onComplete, onStop, onCancel, onLoop;
    int loopCount = 0;                     // passes after the first
    std::string loopDirection = "forward";  // or "bounce"
    std::vector<VLTweenFraction> onFrac;
    std::optional<VLTweenCurve> parametrizedCurve;        // position
    std::optional<VLTweenCurve> parametrizedCurveTarget;  // touch joint target

    std::optional<double>& value(TweenProperty property);
    const std::optional<double>& value(TweenProperty property) const;
};

class VLTransitionImproved;
class VLTween;
class VLTweenPool;

// How a lane's value reaches its storage: position and rotation move by the
// change (as translate() and rotate() would), alpha is kept within [0, 1]
// (as the object's setter keeps it), the rest is assigned.
enum class SlotWrite : std::uint8_t { kAssign, kMove, kUnit };

// What a frame reads and writes of one running tween, its first lane
// included, in one cache line. The engine keeps these side by side in one
// array (and every lane of each tween in another, for the tweens of more
// than one property and for the general step), so a frame over many tweens
// walks contiguous memory and touches a tween's own object only for its
// callbacks, fractions and curves.
struct alignas(64) VLTweenHot {
    const platform::DisplayObject* display = nullptr;  // the object's displayObject()
    double timePassed = 0, delay = 0, time = 500;
    // The first lane's numbers, copied from the engine's lanes.
    double start = 0, change = 0;
    double* slot = nullptr;
    std::uint32_t firstLane = 0;  // into the engine's lanes
    std::uint8_t laneCount = 0;
    std::uint8_t easing = easing::kLinear;  // easing::numberOf() of the curve's name
    // States in one byte, so a frame tells a plain step with one test.
    enum Flag : std::uint8_t {
        kActive = 1,
        kCanceled = 2,
        kPendingStart = 4,  // onStart has not run yet
        kFractions = 8,
        kCurves = 16,
        kDirect = 32,  // a shown display object whose lanes all have storage
        // Not stepped by a frame of the engine yet: its time runs from its
        // own start time, not from the engine's last frame time. Until then
        // `timePassed` holds that start time (its time passed is 0).
        kOwnClock = 64,
        // Made right before the next entry and alike (one lane, curve, time,
        // delay, start time): the frame checks whether the two share their
        // point of the curve. Only a hint; the check decides.
        kRunHint = 128,
    };
    std::uint8_t flags = kActive;
    SlotWrite write = SlotWrite::kAssign;  // of the first lane

    bool has(Flag flag) const { return (flags & flag) != 0; }
    void set(Flag flag, bool on) { flags = static_cast<std::uint8_t>(on ? flags | flag : flags & ~flag); }
    // Running, past nothing but its own time: stepped without a call.
    bool isPlain() const { return (flags & kPlainMask) == (kActive | kDirect); }
    // Plain but for its first frame, which counts from its own start time.
    bool isPlainButNew() const { return (flags & kPlainMask) == (kActive | kDirect | kOwnClock); }
    static constexpr std::uint8_t kPlainMask =
        kActive | kCanceled | kPendingStart | kFractions | kCurves | kDirect | kOwnClock;
};

static_assert(sizeof(VLTweenHot) == 64, "a frame streams every entry: one cache line each, the cold rest elsewhere");

// One tweened property of a running tween; `slot` is its storage when the
// object lets the engine write it directly.
struct VLTweenLane {
    TweenProperty property;
    SlotWrite write;
    double start, change, end;
    double* slot;
};

// What a frame of a steady run of the engine (see below) reads of each of
// its tweens: the first lane's numbers and the object, half an entry.
struct VLTweenRunLane {
    double start, change;
    double* slot;
    const platform::DisplayObject* display;
};

struct VLTweenExtras;

// The handle of one tween. Callers keep it to pause, resume or cancel.
class VLTween {
public:
    struct Track {
        bool active;  // the property takes part
        double start, end, change;
    };

    VLTween();
    ~VLTween();
    VLTween(const VLTween&) = delete;
    VLTween& operator=(const VLTween&) = delete;
    VLTweenTarget& object() const { return *object_; }
    const std::shared_ptr<VLTweenTarget>& objectPointer() const { return object_; }
    Track track(TweenProperty property) const;
    bool isActive() const { return has(VLTweenHot::kActive); }
    bool canceled() const { return has(VLTweenHot::kCanceled); }
    double timePassed() const;
    double time() const;
    double delay() const;
    int loopCount() const { return loopsLeft_; }
    std::string_view transitionEasing() const;
    std::string_view transitionEasingBounce() const;
    const std::vector<VLTweenFraction>& fractions() const;

private:
    friend class VLTransitionImproved;
    static constexpr size_t kNotLive = static_cast<size_t>(-1);
    static constexpr std::uint32_t kNoTicket = ~std::uint32_t{0};

    // A tween's start and end value of one property; change is end - start.
    struct Ends {
        double start, end;
    };

    // The tween's entry in the engine while it is live. The entry of a tween
    // in one of the engine's steady runs may hold an old time passed (the
    // run keeps it); the writable one gets it back and leaves the run, since
    // the caller may change the entry.
    const VLTweenHot& entry() const;
    VLTweenHot& entry();
    bool has(VLTweenHot::Flag flag) const;
    void set(VLTweenHot::Flag flag, bool on);
    // The index of its entry in the engine's arrays, or kNotLive.
    size_t slot() const;
    void runStart();
    void fireFractions(double reached);
    // `self` is this tween's handle, held so it outlives its removal.
    void complete(VLTransitionImproved& engine, size_t at, const std::shared_ptr<VLTween>& self);
    void loop(VLTransitionImproved& engine);
    void revert(VLTransitionImproved& engine);
    void evaluateCurves(double elapsed);
    void callExtra(TweenCallback VLTweenExtras::*callback);

    // What a tween's start, end and release touch lies together at the
    // front, in three cache lines with its count: the game's effects end
    // and start tweens all the time, long after their handles were last
    // read. Whatever few tweens use (fractions, curves, the other callbacks,
    // names of unknown curves) is in `extras_`, when given.
    std::shared_ptr<VLTweenTarget> object_;
    VLTransitionImproved* engine_ = nullptr;
    // Leads to its entry's index through the engine, so that entries move
    // without a visit to each handle; kNoTicket once it left the engine.
    std::uint32_t ticket_ = kNoTicket;
    int loopsLeft_ = 0;  // passes still to come after this one
    std::uint32_t activeTracks_ = 0;  // bit n: property n takes part
    std::uint8_t easing_ = easing::kLinear, bounceEasing_ = easing::kLinear;  // by easing::numberOf()
    bool bounce_ = false;
    std::uint8_t parkedFlags_ = 0;  // the entry's flags once it left the engine
    VLTweenExtras* extras_ = nullptr;  // from the engine's pool
    TweenCallback onComplete_;
    double parkedTimePassed_ = 0, parkedDelay_ = 0, parkedTime_ = 0;  // once it left the engine
    // Of the active properties only, in their order (their lanes' order).
    std::array<Ends, kTweenPropertyCount> ends_;
};

using VLTweenHandle = std::shared_ptr<VLTween>;

class VLTransitionImproved {
public:
    explicit VLTransitionImproved(Context& context);
    explicit VLTransitionImproved(platform::Runtime& runtime);
    ~VLTransitionImproved();
    VLTransitionImproved(const VLTransitionImproved&) = delete;
    VLTransitionImproved& operator=(const VLTransitionImproved&) = delete;

    VLTweenHandle to(std::shared_ptr<VLTweenTarget> object, const VLTweenParams& params);
    // Puts the object at the values of `params` (or shifts it by them), then
    // tweens it back; `params` is rewritten to hold the tween's targets.
    VLTweenHandle from(std::shared_ptr<VLTweenTarget> object, VLTweenParams& params);
    // `completed` suppresses onCancel (completion uses it).
    void cancel(const VLTweenHandle& handle, bool completed = false);
    void pause(const VLTweenHandle& handle);
    void resume(const VLTweenHandle& handle);
    void pauseAll();
    void resumeAll();
    // Cancels every live tween, newest first. Tweens that a callback starts
    // meanwhile stay live.
    void cancelAll();
    size_t liveCount() const;

private:
    friend class VLTween;
    // Tweens made together that stay alike from frame to frame (one lane,
    // one power curve, the same time passed, delay and duration, running
    // plainly): the entries [begin, end). While it is alive the run keeps
    // their time passed, and a frame reads only their lanes' copies below,
    // not the entries. Anything that may change one of its entries takes
    // that entry out first (the run splits around it), writing its time
    // passed back; a frame that reaches the run's end releases it whole.
    struct SteadyRun {
        size_t begin, end;
        double timePassed, delay, time;
        std::uint8_t easing;
        SlotWrite write;
        bool alive;
    };
    static constexpr size_t kSteadyRunMin = 16;  // shorter runs are not worth keeping

    // Tweens step among the other enterFrame listeners where each was made:
    // consecutive tweens with no listener added between them share one
    // listener, a segment of the entries [begin, next segment's begin).
    struct FrameSegment {
        std::uint64_t serial;
        platform::ListenerId listener;
        size_t begin;
    };
    // The segment a tween made now joins, added when another listener came since.
    void joinNewestSegment();
    void stepSegment(std::uint64_t serial, const platform::FrameInfo& frame);
    // A frame's bookkeeping opens with its first segment (or a tween made
    // while its listeners run) and closes after every listener ran.
    void openFrame(std::uint64_t index);
    void closeFrame();
    // Drops the segments left without entries once the holes are closed.
    void dropEmptySegments();
    // Steps entries from `i` up to `limit` (the next steady run) as before
    // steady runs: each entry read and written.
    size_t stepEntries(size_t i, size_t limit, double frameTime, double sinceLastFrame);
    // Answers the index the frame goes on from: the run's end, or where it
    // stopped and was released.
    size_t stepSteadyRun(SteadyRun& run, double sinceLastFrame);
    // Keeps the runs a frame found (checked again: callbacks may have
    // changed their entries since) and drops released ones.
    void adoptSteadyRuns();
    void releaseSteadyRun(SteadyRun& run);
    void releaseSteadyRunOf(size_t slot);
    void releaseSteadyRuns();
    const SteadyRun* steadyRunOf(size_t slot) const;
    double timePassedAt(size_t slot) const;
    void stepTween(size_t slot, double frameTime);
    // Asks for what the tweens a little ahead of `i` read when they end this frame.
    [[gnu::always_inline]] static inline void prefetchEnding(const VLTweenHot* hot, const VLTweenHandle* live, size_t i,
                                                             size_t limit, double sinceLastFrame,
                                                             std::uint64_t& endsAhead);
    // The hot entry's copy of its first lane, after the lanes changed.
    void copyFirstLane(VLTweenHot& entry) const;
    // Through the storage of each lane that has it, else through the tween's object.
    void writeLanes(const VLTweenHot& hot, size_t slot, double elapsed);
    // Marks the tween's entry at `at` (kNotLive: none here) to be swept.
    void markCancelled(VLTween& tween, size_t at);
    void cancelAt(VLTween& tween, size_t at, bool completed);
    // Marks the tween cancelled and runs its onStop (and, unless completed,
    // onCancel), once; cancelAt() marks it to be swept too.
    void stopAt(VLTween& tween, size_t at, bool completed);
    // Lets the handles of marked entries go, leaving holes in their place,
    // and closes the holes once they are a good share of the entries.
    void sweep();
    VLTweenHandle leaveHole(size_t at);
    void releaseEnded(VLTween& tween, size_t at);
    void closeHoles();
    void takeEntry(VLTween& tween, VLTweenHot entry);

    platform::Runtime& runtime_;
    std::vector<FrameSegment> segments_;  // by begin and serial, in the listeners' order
    std::uint64_t nextSegmentSerial_ = 0;
    platform::ListenerId frameEndHook_ = 0;
    // The frame being stepped: entries from frameLimit_ on were made during
    // it and wait for the next one.
    bool frameOpen_ = false;
    bool frameTimeKnown_ = false;
    std::uint64_t openFrameIndex_ = 0;
    size_t frameLimit_ = 0;
    size_t runCursor_ = 0;
    double frameTime_ = 0, sinceLastFrame_ = 0;
    // Live tweens in order of creation, newest last, with their entries at
    // the same index in hot_. Cancelled entries are only marked while a frame
    // or a cancelAll runs, and swept after it: their handles go, their
    // entries stay as holes (null in live_, cancelled in hot_) that frames
    // pass over, until closing them all at once is worth a pass.
    std::vector<VLTweenHandle> live_;
    std::vector<VLTweenHot> hot_;
    std::vector<std::uint32_t> ticketAt_;      // the handle's ticket at each index
    std::vector<std::uint32_t> slotOfTicket_;  // a handle's index by its ticket
    std::vector<std::uint32_t> freeTickets_;
    // The handles' memory, used again; released, it stays while handles
    // made from it live.
    struct PoolRelease {
        void operator()(VLTweenPool* pool) const;
    };
    std::unique_ptr<VLTweenPool, PoolRelease> pool_;
    std::vector<VLTweenLane> lanes_;
    std::vector<SteadyRun> runs_;         // by begin, disjoint; released ones until the next frame's end
    std::vector<SteadyRun> runsScratch_;  // for merging found runs in
    std::vector<VLTweenRunLane> steadyLanes_;  // at the entries' indexes; valid inside alive runs
    std::vector<std::pair<size_t, size_t>> foundRuns_;  // [begin, end) found during a frame
    // Every entry a frame stepped (paused ones too) is at this time; entries
    // made since carry kOwnClock.
    double lastFrameTime_ = 0;
    size_t endsInFrame_ = 0, endsInLastFrame_ = 0;  // tweens completed, for prefetchEnding()
    std::vector<size_t> cancelled_;               // indexes marked since the last sweep (maybe twice)
    std::vector<VLTweenHandle> spareDropped_;     // the sweep's list, kept for its capacity
    size_t firstHole_ = VLTween::kNotLive;        // lowest hole, where closing starts
    size_t holes_ = 0;
    int deferSweep_ = 0;                           // > 0 while a frame or a cancelAll runs
};

// Per-owner registry of tweens (held weakly), so an owner can pause, resume
// or cancel all of its own tweens, or replace a named one.
class VLTransitionControls {
public:
    explicit VLTransitionControls(VLTransitionImproved& engine) : engine_(&engine) {}

    // Cancels the tween registered under `id` (if any) and registers `handle` there.
    std::string startTransition(const std::string& id, const VLTweenHandle& handle);
    // Appends; answers the 1-based index.
    size_t startTransition(const VLTweenHandle& handle);
    void pauseTransition(const std::string& id);
    void pauseTransition(size_t index);
    void resumeTransition(const std::string& id);
    void resumeTransition(size_t index);
    void cancelTransition(const std::string& id);
    void cancelTransition(size_t index);
    void pauseAllTransitions();
    void resumeAllTransitions();
    void cancelAllTransitions();
    // A new, empty registry (adding the controls again).
    void reset();

private:
    VLTweenHandle find(const std::string& id) const;
    VLTweenHandle find(size_t index) const;
    template <class Visit>
    void forEach(Visit visit) const;

    VLTransitionImproved* engine_;
    std::vector<std::pair<std::string, std::weak_ptr<VLTween>>> named_;
    std::vector<std::weak_ptr<VLTween>> listed_;
};

}  // namespace vl
