// MagneticEffect: the magnet power-up. A sensor body pinned to the frog's
// torso; while active, six rings shrink in towards the frog one after
// another, and every idle collectible handed to it is steered straight at it
// at `force` units per second. Every item handed to it adds one repeating
// 100 ms timer, and each tick of each re-aims every item; the timers run
// until stop(). An item stays in the list, collected or not, until its body
// is gone (destroyed, or the item is back in its pool or off the display)
// or the magnet stops.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/display/Group.h"
#include "platform/display/Image.h"
#include "pondvault/run/PatternPiece.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace vl {
class Context;
}

namespace pv {

class Collectible;

class MagneticEffect {
public:
    static constexpr int kRings = 6;
    static constexpr double kRingSpacing = 500;  // ms between the rings' starts
    static constexpr double kPullPeriod = 100;
    static constexpr double kReleasedDamping = 100;

    static std::shared_ptr<MagneticEffect> create(vl::Context& context, double force = 1);
    ~MagneticEffect();

    const std::shared_ptr<platform::Group>& group() const { return group_; }
    const std::array<std::shared_ptr<platform::Image>, kRings>& magneticImages() const { return rings_; }
    platform::BodyHandle body() const { return body_; }
    double force() const { return force_; }
    bool isActive() const { return isActive_; }
    std::size_t attractedCount() const { return attracted_.size(); }
    bool isAttracting(const Collectible& item) const;
    // Its running timers: the pull timers, one per item handed over since the last stop().
    std::size_t runningTimerCount() const { return timers_.runningCount(); }

    // No guard of its own: the run activates only a magnet that is not active.
    void activate();
    void deactivate();
    // Nothing when the item is already being pulled.
    void startAttractingItem(const std::shared_ptr<Collectible>& item);
    // Lets the item go (damping 100) by itself or by its place in the list
    // (from 1); nothing for an item not being pulled or a place not held.
    void stopAttractingItem(const Collectible& item);
    void stopAttractingItem(std::size_t index);
    void pause();
    void resume();
    // deactivate(), every item let go, every timer and tween ended.
    void stop();
    // One pull step over every item, the last taken first.
    void updateAttractedItems();

private:
    MagneticEffect(vl::Context& context, double force);
    void startMagneticLoop(std::size_t ring, double delay);
    void stopMagneticLoop(std::size_t ring);
    void release(std::size_t index);
    bool isGone(const Collectible& item) const;

    vl::Context& context_;
    double force_;
    std::shared_ptr<platform::Group> group_;
    std::array<std::shared_ptr<platform::Image>, kRings> rings_;
    platform::BodyHandle body_;
    RunBodyTag tag_;
    bool isActive_ = false;
    std::vector<std::weak_ptr<Collectible>> attracted_;
    vl::VLTimerControls timers_;
    vl::VLTransitionControls tweens_;
};

}  // namespace pv
