// ButtonBaseSkeleton: looks as skeletal animations, and the button's life cycle.
#include "vlplinthlibrary/controls/ButtonBaseSkeleton.h"

#include "vlplinthlibrary/controls/ControlsLoading.h"

namespace vl {

namespace {
// Gives a button its looks by playing named animations on a skeleton, and ties that skeleton to a
// game object. create() merges the caller's skeleton settings with defaults, makes the skeleton,
// then fills in the missing look hooks. The hooks refer to the skeleton and the start callback to
// the button, both weakly, so neither keeps its target alive.
constexpr double kAuthoredScale = 0.25;  // skeletons are authored at four times the content scale
}  // namespace

VLSkeletonConfig ButtonBaseSkeleton::defaultSkeletonConfig(std::weak_ptr<ButtonBaseSkeleton> button) {
    VLSkeletonConfig config;
    VLSkeletonAnimationState general;
    general.animations = {"pressing", "pressed", "releasing", "released"};
    general.onStart = [](VLSkeletonObject& skeleton, const std::string& animation) {
        // The short transition queues the lasting state behind it with looping on, so "pressing"
        // runs on into "pressed" without another touch event.
        if (animation == "pressing") skeleton.addAnimationByName("pressed", true);
        if (animation == "releasing") skeleton.addAnimationByName("released", true);
    };
    config.animationStates["general"] = general;
    config.zIndex = {"general"};
    // The released hook is looked up when the object starts, not here, so it finds what
    // fillLooks() set or the caller gave. The touch event passed is an empty one.
    config.onGameObjectStart = [button](VLSkeletonObject&) {
        auto self = button.lock();
        if (self && self->config->graphics.released) self->config->graphics.released(*self, platform::TouchEvent{});
    };
    return config;
}

void ButtonBaseSkeleton::fillLooks(const ButtonSkeletonConfig& given) {
    VLButtonGraphics& graphics = config->graphics;
    graphics = given.graphics;
    // The skeleton must already be made at this point; with none, the default hooks do nothing.
    std::weak_ptr<VLSkeletonObject> weak = skeleton_;
    auto play = [weak](const char* name, bool loop) {
        return [weak, name, loop](platform::Group&, const platform::TouchEvent&) {
            if (auto skeleton = weak.lock()) skeleton->setAnimationByName(name, loop);
        };
    };
    if (!graphics.pressing) graphics.pressing = play("pressing", false);
    if (!graphics.pressed) graphics.pressed = play("pressed", !given.dontLoopPressed);
    if (!graphics.releasing) graphics.releasing = play("releasing", false);
    if (!graphics.released) graphics.released = play("released", !given.dontLoopReleased);
}

std::shared_ptr<ButtonBaseSkeleton> ButtonBaseSkeleton::create(Context& context, ButtonSkeletonConfig given) {
    auto button = std::make_shared<ButtonBaseSkeleton>();
    // Only missing keys take the defaults.
    VLSkeletonConfig defaults = defaultSkeletonConfig(button);
    VLSkeletonConfig& skeletonConfig = given.skeleton;
    // emplace leaves an existing name alone, so a caller's own "general" state is kept whole and
    // not mixed with the default one.
    for (auto& [name, state] : defaults.animationStates) skeletonConfig.animationStates.emplace(name, state);
    if (skeletonConfig.zIndex.empty()) skeletonConfig.zIndex = defaults.zIndex;
    if (!skeletonConfig.onGameObjectStart) skeletonConfig.onGameObjectStart = defaults.onGameObjectStart;

    button->gameObject = VLGameObject::create(context, given.gameObjectCallbacks, given.gameObjectNotifications);
    // Without the skeleton module the button is still built, with size 0 by 0 unless the caller
    // gives one.
    if (auto runtime = requireLibraryModule<VLSkeletonRuntime>(context, "VLSkeleton")) {
        button->skeleton_ = runtime->newSkeleton(skeletonConfig);
    }
    double width = 0, height = 0;
    if (button->skeleton_) {
        if (auto group = button->skeleton_->group()) button->insert(group);
        if (auto child = button->skeleton_->gameObject()) button->gameObject->insert(child);
        // An authored width of 400 gives 400 * 0.25 = 100 as the default touch width.
        width = button->skeleton_->authoredWidth() * kAuthoredScale;
        height = button->skeleton_->authoredHeight() * kAuthoredScale;
    }
    button->fillLooks(given);
    button->config->action = given.action;
    button->config->width = given.width.value_or(width);
    button->config->height = given.height.value_or(height);
    return button;
}

}  // namespace vl
