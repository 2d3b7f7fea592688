// The tween engine's frame step: plain steps, runs of alike tweens, ends and loops.
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdio>

#include "platform/Runtime.h"
#include "platform/display/DisplayObject.h"
#include "vlplinthlibrary/objects/VLTransitionImprovedInternal.h"

namespace vl {

void VLTween::runStart() {
    set(VLTweenHot::kPendingStart, false);
    if (extras_ == nullptr) return;
    TweenCallback start = std::move(extras_->onStart);
    extras_->onStart = nullptr;
    if (start) start(*object_);
}

// Every lane lands on its end value: written straight where it has storage,
// as its frames were.
void VLTween::complete(VLTransitionImproved& engine, size_t at, const std::shared_ptr<VLTween>& self) {
    // Copied first: a callback may start tweens, which moves the arrays.
    const VLTweenHot hot = engine.hot_[at];
    for (std::uint32_t n = hot.firstLane; n < hot.firstLane + hot.laneCount; ++n) {
        const VLTweenLane& lane = engine.lanes_[n];
        if (lane.slot != nullptr) {
            writeSlot(lane.slot, lane.write, lane.end);
        } else {
            applyValue(*object_, lane.property, lane.end);
        }
    }
    if (hot.has(VLTweenHot::kCurves)) evaluateCurves(hot.time);
    if (hot.has(VLTweenHot::kFractions)) fireFractions(1.0);
    ++engine.endsInFrame_;
    engine.stopAt(*self, at, true);
    engine.releaseEnded(*self, at);
    __builtin_prefetch(object_.get());  // chained effects start the object's next tween from here
    call(onComplete_, *object_);
}

void VLTween::loop(VLTransitionImproved& engine) {
    fireFractions(1.0);
    if (bounce_) revert(engine);
    entry().timePassed = entry().delay;
    if (extras_ != nullptr) {
        for (VLTweenFraction& fraction : extras_->fractions) fraction.used = false;
    }
    callExtra(&VLTweenExtras::onLoop);
}

void VLTween::revert(VLTransitionImproved& engine) {
    for (size_t n = 0, count = static_cast<size_t>(std::popcount(activeTracks_)); n < count; ++n) {
        std::swap(ends_[n].start, ends_[n].end);
    }
    std::swap(easing_, bounceEasing_);
    if (extras_ != nullptr) std::swap(extras_->easingName, extras_->bounceName);
    VLTweenHot& hot = entry();
    hot.easing = easing_;
    for (std::uint8_t n = 0; n < hot.laneCount; ++n) {
        VLTweenLane& lane = engine.lanes_[hot.firstLane + n];
        lane.start = ends_[n].start;
        lane.end = ends_[n].end;
        lane.change = lane.end - lane.start;
    }
    if (hot.laneCount > 0) engine.copyFirstLane(hot);
    if (extras_ != nullptr) {
        for (VLTweenFraction& fraction : extras_->fractions) fraction.fraction = 1 - fraction.fraction;
    }
}

void VLTween::evaluateCurves(double elapsed) {
    const std::optional<VLTweenCurve>& curve = extras_->curve;
    const std::optional<VLTweenCurve>& curveTarget = extras_->curveTarget;
    if (curve && curve->curve) {
        auto [x, y] = curve->curve(curve->startT + elapsed);
        applyValue(*object_, TweenProperty::X, x);
        applyValue(*object_, TweenProperty::Y, y);
    }
    if (curveTarget && curveTarget->curve) {
        auto [x, y] = curveTarget->curve(curveTarget->startT + elapsed);
        applyValue(*object_, TweenProperty::TargetX, x);
        applyValue(*object_, TweenProperty::TargetY, y);
    }
}

void VLTransitionImproved::writeLanes(const VLTweenHot& hot, size_t slot, double elapsed) {
    const VLTweenLane* lane = lanes_.data() + hot.firstLane;
    for (std::uint8_t n = 0; n < hot.laneCount; ++n, ++lane) {
        const double value = easing::ease(hot.easing, elapsed, lane->start, lane->change, hot.time);
        if (lane->slot != nullptr) {
            writeSlot(lane->slot, lane->write, value);
        } else {
            applyValue(*live_[slot]->object_, lane->property, value);
        }
    }
}

// A pooled display object's parent and position share one cache line;
// asking for that line (to write) a few tweens ahead hides most of the wait.
// (The entries themselves stream in order, which the hardware fetches ahead
// on its own.)
namespace {
constexpr size_t kPrefetchAhead = 16;

[[gnu::always_inline]] inline void prefetchAhead(const VLTweenHot* hot, size_t i, size_t count) {
    if (i + kPrefetchAhead < count && hot[i + kPrefetchAhead].display != nullptr) {
        __builtin_prefetch(hot[i + kPrefetchAhead].display->frameValues(), 1);
    }
}

// How far ahead a frame asks for what an ending tween reads: its handle,
// then (through the handle, there by then) its object.
constexpr size_t kEndPrefetchAhead = 32;
constexpr size_t kEndObjectPrefetchAhead = 12;
static_assert(kEndPrefetchAhead < 64 && kEndObjectPrefetchAhead < kEndPrefetchAhead);
// Asked for when at least one entry in this many ended in the last frame.
constexpr size_t kEndsWorthAsking = 128;

}  // namespace

// A tween that ends reads its handle (the count, loops, onComplete), which no
// frame touched since it started, and its callback usually starts the
// object's next tween, which reads the object and the display object's
// first line (the frames read another). Each entry is looked at once, far
// ahead; `endsAhead` remembers the answers for the nearer ask (bit n: the
// entry n places before the one looked at now ends this frame).
void VLTransitionImproved::prefetchEnding(const VLTweenHot* hot, const VLTweenHandle* live, size_t i, size_t limit,
                                          double sinceLastFrame, std::uint64_t& endsAhead) {
    bool ends = false;
    if (const size_t far = i + kEndPrefetchAhead; far < limit) {
        const VLTweenHot& entry = hot[far];
        ends = entry.timePassed + sinceLastFrame - entry.delay >= entry.time && entry.isPlain();
        if (ends) {
            const VLTween* tween = live[far].get();
            __builtin_prefetch(&tween->loopsLeft_, 1);  // the line of the count too
            __builtin_prefetch(&tween->onComplete_, 1);
        }
    }
    endsAhead = endsAhead << 1 | std::uint64_t{ends};
    if ((endsAhead >> (kEndPrefetchAhead - kEndObjectPrefetchAhead) & 1) != 0) {
        const size_t near = i + kEndObjectPrefetchAhead;
        if (live[near]) __builtin_prefetch(live[near]->object_.get(), 1);
        __builtin_prefetch(hot[near].display);
    }
}

// One tween's frame. Callbacks may start tweens (hot_ grows and may move),
// so the entry is looked up again after each; indexes stay valid because
// nothing is swept during a frame.
void VLTransitionImproved::stepTween(size_t slot, double frameTime) {
    VLTweenHot* hot = &hot_[slot];
    if (hot->has(VLTweenHot::kCanceled)) return;  // swept after the frame
    double previous = lastFrameTime_;
    if (hot->has(VLTweenHot::kOwnClock)) {
        previous = hot->timePassed;  // its start time
        hot->timePassed = 0;
        hot->set(VLTweenHot::kOwnClock, false);
    }
    if (!hot->has(VLTweenHot::kActive)) return;
    hot->timePassed += frameTime - previous;
    const bool exists = hot->display != nullptr ? hot->display->parent() != nullptr : live_[slot]->object_->exists();
    if (!exists) {
        std::puts("Transition Warning: Object Missing. Cancelling transition.");
        cancel(live_[slot], false);
        return;
    }
    if (hot->timePassed - hot->delay <= 0) return;
    if (hot->has(VLTweenHot::kPendingStart)) {
        const VLTweenHandle tween = live_[slot];
        tween->runStart();
        hot = &hot_[slot];  // cancelled by its own onStart, it still finishes this frame's work
    }
    const double elapsed = hot->timePassed - hot->delay;
    if (elapsed >= hot->time) {
        const VLTweenHandle tween = live_[slot];
        if (tween->loopsLeft_ == 0) {
            tween->complete(*this, slot, tween);
        } else {
            --tween->loopsLeft_;
            tween->loop(*this);
        }
        return;
    }
    if (hot->has(VLTweenHot::kFractions)) {
        const VLTweenHandle tween = live_[slot];
        tween->fireFractions(elapsed / hot->time);
        hot = &hot_[slot];
    }
    writeLanes(*hot, slot, elapsed);
    if (hot->has(VLTweenHot::kCurves)) live_[slot]->evaluateCurves(elapsed);
}

namespace {

// The entry's lane count, curve, flags and first lane's way of writing, read
// as one number.
std::uint32_t shapeOf(const VLTweenHot& entry) {
    static_assert(offsetof(VLTweenHot, easing) == offsetof(VLTweenHot, laneCount) + 1 &&
                  offsetof(VLTweenHot, flags) == offsetof(VLTweenHot, laneCount) + 2 &&
                  offsetof(VLTweenHot, write) == offsetof(VLTweenHot, laneCount) + 3);
    std::uint8_t bytes[4];
    std::memcpy(bytes, &entry.laneCount, sizeof bytes);
    bytes[2] &= static_cast<std::uint8_t>(~VLTweenHot::kRunHint);  // a run's last entry has none
    std::uint32_t shape;
    std::memcpy(&shape, bytes, sizeof shape);
    return shape;
}

// A run of entries that step exactly as its first one: the same time passed,
// delay, duration and curve (bit for bit), one lane each, written alike.
// Tweens made together usually form one, and share the time's part of the
// curve instead of each dividing again; the result is the very number each
// would compute on its own.
struct PlainRun {
    std::uint64_t timePassed, delay, time;  // the first entry's, before this frame
    std::uint32_t shape;
    double timePassedNow;
    easing::Progress progress;

