// VLAchievementsDisplay: the mission-complete banner (see the header).
#include "vlplinthlibrary/progression/VLAchievementsDisplay.h"

#include "platform/Json.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"
#include "vlplinthlibrary/progression/VLProgressionRecords.h"

namespace vl {

using nlohmann::json;

namespace {

// The game's panel look, used while the style layer is not there.
constexpr platform::Color kPanelFill{1.0f, 0.953f, 0.839f, 1};     // #fff3d6
constexpr platform::Color kPanelOutline{0.541f, 0.353f, 0.169f, 1};  // #8a5a2b
constexpr platform::Color kPanelText{0.353f, 0.224f, 0.106f, 1};     // #5a391b
constexpr double kPanelCornerRadius = 6;

const ScreenGeometry& geometryOf(Context& context) {
    // Loading the module (once) computes the geometry.
    const auto* root = context.find<VLConfigRoot>();
    context.get<VLModuleRegistry>().load((root ? root->configVL.libPath : std::string("vlplinthlibrary.")) +
                                         "VLScreenDimensions");
    return context.get<VLScreenDimensions>().geometry();
}

void fillFrom(VLAchievementsAnimation& animation, const VLAchievementsAnimation& defaults) {
    if (!animation.animationType) animation.animationType = defaults.animationType;
    if (!animation.animationTime) animation.animationTime = defaults.animationTime;
    if (!animation.animationDelay) animation.animationDelay = defaults.animationDelay;
    if (!animation.x) animation.x = defaults.x;
    if (!animation.y) animation.y = defaults.y;
}

Anchor anchorOf(const std::optional<ReferencePoint>& point, double x, double y) {
    return point ? convertReferencePointConstantsToAnchor(*point) : Anchor{x, y};
}

platform::TextAlign alignOf(const std::string& align) {
    if (align == "center") return platform::TextAlign::Center;
    if (align == "right") return platform::TextAlign::Right;
    return platform::TextAlign::Left;
}

// A style id resolved through the style sheet's section, else the value itself.
json resolveStyle(const json& stylesheet, const char* section, const json& style) {
    const json& entries = fieldOf(stylesheet, section);
    if (entries.is_object()) {
        const std::string key = style.is_string() ? style.get<std::string>() : platform::encodeJson(style);
        if (entries.contains(key)) return entries[key];
    }
    return style;
}

const json& firstText(const json& info, const char* preferred, const char* other) {
    const json& value = fieldOf(info, preferred);
    return value.is_string() ? value : fieldOf(info, other);
}

}  // namespace

VLAchievementsDisplay::VLAchievementsDisplay(Context& context, VLAchievementsDisplayParams params)
    : context_(context), display_(context.find<platform::Display>()), params_(std::move(params)) {
    completeDefaults();
    if (display_ != nullptr) {
        group_ = display_->newGroup(display_->topLayer().get());
    } else {
        context.get<VLLogger>().printLine("WARNING : VLAchievementsDisplay : new - no display: completions are not shown");
    }
    if (params_.achievementsManager == nullptr) params_.achievementsManager = context.find<VLAchievementsManager>();
    setDisplayNotification(params_.displayNotification);
    tweens_ = std::make_unique<VLTransitionControls>(context.get<VLTransitionImproved>());
    // The style layer and the translations draw the box once they exist.
    const auto* root = context.find<VLConfigRoot>();
    const std::string libPath = root ? root->configVL.libPath : std::string("vlplinthlibrary.");
    context.get<VLRequire>().require(libPath + "VLStyle");
    context.get<VLRequire>().require(libPath + "VLI18n");
    if (!started_) {
        auto& events = context.runtime().events();
        listener_ = platform::ScopedListener(
            events, events.addListener(VLAchievementsManager::kEventName,
                                       [this](const platform::Event& event) { achievementsManagerListener(event.data); }));
        started_ = true;
    }
}

// The tween engine may already be gone at shutdown: running tweens only
// find their banner dead and stop calling it.
VLAchievementsDisplay::~VLAchievementsDisplay() { *alive_ = false; }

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
    out.animationDelay = 500;
    out.y = screen.screenTop - 25;
    fillFrom(params_.animateIn, in);
    fillFrom(params_.animateOut, out);
}

void VLAchievementsDisplay::setDisplayNotification(bool display) {
    params_.displayNotification = display;
    if (params_.achievementsManager != nullptr) params_.achievementsManager->setShowBanner(!display);
}

void VLAchievementsDisplay::achievementsManagerListener(const json& event) {
    if (!params_.displayNotification) return;
    if (fieldOf(event, "phase") == "completed") displayAchievements(fieldOf(event, "achievements"));
}

