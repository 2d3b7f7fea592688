// VLColorTransition: colour tweens and colour proxies (see the header).
#include "vlplinthlibrary/objects/VLColorTransition.h"

#include "platform/display/Image.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"

namespace vl {

namespace {

// The object's present fill colour, where it has one to read.
platform::Color currentFill(const platform::DisplayObject& object) {
    // Each supported kind exposes its colour through a different getter. Any other object reads as
    // opaque white, so a three-channel write to it passes alpha 1.
    if (const auto* shape = dynamic_cast<const platform::Shape*>(&object)) return shape->fillColor();
    if (const auto* image = dynamic_cast<const platform::Image*>(&object)) return image->tint();
    if (const auto* text = dynamic_cast<const platform::Text*>(&object)) return text->color();
    return platform::Color{1, 1, 1, 1};
}

// The fallback covers lists shorter than the channel asked for, so a short colour is never read
// past its end.
double channel(const VLColor& color, std::size_t index, double fallback) {
    return index < color.size() ? color[index] : fallback;
}

// Sets three or four channels; with three the object's alpha stays.
void setFill(platform::DisplayObject& object, const VLColor& color) {
    platform::Color fill = currentFill(object);
    fill.r = static_cast<float>(channel(color, 0, fill.r));
    fill.g = static_cast<float>(channel(color, 1, fill.g));
    fill.b = static_cast<float>(channel(color, 2, fill.b));
    if (color.size() >= 4) fill.a = static_cast<float>(color[3]);
    object.setFillColor(fill);
}

// Maps both spellings of a channel to a zero-based index, so "1" and "r" give 0; -1 marks an
// unknown name.
int channelIndex(std::string_view name) {
    if (name == "1" || name == "r") return 0;
    if (name == "2" || name == "g") return 1;
    if (name == "3" || name == "b") return 2;
    if (name == "4" || name == "a") return 3;
    return -1;
}

}  // namespace

std::optional<double> VLColorProxy::getProperty(std::string_view name) const {
    const int index = channelIndex(name);
    // A valid name can still have no value: with three stored channels "a" reads as empty, while
    // "b" reads index 2.
    if (index < 0 || static_cast<std::size_t>(index) >= color_.size()) return std::nullopt;
    return color_[static_cast<std::size_t>(index)];
}

bool VLColorProxy::setProperty(std::string_view name, double value) {
    const int index = channelIndex(name);
    if (index < 0) return false;
    // Writing beyond the stored channels grows the list, filling the gap with 1: {0.5} with "4"
    // set to 0.2 becomes {0.5, 1, 1, 0.2}.
    if (static_cast<std::size_t>(index) >= color_.size()) color_.resize(static_cast<std::size_t>(index) + 1, 1);
    color_[static_cast<std::size_t>(index)] = value;
    apply();
    return true;
}

void VLColorProxy::setColor(const VLColor& color) {
    color_ = color;
    apply();
}

void VLColorProxy::apply() const {
    // Once the target is gone the stored colour still changes, but nothing is painted.
    if (auto target = target_.lock()) setFill(*target, color_);
}

namespace VLColorTransition {

platform::TweenHandle colorTransition(platform::Tweens& tweens, const std::shared_ptr<platform::DisplayObject>& object,
                                      const VLColorTransitionParams& params) {
    const VLColor& from = params.colorFrom;
    const VLColor& to = params.colorTo;
    const bool bothHaveAlpha = from.size() >= 4 && to.size() >= 4;
    // The tween runs on one progress value, and each channel adds its share of this difference.
    // Red from 1 to 0.2 gives -0.8, so progress 0.5 yields 1 + 0.5 * -0.8 = 0.6.
    VLColor difference{channel(to, 0, 0) - channel(from, 0, 0), channel(to, 1, 0) - channel(from, 1, 0),
                       channel(to, 2, 0) - channel(from, 2, 0), bothHaveAlpha ? to[3] - from[3] : 0};
    // The start colour decides whether alpha is written at all: with four channels there but three
    // in the end colour, alpha is held at from[3]; with three, the object's own alpha stays.
    const std::size_t channels = from.size() >= 4 ? 4 : 3;
    auto step = std::make_shared<double>(0);
    std::weak_ptr<platform::DisplayObject> weak = object;
    // The proxy ignores the property name and stands for the progress alone. The step is shared by
    // both closures, so the getter returns what the setter last stored, 0 at first.
    auto proxy = std::make_shared<platform::PropertyProxy>(
        [step](std::string_view) { return std::optional<double>(*step); },
        [step, weak, from, difference, channels](std::string_view, double value) {
            // The weak pointer keeps this closure from prolonging the object's life; after its
            // destruction the progress goes on without painting.
            if (auto target = weak.lock()) {
                VLColor blend(channels);
                for (std::size_t i = 0; i < channels; ++i) blend[i] = channel(from, i, 1) + value * difference[i];
                setFill(*target, blend);
            }
            *step = value;
            return true;
        });
    platform::TweenParams tween;
    tween.values = {{"colorScale", 1}};
    tween.time = params.time;
    tween.delay = params.delay;
    tween.transition = params.ease;
    tween.onComplete = params.onComplete;
    return tweens.to(proxy, std::move(tween));
}

std::shared_ptr<VLColorProxy> addFeaturesTo(const std::shared_ptr<platform::DisplayObject>& target) {
    // Creation paints nothing. The stored colour begins as opaque white, so a first write of "r" =
    // 0.5 turns the target to {0.5, 1, 1, 1}, whatever its colour was.
    return std::make_shared<VLColorProxy>(target);
}

}  // namespace VLColorTransition

}  // namespace vl