    // The run of `first` (a plain one-lane entry not yet stepped this frame).
    static PlainRun of(const VLTweenHot& first) {
        return PlainRun{std::bit_cast<std::uint64_t>(first.timePassed), std::bit_cast<std::uint64_t>(first.delay),
                        std::bit_cast<std::uint64_t>(first.time), shapeOf(first), 0, {}};
    }

    bool matches(const VLTweenHot& entry) const {
        const std::uint64_t differ = (std::bit_cast<std::uint64_t>(entry.timePassed) ^ timePassed) |
                                     (std::bit_cast<std::uint64_t>(entry.delay) ^ delay) |
                                     (std::bit_cast<std::uint64_t>(entry.time) ^ time);
        return shapeOf(entry) == shape && differ == 0;
    }
};

[[gnu::always_inline]] inline double easeShared(const easing::Progress& progress, std::uint8_t curve, double elapsed,
                                                double start, double change, double time) {
    if (progress.form == easing::Progress::kPerValue) return easing::ease(curve, elapsed, start, change, time);
    return easing::applyProgress(progress, start, change);
}

// Whether an entry was stepped plainly, starts a run of entries at one point
// of one curve, or needs the general step.
enum class PlainStep : std::uint8_t { kStepped, kRunFromHere, kNotPlain };

// Writes a plain entry's lanes at `elapsed` of its pass.
[[gnu::always_inline]] inline void writePlainLanes(const VLTweenHot& entry, const VLTweenLane* lanes, double elapsed) {
    const std::uint8_t curve = entry.easing;
    const double time = entry.time;
    if (entry.laneCount == 1) {
        writeSlot(entry.slot, entry.write, easing::ease(curve, elapsed, entry.start, entry.change, time));
        return;
    }
    const easing::Progress progress = easing::progressOf(curve, elapsed, time);
    writeSlot(entry.slot, entry.write, easeShared(progress, curve, elapsed, entry.start, entry.change, time));
    const VLTweenLane* lane = lanes + entry.firstLane + 1;
    const VLTweenLane* const end = lanes + entry.firstLane + entry.laneCount;
    for (; lane != end; ++lane) {
        writeSlot(lane->slot, lane->write, easeShared(progress, curve, elapsed, lane->start, lane->change, time));
    }
}

// The first frame of a tween that would step plainly but for its own clock
// (made since the last frame: the game's chained effects make hundreds a
// frame), stepped as stepTween() would step it; anything else is left
// untouched for stepTween().
[[gnu::noinline]] PlainStep stepFirstFramePlainly(VLTweenHot& entry, const VLTweenLane* lanes, double frameTime) {
    if (entry.display->parent() == nullptr) return PlainStep::kNotPlain;
    const double timePassed = frameTime - entry.timePassed;  // `timePassed` holds its start time
    const double elapsed = timePassed - entry.delay;
    if (!(elapsed > 0) || elapsed >= entry.time) return PlainStep::kNotPlain;
    entry.timePassed = timePassed;
    entry.set(VLTweenHot::kOwnClock, false);
    writePlainLanes(entry, lanes, elapsed);
    return PlainStep::kStepped;
}

// Most frames of most tweens: a display object still shown, past its delay
// and start, short of its end, with no fractions or curves, stepped by the
// last frame. Those step here without a call; anything else is left
// untouched for stepTween(). The entry's numbers are copied first: the
// writes go through double pointers, which could otherwise alias them and
// force a reload per lane. A one-lane entry whose `next` is at the same point
// of the same power curve is left for stepRunFrom(), also untouched.
[[gnu::always_inline]] inline PlainStep stepPlainly(VLTweenHot& entry, const VLTweenHot* next,
                                                    const VLTweenLane* lanes, double frameTime,
                                                    double sinceLastFrame) {
    if (!entry.isPlain()) [[unlikely]] {
        // A hole left by an ended tween has nothing to step (as stepTween() would find).
        if (entry.has(VLTweenHot::kCanceled)) return PlainStep::kStepped;
        return entry.isPlainButNew() ? stepFirstFramePlainly(entry, lanes, frameTime) : PlainStep::kNotPlain;
    }
    if (entry.display->parent() == nullptr) return PlainStep::kNotPlain;
    const double timePassed = entry.timePassed + sinceLastFrame;
    const double elapsed = timePassed - entry.delay;
    if (!(elapsed > 0) || elapsed >= entry.time) return PlainStep::kNotPlain;
    // A bounce may have turned the curve into one without a shared part.
    if (entry.laneCount == 1 && entry.has(VLTweenHot::kRunHint) && sharesProgress(entry.easing) && next != nullptr &&
        PlainRun::of(entry).matches(*next)) {
        return PlainStep::kRunFromHere;
    }
    entry.timePassed = timePassed;
    writePlainLanes(entry, lanes, elapsed);
    return PlainStep::kStepped;
}

// Steps the entries from `i` on while they match `run`; answers the first
// one that does not.
template <easing::Progress::Form kForm, SlotWrite kWrite>
size_t stepRun(VLTweenHot* hot, size_t i, size_t count, const PlainRun& run) {
    const easing::Progress progress{kForm, run.progress.share};
    for (; i < count; ++i) {
        prefetchAhead(hot, i, count);
        VLTweenHot& entry = hot[i];
        if (!run.matches(entry) || entry.display->parent() == nullptr) break;
        entry.timePassed = run.timePassedNow;
        writeSlot(entry.slot, kWrite, easing::applyProgress(progress, entry.start, entry.change));
    }
    return i;
}

template <SlotWrite kWrite>
size_t stepRun(VLTweenHot* hot, size_t i, size_t count, const PlainRun& run) {
    switch (run.progress.form) {
        case easing::Progress::kWhole: return stepRun<easing::Progress::kWhole, kWrite>(hot, i, count, run);
        case easing::Progress::kFirstHalf: return stepRun<easing::Progress::kFirstHalf, kWrite>(hot, i, count, run);
        default: return stepRun<easing::Progress::kSecondHalf, kWrite>(hot, i, count, run);
    }
}

// The run's entries write alike (their way of writing is part of the shape).
size_t stepRun(VLTweenHot* hot, size_t i, size_t count, const PlainRun& run, SlotWrite write) {
    switch (write) {
        case SlotWrite::kMove: return stepRun<SlotWrite::kMove>(hot, i, count, run);
        case SlotWrite::kUnit: return stepRun<SlotWrite::kUnit>(hot, i, count, run);
        default: return stepRun<SlotWrite::kAssign>(hot, i, count, run);
    }
}

// Steps the run that starts at `i` (found by stepPlainly()), computing its
// point of the curve once, as each of its tweens would; answers the entry
// after the run. Kept out of line so the plain loop stays small.
[[gnu::noinline]] size_t stepRunFrom(VLTweenHot* hot, size_t i, size_t count, double sinceLastFrame) {
    const VLTweenHot& first = hot[i];
    PlainRun run = PlainRun::of(first);
    run.timePassedNow = first.timePassed + sinceLastFrame;
    run.progress = easing::progressOf(first.easing, run.timePassedNow - first.delay, first.time);
    return stepRun(hot, i, count, run, first.write);
}

// A steady run's loop does little per object besides waiting for the
// object's line, so it asks further ahead than the entry loop (measured
// best on 10,000 pooled rectangles among 16, 32, 48 and 64).
constexpr size_t kSteadyPrefetchAhead = 32;

// Writes a steady run's values from `i` on, until an object has left its
// parent; answers where it stopped. Near its end it asks for the objects of
// the entries after it (up to `count`).
template <easing::Progress::Form kForm, SlotWrite kWrite>
size_t writeSteadyLanes(const VLTweenRunLane* lanes, const VLTweenHot* hot, size_t i, size_t end, size_t count,
                        double share) {
    const easing::Progress progress{kForm, share};
    for (; i < end; ++i) {
        if (i + kSteadyPrefetchAhead < end) {
            __builtin_prefetch(lanes[i + kSteadyPrefetchAhead].display->frameValues(), 1);
        } else {
            prefetchAhead(hot, i, count);
        }
        const VLTweenRunLane& lane = lanes[i];
        if (lane.display->parent() == nullptr) break;
        writeSlot(lane.slot, kWrite, easing::applyProgress(progress, lane.start, lane.change));
    }
    return i;
}

template <SlotWrite kWrite>
size_t writeSteadyLanes(const VLTweenRunLane* lanes, const VLTweenHot* hot, size_t i, size_t end, size_t count,
                        const easing::Progress& progress) {
    switch (progress.form) {
        case easing::Progress::kWhole:
            return writeSteadyLanes<easing::Progress::kWhole, kWrite>(lanes, hot, i, end, count, progress.share);
        case easing::Progress::kFirstHalf:
            return writeSteadyLanes<easing::Progress::kFirstHalf, kWrite>(lanes, hot, i, end, count, progress.share);
        default:
            return writeSteadyLanes<easing::Progress::kSecondHalf, kWrite>(lanes, hot, i, end, count, progress.share);
    }
}

}  // namespace

size_t VLTransitionImproved::stepEntries(size_t i, size_t limit, double frameTime, double sinceLastFrame) {
    std::uint64_t endsAhead = 0;  // see prefetchEnding()
    // Looking ahead costs every entry a little: worth it where tweens end
    // often, as they did in the last frame.
    const bool askForEnds = endsInLastFrame_ * kEndsWorthAsking >= hot_.size();
    while (i < limit) {
        // Plain steps call nothing, so the arrays stay where they are until
        // the next stepTween(), whose callbacks may grow them.
        VLTweenHot* const hot = hot_.data();
        const VLTweenLane* const lanes = lanes_.data();
        const size_t count = hot_.size();  // past the limit too: a steady run's first objects
        PlainStep step = PlainStep::kStepped;
        const VLTweenHandle* const live = live_.data();
        for (; i < limit; ++i) {
            prefetchAhead(hot, i, count);
            if (askForEnds) prefetchEnding(hot, live, i, limit, sinceLastFrame, endsAhead);
            const VLTweenHot* const next = i + 1 < limit ? &hot[i + 1] : nullptr;
            step = stepPlainly(hot[i], next, lanes, frameTime, sinceLastFrame);
            if (step != PlainStep::kStepped) break;
        }
        if (i >= limit) break;
        if (step == PlainStep::kRunFromHere) {
            const size_t end = stepRunFrom(hot, i, limit, sinceLastFrame);
            if (end - i >= kSteadyRunMin) foundRuns_.emplace_back(i, end);
            i = end;
            endsAhead = 0;  // the entries passed were not looked at
        } else {
            stepTween(i++, frameTime);
        }
    }
    return i;
}

size_t VLTransitionImproved::stepSteadyRun(SteadyRun& run, double sinceLastFrame) {
    const double timePassed = run.timePassed + sinceLastFrame;
    const double elapsed = timePassed - run.delay;
    if (!(elapsed > 0) || elapsed >= run.time) {  // its end (or a start) is due: each entry on its own
        releaseSteadyRun(run);
        return run.begin;
    }
    const easing::Progress progress = easing::progressOf(run.easing, elapsed, run.time);
    const VLTweenRunLane* lanes = steadyLanes_.data();
    const VLTweenHot* hot = hot_.data();
    const size_t count = hot_.size();
    size_t stopped;
    switch (run.write) {
        case SlotWrite::kMove:
            stopped = writeSteadyLanes<SlotWrite::kMove>(lanes, hot, run.begin, run.end, count, progress);
            break;
        case SlotWrite::kUnit:
            stopped = writeSteadyLanes<SlotWrite::kUnit>(lanes, hot, run.begin, run.end, count, progress);
            break;
        default: stopped = writeSteadyLanes<SlotWrite::kAssign>(lanes, hot, run.begin, run.end, count, progress); break;
    }
    if (stopped == run.end) {
        run.timePassed = timePassed;
        return run.end;
    }
    // An object left its parent: the entries before it are stepped, the
    // rest go on one by one from it.
    for (size_t i = run.begin; i < stopped; ++i) hot_[i].timePassed = timePassed;
    run.begin = stopped;
    releaseSteadyRun(run);
    return stopped;
}

void VLTransitionImproved::releaseSteadyRun(SteadyRun& run) {
    if (!run.alive) return;
    for (size_t i = run.begin; i < run.end; ++i) hot_[i].timePassed = run.timePassed;
    run.alive = false;
}

const VLTransitionImproved::SteadyRun* VLTransitionImproved::steadyRunOf(size_t slot) const {
    auto after = std::upper_bound(runs_.begin(), runs_.end(), slot,
                                  [](size_t index, const SteadyRun& run) { return index < run.begin; });
    if (after == runs_.begin()) return nullptr;
    const SteadyRun& run = *(after - 1);
    return run.alive && slot < run.end ? &run : nullptr;
}

// Only the entry leaves: the run splits around it, and pieces too short to
// keep are released whole. (Runs move in runs_, but a frame in progress
// finds its place again by the entries' indexes.)
void VLTransitionImproved::releaseSteadyRunOf(size_t slot) {
    const SteadyRun* found = steadyRunOf(slot);
    if (found == nullptr) return;
    const size_t at = static_cast<size_t>(found - runs_.data());
    SteadyRun after = runs_[at];
    after.begin = slot + 1;
    runs_[at].end = slot;
    hot_[slot].timePassed = after.timePassed;
    if (runs_[at].end - runs_[at].begin < kSteadyRunMin) releaseSteadyRun(runs_[at]);
    if (after.end - after.begin < kSteadyRunMin) {
        releaseSteadyRun(after);
    } else {
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(at) + 1, after);
    }
}

