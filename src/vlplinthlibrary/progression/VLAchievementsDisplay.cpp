// VLAchievementsDisplay: the mission-complete banner (see the header).
#include "vlplinthlibrary/progression/VLAchievementsDisplay.h"

#include "platform/Json.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"
#include "vlplinthlibrary/progression/VLProgressionRecords.h"

namespace vl {

using nlohmann::json;

namespace {

// Shows a banner for completed achievements, one at a time. A "completed" event from the
// achievements manager leads to a styled box that is animated in and then out, and the end of the
// way out removes it and takes the next achievement from the queue. notification_ ties this
// together: while it is set, new achievements wait in the queue. Position and animation defaults
// are filled in at construction, before any banner can be built. Without a display, events are
// received but nothing is drawn.
const ScreenGeometry& geometryOf(Context& context) {
    // Loading the module (once) computes the geometry.
    const auto* root = context.find<VLConfigRoot>();
    context.get<VLModuleRegistry>().load((root ? root->configVL.libPath : std::string("vlplinthlibrary.")) +
                                         "VLScreenDimensions");
    return context.get<VLScreenDimensions>().geometry();
}

// Only unset values are filled, so a caller may give just a time and keep the default movement.
// The onStart and onComplete callbacks have no default.
void fillFrom(VLAchievementsAnimation& animation, const VLAchievementsAnimation& defaults) {
    if (!animation.animationType) animation.animationType = defaults.animationType;
    if (!animation.animationTime) animation.animationTime = defaults.animationTime;
    if (!animation.animationDelay) animation.animationDelay = defaults.animationDelay;
    if (!animation.x) animation.x = defaults.x;
    if (!animation.y) animation.y = defaults.y;
}

Anchor anchorOf(const std::optional<ReferencePoint>& point, double x, double y) {
    // A reference point wins over the separate x and y anchors.
    return point ? convertReferencePointConstantsToAnchor(*point) : Anchor{x, y};
}

// A style id resolved through the style sheet's section, else the value itself.
json resolveStyle(const json& stylesheet, const char* section, const json& style) {
    const json& entries = fieldOf(stylesheet, section);
    if (entries.is_object()) {
        // An id that is not a string is looked up by its JSON text, so the number 3 finds the
        // entry "3".
        const std::string key = style.is_string() ? style.get<std::string>() : platform::encodeJson(style);
        if (entries.contains(key)) return entries[key];
    }
    return style;
}

// The preferred field counts only if it is a string. The result refers into info, which must
// outlive it, and may still be no string, so callers test it.
const json& firstText(const json& info, const char* preferred, const char* other) {
    const json& value = fieldOf(info, preferred);
    return value.is_string() ? value : fieldOf(info, other);
}

}  // namespace

VLAchievementsDisplay::VLAchievementsDisplay(Context& context, VLAchievementsDisplayParams params)
    : context_(context), display_(context.find<platform::Display>()), params_(std::move(params)) {
    // Comes first because displayAchievement reads the notification position without testing it.
    completeDefaults();
    if (display_ != nullptr) {
        group_ = display_->newGroup(display_->topLayer().get());
    } else {
        context.get<VLLogger>().printLine("WARNING : VLAchievementsDisplay : new - no display: completions are not shown");
    }
    // The manager has to be found before the next call, which tells it whether to show its own
    // banner.
    if (params_.achievementsManager == nullptr) params_.achievementsManager = context.find<VLAchievementsManager>();
    setDisplayNotification(params_.displayNotification);
    tweens_ = std::make_unique<VLTransitionControls>(context.get<VLTransitionImproved>());
    // The style layer draws the boxes; the translations fill their texts.
    const auto* root = context.find<VLConfigRoot>();
    const std::string libPath = root ? root->configVL.libPath : std::string("vlplinthlibrary.");
    context.get<VLRequire>().require(libPath + "VLStyle");
    context.get<VLRequire>().require(libPath + "VLI18n");
    if (!started_) {
        auto& events = context.runtime().events();
        // The callback captures this, so listener_ keeps hold of the registration and onStop ends
        // it.
        listener_ = platform::ScopedListener(
            events, events.addListener(VLAchievementsManager::kEventName,
                                       [this](const platform::Event& event) { achievementsManagerListener(event.data); }));
        started_ = true;
    }
}

// The tween engine may already be gone at shutdown: running tweens only
// find their banner dead and stop calling it.
VLAchievementsDisplay::~VLAchievementsDisplay() { *alive_ = false; }

// With screenTop at 0, the default banner starts at y -25, slides down to 25 and returns to -25.
// Values the caller has set are kept.
void VLAchievementsDisplay::completeDefaults() {
    const ScreenGeometry& screen = geometryOf(context_);
    if (!params_.notificationX) params_.notificationX = screen.centerX;
    if (!params_.notificationY) params_.notificationY = screen.screenTop - 25;
    VLAchievementsAnimation in;
    in.animationType = kAchievementsDisplayAnimationTypeMove;
    in.animationTime = 1000;
    in.animationDelay = 0;
    in.x = screen.centerX;
    in.y = screen.screenTop + 25;
    VLAchievementsAnimation out = in;
    // The way out starts when the way in has ended, so its delay is the time the banner rests: by
    // default 1000 in, 500 at rest, 1000 out.
    out.animationDelay = 500;
    out.y = screen.screenTop - 25;
    fillFrom(params_.animateIn, in);
    fillFrom(params_.animateOut, out);
}

void VLAchievementsDisplay::setDisplayNotification(bool display) {
    params_.displayNotification = display;
    // The manager's own banner gets the opposite setting, so a completion is not shown twice.
    if (params_.achievementsManager != nullptr) params_.achievementsManager->setShowBanner(!display);
}

void VLAchievementsDisplay::achievementsManagerListener(const json& event) {
    if (!params_.displayNotification) return;
    if (fieldOf(event, "phase") == "completed") displayAchievements(fieldOf(event, "achievements"));
}

void VLAchievementsDisplay::displayAchievements(const json& achievements) {
    // An event without an achievements array shows nothing.
    if (!achievements.is_array()) return;
    for (const json& achievement : achievements) displayAchievement(achievement);
}

void VLAchievementsDisplay::displayAchievement(const json& achievement) {
    if (display_ == nullptr) return;
    // Set from the moment a banner is inserted until its way out has ended, so two banners never
    // overlap.
    if (notification_) {
        enqueueAchievement(achievement);
        return;
    }
    auto box = newNotificationForAchievement(achievement);
    box->setPosition(*params_.notificationX, *params_.notificationY);
    group_->insert(box);
    // Repeated for each banner, so it also lies above whatever joined the layer since the last
    // one.
    static_cast<platform::DisplayObject*>(group_.get())->toFront();
    // Must be set before animate: for an animation type other than move the continuation runs at
    // once, and hideAchievement does nothing while notification_ is empty.
    notification_ = box;
    animate(box, params_.animateIn, [this] { hideAchievement(); });
}

void VLAchievementsDisplay::hideAchievement() {
    if (!notification_) return;
    auto box = notification_;
    // The continuation holds its own pointer to the box, which keeps the box alive until it is
    // removed.
    animate(box, params_.animateOut, [this, box] {
        box->removeSelf();
        if (notification_ == box) notification_.reset();
        // Comes after the reset, because displayAchievement would otherwise put the next
        // achievement straight back in the queue.
        checkAchievementsQueue();
    });
}

std::optional<json> VLAchievementsDisplay::dequeueAchievement() {
    if (queue_.empty()) return std::nullopt;
    json oldest = std::move(queue_.front());
    queue_.pop_front();
    return oldest;
}

// Takes a single achievement. The end of its banner leads back here, so the queue empties one by
// one in order of arrival.
void VLAchievementsDisplay::checkAchievementsQueue() {
    if (auto next = dequeueAchievement()) displayAchievement(*next);
}

void VLAchievementsDisplay::animate(const std::shared_ptr<platform::Group>& box, const VLAchievementsAnimation& animation,
                                    std::function<void()> continuation) {
    // Any other type skips the movement: the next step runs within this call, and onStart and
    // onComplete are not called.
    if (animation.animationType != kAchievementsDisplayAnimationTypeMove) {
        continuation();
        return;
    }
    VLTweenParams tween;
    tween.x = animation.x;
    tween.y = animation.y;
    tween.time = animation.animationTime.value_or(1000);
    tween.delay = animation.animationDelay.value_or(0);
    if (animation.onStart) tween.onStart = [onStart = animation.onStart](VLTweenTarget&) { onStart(); };
    std::weak_ptr<bool> alive = alive_;
    tween.onComplete = [alive, onComplete = animation.onComplete, continuation](VLTweenTarget&) {
        // Tested before anything else because the continuation uses this object, which may be gone
        // by the time the tween ends.
        if (!alive.lock()) return;
        if (onComplete) onComplete();
        continuation();
    };
    auto& engine = context_.get<VLTransitionImproved>();
    tweens_->startTransition(kTweenId, engine.to(VLDisplayTweenTarget::of(box), tween));
}

void VLAchievementsDisplay::addText(platform::Group& content, const json& label, const json& options,
                                    const VLAchievementsTextParams& text) {
    StyledTextParams params;
    params.style = StyleRef(resolveStyle(params_.stylesheet, "text", text.style));
    params.label = label;
    // The label is a translation key whose placeholders the options fill.
    params.localize = true;
    // Options that are no object are left out, and the label is then translated without them.
    if (options.is_object()) params.labelOptions = options;
    params.x = text.xOffset;
    params.y = text.yOffset;
    params.width = text.width;
    params.height = text.height;
    params.align = text.align;
    const Anchor anchor = anchorOf(text.referencePoint, text.anchorX, text.anchorY);
    params.anchorX = anchor.x;
    params.anchorY = anchor.y;
    params.parent = &content;
    context_.get<VLStyle>().newText(std::move(params));
}

void VLAchievementsDisplay::addPicture(platform::Group& content, const json& image) {
    ImageParams params = ImageParams::fromJson(image);
    params.parent = &content;
    // If the style layer gives no image, the banner appears without a picture.
    if (auto picture = context_.get<VLStyle>().newImage(params)) picture->setPosition(params_.imageXOffset, params_.imageYOffset);
}

std::shared_ptr<platform::Group> VLAchievementsDisplay::newNotificationForAchievement(const json& achievement) {
    const json& info = fieldOf(achievement, "info");
    json boxParams{{"style", resolveStyle(params_.stylesheet, "box", params_.boxStyle)},
                   {"width", params_.boxWidth},
                   {"height", params_.boxHeight}};
    std::shared_ptr<platform::Group> box = context_.get<VLStyle>().newBox(boxParams);

    // Texts and picture share a group of their own, so they can be anchored and shifted together
    // inside the box.
    auto content = display_->newGroup();
    const json& title = firstText(info, "titleLabel", "title");
    if (title.is_string()) addText(*content, title, fieldOf(info, "titleOptions"), params_.title);
    const json& description = firstText(info, "descriptionLabel", "description");
    if (description.is_string()) addText(*content, description, fieldOf(info, "descriptionOptions"), params_.description);
    // The const operator[] requires the key to exist, which the test has just established.
    if (fieldOf(info, "image").is_object()) addPicture(*content, info["image"]);
    const Anchor anchor = anchorOf(params_.referencePoint, params_.anchorX, params_.anchorY);
    content->setAnchorChildren(true);
    content->setAnchor(anchor.x, anchor.y);
    content->setPosition(params_.notificationXOffset, params_.notificationYOffset);
    box->insert(content);
    return box;
}

// Ends the listening only: a banner on screen and the queued achievements still run their course.
// A second call does nothing.
void VLAchievementsDisplay::onStop() {
    if (!started_) return;
    listener_.reset();
    started_ = false;
}

}  // namespace vl
