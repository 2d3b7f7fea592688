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
        // own start time (kept in the handle), not from the engine's last
        // frame time.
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
    bool isPlain() const {
        return (flags & (kActive | kCanceled | kPendingStart | kFractions | kCurves | kDirect | kOwnClock)) ==
               (kActive | kDirect);
    }
};

static_assert(sizeof(VLTweenHot) == 64, "a frame streams every entry: one cache line each, the cold rest elsewhere");

// One tweened property of a running tween; `slot` is its storage when the
// object lets the engine write it directly.
struct VLTweenLane {
    TweenProperty property;
    SlotWrite write;
    double start, change;
    double* slot;
};

// What a frame of a steady run of the engine (see below) reads of each of
// its tweens: the first lane's numbers and the object, half an entry.
struct VLTweenRunLane {
    double start, change;
    double* slot;
    const platform::DisplayObject* display;
};

// The handle of one tween. Callers keep it to pause, resume or cancel.
class VLTween : public std::enable_shared_from_this<VLTween> {
public:
    struct Track {
        bool active;  // the property takes part
        double start, end, change;
    };

    VLTween();
    VLTweenTarget& object() const { return *object_; }
    const std::shared_ptr<VLTweenTarget>& objectPointer() const { return object_; }
    const Track& track(TweenProperty property) const;
    bool isActive() const { return hot().has(VLTweenHot::kActive); }
    bool canceled() const { return hot().has(VLTweenHot::kCanceled); }
    double timePassed() const;
    double time() const { return hot().time; }
    double delay() const { return hot().delay; }
    int loopCount() const { return loopsLeft_; }
    const std::string& transitionEasing() const { return easingName_; }
    const std::string& transitionEasingBounce() const { return bounceName_; }
    const std::vector<VLTweenFraction>& fractions() const { return fractions_; }

private:
    friend class VLTransitionImproved;
    static constexpr size_t kNotLive = static_cast<size_t>(-1);
    static constexpr std::uint32_t kNoTicket = ~std::uint32_t{0};

    // The tween's entry in the engine while it is live, its last state after.
    // The entry of a tween in one of the engine's steady runs may hold an
    // old time passed (the run keeps it); the writable one gets it back and
    // leaves the run, since the caller may change the entry.
    const VLTweenHot& hot() const;
    VLTweenHot& hot();
    // The index of its entry in the engine's arrays, or kNotLive.
    size_t slot() const;
    void runStart();
    void fireFractions(double reached);
    void complete(VLTransitionImproved& engine);
    void loop(VLTransitionImproved& engine);
    void revert(VLTransitionImproved& engine);
    void writeValue(TweenProperty property, double value);
    void evaluateCurves(double elapsed);
    void firePendingFractions(double upTo);

    // What a tween's end and its release touch lies together at the front,
    // in as few cache lines as may be: the game's effects end and start
    // tweens all the time, long after their handles were last read.
    std::shared_ptr<VLTweenTarget> object_;
    VLTransitionImproved* engine_ = nullptr;
    // Leads to its entry's index through the engine, so that entries move
    // without a visit to each handle; kNoTicket once it left the engine.
    std::uint32_t ticket_ = kNoTicket;
    int loopsLeft_ = 0;  // passes still to come after this one
    double startTime_ = 0;    // the runtime's time when it was made, its clock until its first frame
    std::uint32_t activeTracks_ = 0;  // bit n: property n takes part
    bool bounce_ = false;
    std::vector<VLTweenFraction> fractions_;
    TweenCallback onComplete_, onStop_, onCancel_, onStart_, onLoop_;
    std::optional<VLTweenCurve> curve_, curveTarget_;
    std::string easingName_, bounceName_;
    VLTweenHot parked_;  // the entry's last values once it left the engine
    // Only the active ones are set (and read): a new handle writes no more.
    std::array<Track, kTweenPropertyCount> tracks_;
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

    void onFrame(const platform::FrameInfo& frame);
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
    // The hot entry's copy of its first lane, after the lanes changed.
    void copyFirstLane(VLTweenHot& entry) const;
    void writeLanes(const VLTweenHot& hot, VLTweenTarget& object, double elapsed);
    void markCancelled(VLTween& tween);
    // Lets the handles of marked entries go, leaving holes in their place,
    // and closes the holes once they are a good share of the entries.
    void sweep();
    void closeHoles();
    void takeEntry(VLTween& tween, VLTweenHot entry);

    platform::Runtime& runtime_;
    platform::ListenerId frameListener_ = 0;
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
    std::shared_ptr<VLTweenPool> pool_;        // the handles' memory, used again
    std::vector<VLTweenLane> lanes_;
    std::vector<SteadyRun> runs_;         // by begin, disjoint; released ones until the next frame's end
    std::vector<SteadyRun> runsScratch_;  // for merging found runs in
    std::vector<VLTweenRunLane> steadyLanes_;  // at the entries' indexes; valid inside alive runs
    std::vector<std::pair<size_t, size_t>> foundRuns_;  // [begin, end) found during a frame
    // Every entry a frame stepped (paused ones too) is at this time; entries
    // made since carry kOwnClock.
    double lastFrameTime_ = 0;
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