void VLTransitionImproved::releaseSteadyRuns() {
    for (SteadyRun& run : runs_) releaseSteadyRun(run);
}

double VLTransitionImproved::timePassedAt(size_t slot) const {
    if (hot_[slot].has(VLTweenHot::kOwnClock)) return 0;
    const SteadyRun* run = steadyRunOf(slot);
    return run != nullptr ? run->timePassed : hot_[slot].timePassed;
}

void VLTransitionImproved::adoptSteadyRuns() {
    std::erase_if(runs_, [](const SteadyRun& run) { return !run.alive; });
    if (foundRuns_.empty()) return;
    if (steadyLanes_.size() < hot_.size()) steadyLanes_.resize(hot_.size());
    runsScratch_.clear();
    auto kept = runs_.begin();
    for (const auto& [begin, found] : foundRuns_) {
        // Still alike at the frame's end, the first entry included.
        const VLTweenHot& first = hot_[begin];
        if (!first.isPlain() || first.laneCount != 1 || !sharesProgress(first.easing)) continue;
        const PlainRun alike = PlainRun::of(first);
        size_t end = begin + 1;
        while (end < found && alike.matches(hot_[end])) ++end;
        if (end - begin < kSteadyRunMin) continue;
        for (size_t i = begin; i < end; ++i) {
            const VLTweenHot& entry = hot_[i];
            steadyLanes_[i] = VLTweenRunLane{entry.start, entry.change, entry.slot, entry.display};
        }
        for (; kept != runs_.end() && kept->begin < begin; ++kept) runsScratch_.push_back(*kept);
        runsScratch_.push_back(
            SteadyRun{begin, end, first.timePassed, first.delay, first.time, first.easing, first.write, true});
    }
    runsScratch_.insert(runsScratch_.end(), kept, runs_.end());
    runs_.swap(runsScratch_);
    foundRuns_.clear();
}

