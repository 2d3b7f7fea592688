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

// The handle of one tween. Callers keep it to pause, resume or cancel.
class VLTween : public std::enable_shared_from_this<VLTween> {
public:
    struct Track {
        bool active = false;  // the property takes part
        double start = 0, end = 0, change = 0;
    };

    VLTweenTarget& object() const { return *object_; }
    const std::shared_ptr<VLTweenTarget>& objectPointer() const { return object_; }
    const Track& track(TweenProperty property) const { return tracks_[static_cast<size_t>(property)]; }
    bool isActive() const { return isActive_; }
    bool canceled() const { return canceled_; }
    double timePassed() const { return timePassed_; }
    double time() const { return time_; }
    double delay() const { return delay_; }
    int loopCount() const { return loopCount_; }
    const std::string& transitionEasing() const { return easingName_; }
    const std::string& transitionEasingBounce() const { return bounceName_; }
    const std::vector<VLTweenFraction>& fractions() const { return fractions_; }

private:
    friend class VLTransitionImproved;

    void onFrame(VLTransitionImproved& engine, double frameTime);
    void step(double elapsed);
    void complete(VLTransitionImproved& engine);
    void loop();
    void revert();
    void writeValue(TweenProperty property, double value);
    void evaluateCurves(double elapsed);
    void firePendingFractions(double upTo);

    // What a frame touches comes first, so a running tween costs few cache lines.
    struct Lane {
        TweenProperty property;
        double start, change;
    };
    std::shared_ptr<VLTweenTarget> object_;
    EasingCurve easing_ = easing::linear;
    double time_ = 500, delay_ = 0;
    double timePassed_ = 0, prevTime_ = 0, timeScale_ = 1;
    bool isActive_ = true;
    bool canceled_ = false;
    bool bounce_ = false;
    std::uint8_t laneCount_ = 0;
    int loopCount_ = 0;
    std::array<Lane, kTweenPropertyCount> lanes_{};  // the tracks that take part, in property order
    std::vector<VLTweenFraction> fractions_;
    TweenCallback onStart_, onComplete_, onStop_, onCancel_, onLoop_;
    std::array<Track, kTweenPropertyCount> tracks_{};
    std::optional<VLTweenCurve> curve_, curveTarget_;
    std::string easingName_, bounceName_;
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
    void onFrame(const platform::FrameInfo& frame);
    void removeFromLive(VLTween* tween);

    platform::Runtime& runtime_;
    platform::ListenerId frameListener_ = 0;
    // Live tweens in order of creation, newest last. During a frame, entries
    // of cancelled tweens are only marked and swept after the frame.
    std::vector<VLTweenHandle> live_;
    bool inFrame_ = false;
    bool sweepNeeded_ = false;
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
