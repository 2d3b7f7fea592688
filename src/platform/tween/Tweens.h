// Tweens: the platform's property tween facility. `to` moves numeric
// properties of a display object or any PropertyTarget (a plain record, a
// proxy) to given values over a time in ms after a delay, along a named
// easing curve; `from` starts at the given values and moves to the current
// ones. Tweens run on the runtime clock, frame by frame, so a paused clock or
// paused tween never jumps to its end; a time of 0 completes on the next
// frame. Tweens are paused, resumed and cancelled one by one, by tag or all.
// onComplete never runs for a cancelled tween (onCancel does). One start
// observer may watch every tween that `to` or `from` starts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Events.h"
#include "platform/display/DisplayObject.h"
#include "platform/tween/Easing.h"

namespace platform {

class Runtime;

struct TweenParams {
    std::vector<std::pair<std::string, double>> values;  // property -> target (or start, for from)
    double time = 500;                                   // ms
    double delay = 0;                                    // ms
    std::string transition = "linear";                   // easing name; unknown names ease linearly
    easing::Curve curve = nullptr;                       // wins over `transition` when set
    bool delta = false;                                  // values are changes, not targets
    std::string tag;
    std::function<void()> onStart;
    std::function<void()> onComplete;
    std::function<void()> onCancel;
};

class Tweens;

// What a frame reads and writes of one tween. The facility keeps these side
// by side in one array (and the tweens' channels in another), so a frame over
// many tweens walks contiguous memory.
struct TweenState {
    PropertyTarget* target = nullptr;  // owned by the tween
    easing::Curve curve = easing::linear;
    double elapsedMs = 0;  // since creation, delay included
    double lastMs = 0;     // runtime time up to which elapsedMs counts
    double delay = 0, time = 500;
    std::uint64_t bornFrame = 0;
    std::uint32_t firstChannel = 0, channelCount = 0;  // into the facility's channels
    bool bornInFrame = false;  // made during a frame: first steps on the next one
    bool started = false, paused = false, finished = false, isFrom = false;
};

// One tweened property: by its Property when display objects know the name
// (no lookup per frame), else by the name (records, proxies), kept by the tween.
struct TweenChannel {
    std::optional<Property> property;
    std::uint32_t name = 0;  // index into the tween's names
    double from = 0, to = 0;
};

class Tween {
public:
    bool isPaused() const { return state().paused; }
    bool isFinished() const { return state().finished; }
    const std::string& tag() const { return params_.tag; }
    const std::shared_ptr<PropertyTarget>& target() const { return target_; }
    // Time left to run, delay included (ms).
    double remainingMs() const;

private:
    friend class Tweens;
    static constexpr size_t kNotLive = static_cast<size_t>(-1);
    // Its entry in the facility while it is there, its last state after.
    const TweenState& state() const;
    TweenState& state() { return const_cast<TweenState&>(static_cast<const Tween*>(this)->state()); }

    std::shared_ptr<PropertyTarget> target_;
    TweenParams params_;
    std::vector<std::string> names_;  // of the channels without a Property
    Tweens* owner_ = nullptr;
    size_t slot_ = kNotLive;
    TweenState parked_;
};

using TweenHandle = std::shared_ptr<Tween>;

class Tweens {
public:
    explicit Tweens(Runtime& runtime);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    TweenHandle to(std::shared_ptr<PropertyTarget> target, TweenParams params);
    TweenHandle from(std::shared_ptr<PropertyTarget> target, TweenParams params);

    void pause(const TweenHandle& tween);
    void resume(const TweenHandle& tween);
    void cancel(const TweenHandle& tween);
    void pauseTag(std::string_view tag);
    void resumeTag(std::string_view tag);
    void cancelTag(std::string_view tag);
    void pauseAll();
    void resumeAll();
    void cancelAll();
    // Tweens of one target.
    void cancelTarget(const PropertyTarget* target);

    size_t activeCount() const;
    // Whether a frame's step is running (a tween's start or completion is being called).
    bool isStepping() const { return stepping_; }
    // Called with each tween `to` or `from` starts, after it is set up; an
    // empty function removes the observer.
    void setStartObserver(std::function<void(const TweenHandle&)> observer) { startObserver_ = std::move(observer); }
    // Advances every tween to `nowMs` of frame `frameIndex` (the runtime calls it every frame).
    void step(double nowMs, std::uint64_t frameIndex);

private:
    friend class Tween;
    TweenHandle start(std::shared_ptr<PropertyTarget> target, TweenParams params, bool isFrom);
    void addChannels(Tween& tween, bool isFrom);
    void begin(size_t slot);
    void apply(TweenState state, const Tween& tween, double progress);
    void finishCancelled(const TweenHandle& tween);
    void sweepFinished();
    template <class Predicate>
    void forEachMatching(Predicate matches, void (Tweens::*action)(const TweenHandle&));

    Runtime& runtime_;
    ListenerId frameListener_ = 0, inputHook_ = 0, renderHook_ = 0;
    bool inFrame_ = false;
    bool stepping_ = false;  // finished tweens stay until the step ends
    std::uint64_t currentFrame_ = 0;
    std::function<void(const TweenHandle&)> startObserver_;
    // The tweens in order of creation, with their states at the same index.
    std::vector<TweenHandle> active_;
    std::vector<TweenState> states_;
    std::vector<TweenChannel> channels_;
    std::vector<TweenChannel> channelsScratch_;  // the sweep's copy, kept for its capacity
};

}  // namespace platform