void VLTransitionImproved::joinNewestSegment() {
    const platform::ListenerId newest = runtime_.newestEnterFrameListener();
    if (!segments_.empty() && segments_.back().listener == newest) {
        // A listener that runs this frame: what joins it now waits for the next.
        if (runtime_.runningEnterFrame()) openFrame(runtime_.frameCount());
        return;
    }
    const std::uint64_t serial = nextSegmentSerial_++;
    const platform::ListenerId listener = runtime_.addEnterFrameListener(
        [this, serial](const platform::FrameInfo& frame) { stepSegment(serial, frame); });
    segments_.push_back(FrameSegment{serial, listener, hot_.size()});
}

void VLTransitionImproved::openFrame(std::uint64_t index) {
    if (frameOpen_ && openFrameIndex_ == index) return;
    if (frameOpen_) closeFrame();  // a frame that a throwing listener left
    frameOpen_ = true;
    frameTimeKnown_ = false;
    openFrameIndex_ = index;
    frameLimit_ = hot_.size();
    runCursor_ = 0;
    ++deferSweep_;
}

void VLTransitionImproved::closeFrame() {
    frameOpen_ = false;
    adoptSteadyRuns();
    if (frameTimeKnown_) lastFrameTime_ = frameTime_;
    endsInLastFrame_ = std::exchange(endsInFrame_, 0);
    if (--deferSweep_ == 0) sweep();
}

