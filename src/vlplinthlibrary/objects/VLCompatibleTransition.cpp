// VLCompatibleTransition: one tween through whichever controls the owner has.
#include "vlplinthlibrary/objects/VLCompatibleTransition.h"

#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace vl::VLCompatibleTransition {

namespace {

// Translates a property name into the own engine's enumeration; an unlisted name gives an empty
// result.
std::optional<TweenProperty> propertyNamed(const std::string& name) {
    static const std::pair<const char*, TweenProperty> kNames[] = {
        {"x", TweenProperty::X},           {"y", TweenProperty::Y},           {"width", TweenProperty::Width},
        {"height", TweenProperty::Height}, {"xScale", TweenProperty::XScale}, {"yScale", TweenProperty::YScale},
        {"alpha", TweenProperty::Alpha},   {"rotation", TweenProperty::Rotation}};
    for (const auto& [text, property] : kNames) {
        if (name == text) return property;
    }
    return std::nullopt;
}

}  // namespace

void performTransition(VLTransition& owner, std::shared_ptr<platform::PropertyTarget> object,
                       VLCompatibleTweenParams& params, std::optional<TransitionId> id) {
    // The name is resolved into the caller's own params and then cleared, so passing the same
    // params again reuses the stored curve. With an empty name, a curve set beforehand is used as
    // it is.
    if (!params.transition.empty()) {
        params.curve = platform::easing::byName(params.transition);
        params.transition.clear();
    }
    platform::TweenParams tween;
    tween.values = params.values;
    tween.time = params.time;
    tween.delay = params.delay;
    tween.curve = params.curve;
    tween.onComplete = params.onComplete;
    owner.transitionTo(std::move(object), std::move(tween), std::move(id));
}

void performTransition(VLTransitionControls& owner, VLTransitionImproved& engine,
                       std::shared_ptr<VLTweenTarget> object, VLCompatibleTweenParams& params,
                       std::optional<std::string> id) {
    VLTweenParams tween;
    for (const auto& [name, value] : params.values) {
        // Names that the engine has no property for are skipped without an error; the rest of the
        // tween still runs.
        if (auto property = propertyNamed(name)) tween.value(*property) = value;
    }
    tween.time = params.time;
    tween.delay = params.delay;
    // An empty name leaves the default curve of VLTweenParams in place.
    if (!params.transition.empty()) tween.transition = params.transition;
    if (params.onComplete) {
        // The engine hands its callback the target, which the shared params type has no room for,
        // so the wrapper drops it. It holds its own copy of the callback and does not depend on
        // params staying alive.
        tween.onComplete = [onComplete = params.onComplete](VLTweenTarget&) { onComplete(); };
    }
    VLTweenHandle handle = engine.to(std::move(object), tween);
    if (id) {
        owner.startTransition(*id, handle);
    } else {
        owner.startTransition(handle);
    }
}

}  // namespace vl::VLCompatibleTransition