void VLAchievementsDisplay::displayAchievements(const json& achievements) {
    if (!achievements.is_array()) return;
    for (const json& achievement : achievements) displayAchievement(achievement);
}

void VLAchievementsDisplay::displayAchievement(const json& achievement) {
    if (display_ == nullptr) return;
    if (notification_) {
        enqueueAchievement(achievement);
        return;
    }
    auto box = newNotificationForAchievement(achievement);
    box->setPosition(*params_.notificationX, *params_.notificationY);
    group_->insert(box);
    static_cast<platform::DisplayObject*>(group_.get())->toFront();
    notification_ = box;
    animate(box, params_.animateIn, [this] { hideAchievement(); });
}

void VLAchievementsDisplay::hideAchievement() {
    if (!notification_) return;
    auto box = notification_;
    animate(box, params_.animateOut, [this, box] {
        box->removeSelf();
        if (notification_ == box) notification_.reset();
        checkAchievementsQueue();
    });
}

std::optional<json> VLAchievementsDisplay::dequeueAchievement() {
    if (queue_.empty()) return std::nullopt;
    json oldest = std::move(queue_.front());
    queue_.pop_front();
    return oldest;
}

void VLAchievementsDisplay::checkAchievementsQueue() {
    if (auto next = dequeueAchievement()) displayAchievement(*next);
}

void VLAchievementsDisplay::animate(const std::shared_ptr<platform::Group>& box, const VLAchievementsAnimation& animation,
                                    std::function<void()> continuation) {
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
        if (!alive.lock()) return;
        if (onComplete) onComplete();
        continuation();
    };
    auto& engine = context_.get<VLTransitionImproved>();
    tweens_->startTransition(kTweenId, engine.to(VLDisplayTweenTarget::of(box), tween));
}

void VLAchievementsDisplay::addText(platform::Group& content, const json& label, const VLAchievementsTextParams& text,
                                    double defaultFontSize) {
    const json style = resolveStyle(params_.stylesheet, "text", text.style);
    platform::TextParams params;
    params.text = label.get<std::string>();
    params.fontSize = numberOr(style, "fontSize", defaultFontSize);
    params.width = text.width.value_or(0);
    params.height = text.height.value_or(0);
    params.align = alignOf(text.align);
    params.color = kPanelText;
    auto object = display_->newText(&content, params, text.xOffset, text.yOffset);
    const Anchor anchor = anchorOf(text.referencePoint, text.anchorX, text.anchorY);
    object->setAnchor(anchor.x, anchor.y);
}

void VLAchievementsDisplay::addPicture(platform::Group& content, const json& image) {
    // Sheet pictures need the image factory of the style layer; a plain
    // file picture is drawn at its given size.
    const json& name = fieldOf(image, "name");
    if (!name.is_string() || fieldOf(image, "imageSheet").is_string()) return;
    if (!fieldOf(image, "width").is_number() || !fieldOf(image, "height").is_number()) return;
    auto picture = display_->newImageRect(&content, name.get<std::string>(), image["width"].get<double>(),
                                         image["height"].get<double>());
    if (picture) picture->setPosition(params_.imageXOffset, params_.imageYOffset);
}

std::shared_ptr<platform::Group> VLAchievementsDisplay::newNotificationForAchievement(const json& achievement) {
    const json& info = fieldOf(achievement, "info");
    auto box = display_->newGroup();
    const json boxStyle = resolveStyle(params_.stylesheet, "box", params_.boxStyle);
    auto panel = display_->newRoundedRect(box.get(), 0, 0, params_.boxWidth, params_.boxHeight, kPanelCornerRadius);
    panel->setFillColor(kPanelFill);
    panel->setStrokeColor(kPanelOutline);
    panel->setStrokeWidth(numberOr(boxStyle, "strokeWidth", 1.5));

    auto content = display_->newGroup();
    const json& title = firstText(info, "titleLabel", "title");
    if (title.is_string()) addText(*content, title, params_.title, 14);
    const json& description = firstText(info, "descriptionLabel", "description");
    if (description.is_string()) addText(*content, description, params_.description, 10);
    if (fieldOf(info, "image").is_object()) addPicture(*content, info["image"]);
    const Anchor anchor = anchorOf(params_.referencePoint, params_.anchorX, params_.anchorY);
    content->setAnchorChildren(true);
    content->setAnchor(anchor.x, anchor.y);
    content->setPosition(params_.notificationXOffset, params_.notificationYOffset);
    box->insert(content);
    return box;
}

void VLAchievementsDisplay::onStop() {
    if (!started_) return;
    listener_.reset();
    started_ = false;
}

}  // namespace vl
