// Hud: the heads-up display's texts, pause button and new-best sign.
#include "pondvault/screens/ScreenGame/Hud.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Image.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/RunServices.h"
#include "pondvault/run/RunSheets.h"
#include "pondvault/run/RunSounds.h"
#include "pondvault/screens/GameScreen.h"
#include "pondvault/screens/ScreenGame/RunEvent.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLStage.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"

namespace pv {

namespace {

// Builds the run's display as one group and then changes it only when told to. create() constructs
// and builds; addEventListeners() attaches a table of handlers to the group, and
// gameNotificationListener() turns a run record into a new number or the new-best animation. The
// coin group's width decides where the score group stands, so a coin update also moves the score.
// The sign's grow, shake and shrink run as a chain under one transition name, each started by the
// completion of the one before, and a restart cancels the chain by that name.
constexpr std::string_view kSFXHighScore = "kSFXHighScore";
constexpr std::string_view kSFXButton1 = "kSFXButton1";

// The display's looks in the style sheet: the "score:" caption, the score and
// the coin count; the pause button's style.
constexpr int kScoreCaptionStyle = 12, kScoreStyle = 13, kCoinCountStyle = 14, kPauseButtonStyle = 30;

// A text of the style sheet in `parent`, vertically centred on its origin.
// As on every screen, a style the sheet cannot build (a field of the wrong
// type) is reported and left out: a damaged sheet never stops a run.
std::shared_ptr<platform::DisplayObject> hudText(vl::Context& context, platform::Group& parent, int style,
                                                 const std::string& label, double anchorX) {
    // The result is null for a style that was left out, so whoever keeps it must test it before
    // use.
    return ScreenElements(context, "Hud").text(style, label, 0, 0, parent, anchorX, 0.5);
}

// Keeps a text's left edge at `left`, vertically centred on `y`.
void placeLeftEdge(platform::DisplayObject& text, double left, double y) {
    // Anchoring on the left edge makes a number grow to the right: going from 9 to 10 does not
    // shift its first digit.
    text.setAnchorX(0);
    text.setAnchorY(0.5);
    text.setPosition(left, y);
}

}  // namespace

std::shared_ptr<Hud> Hud::create(vl::Context& context) {
    // The constructor is private, which rules out std::make_shared here; build() runs once the
    // object is already owned.
    std::shared_ptr<Hud> hud(new Hud(context));
    hud->build();
    return hud;
}

Hud::Hud(vl::Context& context)
    : context_(context), timers_(context), tweens_(context.get<vl::VLTransitionImproved>()) {}

Hud::~Hud() {
    // Deregistering names group_ as the observer, so it comes while the group still exists. The
    // handlers and the sign's completion callbacks hold a plain `this`, so both must end before
    // the members go.
    removeEventListeners();
    tweens_.cancelAllTransitions();
    timers_.stopAllTimers();
    group_->removeSelf();
}

void Hud::build() {
    const vl::ScreenGeometry screen = vl::currentScreenGeometry(context_);
    RunSheets& sheets = context_.get<RunSheets>();
    group_ = platform::Group::create();

    rewardFlyGroup_ = platform::Group::create();
    rewardFlyImage_ = sheets.newFrameImage("Collectibles-sheet", "reward_fly");
    rewardFlyGroup_->insert(rewardFlyImage_);
    rewardFlyValue_ = hudText(context_, *rewardFlyGroup_, kCoinCountStyle, "0", 0);
    rewardFlyGroup_->setPosition(screen.screenLeft + 25, screen.screenBottom - 35);
    group_->insert(rewardFlyGroup_);

    scoreGroup_ = platform::Group::create();
    scoreText_ = hudText(context_, *scoreGroup_, kScoreCaptionStyle, "score:", 0.5);
    if (scoreText_) scoreText_->setPosition(0, 2);
    scoreValue_ = hudText(context_, *scoreGroup_, kScoreStyle, "0", 0);
    group_->insert(scoreGroup_);
    // Both updates need everything above: the coin update ends in updatePosition(), which reads
    // the coin group's width and moves scoreGroup_, and the score update measures the caption.
    updateRewardFlyValue(0);
    updateScoreValue(0);

    buildPauseButton();

    highScoreImage_ = sheets.newFrameImage("Game-sheet", "highscore_text");
    highScoreImage_->setPosition(screen.centerX, screen.centerY);
    // The sign is built once and hidden; displayNewHighScoreAnimation() only shows and scales it.
    highScoreImage_->setVisible(false);
    group_->insert(highScoreImage_);
}

void Hud::buildPauseButton() {
    const vl::ScreenGeometry screen = vl::currentScreenGeometry(context_);
    nlohmann::json params{{"id", "pauseButton"},
                          {"style", kPauseButtonStyle},
                          {"x", screen.screenRight - 40},
                          {"y", screen.screenTop + 40}};
    // Pressing only posts the notification. This display's own pauseHud() is reached through the
    // same notification, so a pause posted from elsewhere acts alike.
    auto pause = [this] {
        RunSounds::play(context_, kSFXButton1);
        context_.get<vl::VLNotification>().notify(kPauseNotification);
    };
    pauseButton_ = ScreenElements(context_, "Hud").button(std::move(params), pause, *group_);
}

namespace {

// The display's notifications and the members they call, by the members' names.
struct HudListener {
    std::string_view notification;
    // Part of the key under which a handler is registered; removal must pass the same text.
    const char* method;
    void (*call)(Hud&, const nlohmann::json&);
};

// Adding and removing both walk this table, so a new row is registered and deregistered without
// further code. The lambdas must stay without captures to convert to the plain function pointer.
const HudListener kHudListeners[] = {
    {kGameNotification, "gameNotificationListener",
     [](Hud& hud, const nlohmann::json& info) { hud.gameNotificationListener(info); }},
    {kPauseNotification, "pauseHud", [](Hud& hud, const nlohmann::json&) { hud.pauseHud(); }},
    {kResumeNotification, "resumeHud", [](Hud& hud, const nlohmann::json&) { hud.resumeHud(); }},
    {kRestartNotification, "hideNewHighScoreAnimation",
     [](Hud& hud, const nlohmann::json&) { hud.hideNewHighScoreAnimation(); }},
};

}  // namespace

void Hud::addEventListeners() {
    // The flag makes repeated calls harmless: a handler is registered once, however often this is
    // called.
    if (listening_) return;
    listening_ = true;
    auto& center = context_.get<vl::VLNotification>();
    for (const HudListener& listener : kHudListeners) {
        center.registerObserver(listener.notification, group_, listener.method,
                                [this, call = listener.call](platform::Group&, vl::VLNotification&,
                                                             const nlohmann::json& info) { call(*this, info); });
    }
}

void Hud::removeEventListeners() {
    if (!listening_) return;
    listening_ = false;
    // Looked up with find() because this also runs from the destructor, where a context without a
    // notification center is simply passed over.
    auto* center = context_.find<vl::VLNotification>();
    if (center == nullptr) return;
    for (const HudListener& listener : kHudListeners) {
        center->deregisterObserver(listener.notification, group_.get(), listener.method);
    }
}

void Hud::gameNotificationListener(const nlohmann::json& info) {
    // A record without a known phase changes nothing.
    const std::optional<RunEvent> event = RunEvent::fromJson(info);
    if (!event) return;
    switch (event->phase) {
    case RunPhase::scoreChanged: updateScoreValue(event->score); break;
    // For this phase the score field carries the run's coins.
    case RunPhase::rewardChanged: updateRewardFlyValue(event->score); break;
    case RunPhase::reachedHighScore: displayNewHighScoreAnimation(); break;
    case RunPhase::characterDeath:
    case RunPhase::gameOver: break;  // the scene's
    }
}

void Hud::updateScoreValue(long score) {
    if (!scoreValue_) return;
    vl::setDisplayText(*scoreValue_, fmt::format("{}", score));
    // The caption is centred on x 0, so one 80 wide spans -40 to 40 and the digits begin at 80 -
    // 20 = 60. Without a caption they begin at -20.
    placeLeftEdge(*scoreValue_, (scoreText_ ? scoreText_->width() : 0) - 20, 0);
}

void Hud::updateRewardFlyValue(long value) {
    if (rewardFlyValue_) {
        vl::setDisplayText(*rewardFlyValue_, fmt::format("{}", value));
        placeLeftEdge(*rewardFlyValue_, rewardFlyImage_->width() - 10, -2);
    }
    // Done even when the coin text was left out, since the score group still needs its place
    // beside the icon.
    updatePosition();
}

void Hud::updatePosition() {
    const vl::ScreenGeometry screen = vl::currentScreenGeometry(context_);
    // With a coin group 90 wide and the screen's left edge at 0, the score group stands at x 125;
    // more coin digits push it further right.
    scoreGroup_->setPosition(rewardFlyGroup_->width() + screen.screenLeft + 35, screen.screenBottom - 35);
}

void Hud::pauseHud() {
    // Holds a sign caught in mid-animation; resumeHud() lets the chain go on from there.
    tweens_.pauseAllTransitions();
    timers_.pauseAllTimers();
}

void Hud::resumeHud() {
    tweens_.resumeAllTransitions();
    timers_.resumeAllTimers();
}

void Hud::scaleSign(double from, double to, const std::string& easing, std::function<void()> then) {
    // The start scale is set at once because the tween runs from whatever scale the image has now.
    highScoreImage_->setScale(from, from);
    vl::VLTweenParams params;
    params.xScale = to, params.yScale = to;
    params.time = kPopTime;
    params.transition = easing;
    params.onComplete = [then = std::move(then)](vl::VLTweenTarget&) { then(); };
    auto& engine = context_.get<vl::VLTransitionImproved>();
    tweens_.startTransition(kHighScoreTransition, engine.to(vl::VLDisplayTweenTarget::of(highScoreImage_), params));
}

void Hud::shake(int step) {
    // Steps 0 to 9 tilt the sign to 2 and -2 in turn, each starting the next when it ends. Step 10
    // shrinks it instead, so the whole show lasts 200 + 10 * 80 + 200 = 1200 time units.
    if (step == kShakeSteps) {
        // Shrinking stops just above zero, so the sign is hidden explicitly at the end.
        scaleSign(1, 0.0001, "inBack", [this] { highScoreImage_->setVisible(false); });
        return;
    }
    vl::VLTweenParams params;
    params.rotation = step % 2 == 0 ? 2 : -2;
    params.time = kShakeStepTime;
    params.transition = "outBack";
    params.onComplete = [this, step](vl::VLTweenTarget&) { shake(step + 1); };
    auto& engine = context_.get<vl::VLTransitionImproved>();
    tweens_.startTransition(kHighScoreTransition, engine.to(vl::VLDisplayTweenTarget::of(highScoreImage_), params));
}

void Hud::displayNewHighScoreAnimation() {
    // The sign becomes visible at its old scale, but scaleSign() sets it to 0.0001 within this
    // same call.
    highScoreImage_->setVisible(true);
    RunSounds::play(context_, kSFXHighScore);
    scaleSign(0.0001, 1, "outBack", [this] { shake(0); });
}

void Hud::hideNewHighScoreAnimation() {
    highScoreImage_->setVisible(false);
    // One name covers all steps, so this reaches whichever of them is running.
    tweens_.cancelTransition(kHighScoreTransition);
}

}  // namespace pv