void VLTransitionImproved::stepSegment(std::uint64_t serial, const platform::FrameInfo& frame) {
    openFrame(frame.index);
    if (!frameTimeKnown_) {
        frameTimeKnown_ = true;
        frameTime_ = frame.timeMs;
        // The same for every entry the last frame stepped: the same number
        // each of them would compute from its own previous frame time.
        sinceLastFrame_ = frameTime_ - lastFrameTime_;
    }
    // Segments are few and kept by serial: found by halving.
    const auto segment = std::lower_bound(segments_.begin(), segments_.end(), serial,
                                          [](const FrameSegment& each, std::uint64_t s) { return each.serial < s; });
    if (segment == segments_.end() || segment->serial != serial) return;
    const auto next = segment + 1;
    const size_t end = std::min(next != segments_.end() ? next->begin : hot_.size(), frameLimit_);
    // Callbacks may release runs but add or move none.
    size_t i = segment->begin;
    size_t& r = runCursor_;
    while (i < end) {
        while (r < runs_.size() && (!runs_[r].alive || runs_[r].end <= i)) ++r;
        const size_t limit = r < runs_.size() ? std::min(runs_[r].begin, end) : end;
        i = i < limit ? stepEntries(i, limit, frameTime_, sinceLastFrame_) : stepSteadyRun(runs_[r], sinceLastFrame_);
    }
}

void VLTransitionImproved::dropEmptySegments() {
    for (size_t n = segments_.size(); n-- > 0;) {
        const size_t end = n + 1 < segments_.size() ? segments_[n + 1].begin : hot_.size();
        if (segments_[n].begin < end) continue;
        runtime_.removeEnterFrameListener(segments_[n].listener);
        segments_.erase(segments_.begin() + static_cast<long>(n));
    }
}

}  // namespace vl
