// VLAnimatedLabel: the floating label.
#include "vlplinthlibrary/presentation/VLAnimatedLabel.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"

namespace vl {

// Assembles a group from a styled text and an optional offset copy, then runs one tween that
// moves, scales and fades the group as a whole. play() keeps the callback and starts the tween;
// the tween's end and stop() both go through onCompleteAnimation(), which gives the callback out
// once.
std::shared_ptr<VLAnimatedLabel> VLAnimatedLabel::create(Context& context, const VLAnimatedLabelParams& params) {
    auto group = std::make_shared<VLAnimatedLabel>(context.get<VLTransitionImproved>());
    VLStyle& style = context.get<VLStyle>();
    StyledTextParams text;
    text.style = params.defaultStyle;
    text.label = params.label;
    group->label_ = style.newText(text);
    group->insert(group->label_);
    if (!params.shadowStyle.empty()) {
        text.style = params.shadowStyle;
        text.x = params.shadowOffset.x;
        text.y = params.shadowOffset.y;
        group->shadow_ = style.newText(text);
        group->insert(1, group->shadow_);  // the label draws over it
    }
    group->setAnchorChildren(true);
    group->setAnchor(0.5, 0.5);
    const ScreenGeometry& screen = context.get<VLScreenDimensions>().geometry();
    group->setPosition(params.x.value_or(screen.centerX), params.y.value_or(screen.centerY));
    if (params.parent != nullptr) params.parent->insert(group);
    return group;
}

void VLAnimatedLabel::play(std::function<void()> callback) {
    callback_ = std::move(callback);
    VLTweenParams tween;
    tween.time = 500;
    tween.transition = "inQuad";
    // The target is relative to the current place: from y 300 the label goes to 280, and a second
    // play() from there to 260.
    tween.y = y() - 20;
    tween.xScale = 1.2;
    tween.yScale = 1.2;
    tween.alpha = 0;
    // The tween holds the label weakly; if the label is gone at the end, its callback is not
    // called.
    std::weak_ptr<VLAnimatedLabel> self = std::static_pointer_cast<VLAnimatedLabel>(shared_from_this());
    tween.onComplete = [self](VLTweenTarget&) {
        if (auto label = self.lock()) label->onCompleteAnimation();
    };
    transitions_.startTransition(engine_.to(VLDisplayTweenTarget::of(shared_from_this()), tween));
}

void VLAnimatedLabel::stop() {
    transitions_.cancelAllTransitions();
    onCompleteAnimation();
}

void VLAnimatedLabel::onCompleteAnimation() {
    // Emptied before the call, so a callback that calls play() again keeps its new callback.
    auto callback = std::move(callback_);
    callback_ = nullptr;
    if (callback) callback();
}

}  // namespace vl
