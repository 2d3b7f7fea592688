// VLColorTransition: tweens the fill colour of a display object from one
// colour to another through every blend on the way, on the platform's tween
// facility; pausing or cancelling the returned handle freezes or ends the
// colour where it is. The alpha channel changes only when both colours carry
// one. Colours are lists of three or four channels from 0 to 1.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/tween/Tweens.h"

namespace vl {

using VLColor = std::vector<double>;

struct VLColorTransitionParams {
    VLColor colorFrom{1, 1, 1, 1};
    VLColor colorTo{0, 0, 0, 1};
    double time = 1000;  // ms
    double delay = 0;    // ms
    std::string ease = "linear";
    std::function<void()> onComplete;
};

// A colour kept on an owner: writing a channel ("1" .. "4", or "r", "g", "b",
// "a") stores it and sets the fill colour of the target to all stored channels.
class VLColorProxy : public platform::PropertyTarget {
public:
    explicit VLColorProxy(std::weak_ptr<platform::DisplayObject> target) : target_(std::move(target)) {}
    std::optional<double> getProperty(std::string_view name) const override;
    bool setProperty(std::string_view name, double value) override;
    // Replaces the stored colour (three or four channels) and applies it.
    void setColor(const VLColor& color);
    const VLColor& color() const { return color_; }

private:
    void apply() const;
    std::weak_ptr<platform::DisplayObject> target_;
    VLColor color_{1, 1, 1, 1};
};

namespace VLColorTransition {

// Starts the tween (of the proxy's "colorScale" from 0 to 1); returns its handle.
platform::TweenHandle colorTransition(platform::Tweens& tweens, const std::shared_ptr<platform::DisplayObject>& object,
                                      const VLColorTransitionParams& params = {});
// The colour proxy for `target`, for owners that tween or set its channels.
std::shared_ptr<VLColorProxy> addFeaturesTo(const std::shared_ptr<platform::DisplayObject>& target);

}  // namespace VLColorTransition

}  // namespace vl
