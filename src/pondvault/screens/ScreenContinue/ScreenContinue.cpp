// ScreenContinue: the revive overlay's countdown, payment and animations.
#include "pondvault/screens/ScreenContinue/ScreenContinue.h"

#include <fmt/format.h>

#include "pondvault/config/Constants.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLShop.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"

namespace pv {

namespace {

// Every countdown step arms the next one: startCountdown() sets a one-second timer under a fixed
// id, and step() lowers number_ and arms it again, so the timer, a touch on the background and a
// shop answer all go on from the same number. pay() stops that timer before it looks at the
// balance, then closes with a revive or hands over to the shop, whose answer restarts the timer.
// closeWith() sets closing_, which makes later steps, payments and shop answers return early.
// Timers and tweens capture this, so they are cancelled on hiding and on destruction.
constexpr double kHidden = 0.0001;  // the content's scale while closed

nlohmann::json gameSheetFrame(const std::string& frame) {
    return {{"name", frame}, {"imageSheet", "ScreenGame/Game-sheet.png"}, {"sheetInfo", "ScreenGame.Game-sheet"}};
}

}  // namespace

ScreenContinue::ScreenContinue(vl::Context& context)
    : GameScreen(context, "ScreenContinue"), timers_(context), tweens_(context.get<vl::VLTransitionImproved>()) {
    loadSoundGroups(context, {"kGeneralSoundGroup"});
}

ScreenContinue::~ScreenContinue() {
    tweens_.cancelAllTransitions();
    timers_.stopAllTimers();
}

double ScreenContinue::tokens() const { return context().get<vl::VLCredits>().getCredits(std::string(kCreditTokens)); }

void ScreenContinue::create(const platform::SceneEvent& event) {
    if (event.params.is_object() && event.params.contains("tokens") && event.params["tokens"].is_number()) {
        // A fraction is cut off and a negative price becomes 0: 2.9 gives 2, -3 gives 0. At price
        // 0 the balance check in pay() passes for a player without tokens.
        price_ = std::max(0L, static_cast<long>(event.params["tokens"].get<double>()));
    }
    const vl::ScreenGeometry s = screen();
    if (auto background = addBackground(4)) {
        background->addTouchListener([this](const platform::TouchEvent& touch) {
            if (touch.phase == platform::TouchPhase::Began && !closing_) {
                KeepAlive keep = keepAlive();
                step();
            }
            return true;
        });
    }
    content_ = platform::Group::create();
    // Children of content_ are placed relative to the screen's centre, so its scaling opens and
    // closes around that point. That is why the title below subtracts centerY.
    content_->setPosition(s.centerX, s.centerY);
    view()->insert(content_);
    rays_ = addImage(gameSheetFrame("revive_bgrays"), 0, 0, content_.get());
    // Near the top, clear of the price holder's plate below it.
    addText(40, "Revive?", 0, s.screenTop + 22 - s.centerY, content_.get());
    if (auto priceHolder = addHolder(7, fmt::format("x{}", price_), 0, -68, content_.get())) {
        if (priceHolder->background) priceHolder->background->setScale(0.9, 0.9);
    }
    countdown_ = platform::Group::create();
    countdown_->setPosition(0, 26);
    content_->insert(countdown_);
    // No parent is given here, unlike for the price holder, so the balance is not scaled together
    // with content_.
    tokensHolder_ = addHolder(4, static_cast<long>(tokens()), s.screenRight - 60, s.screenTop + 48);
    addButton({{"id", "btResume"}, {"label", "YES"}, {"style", 1}, {"x", 0}, {"y", 108}}, [this] { pay(); },
              content_.get());
    showNumber(kCountdownStart);
}

void ScreenContinue::willShow(const platform::SceneEvent&) {
    showNumber(kCountdownStart);
    number_ = kCountdownStart;
    content_->setScale(kHidden, kHidden);
}

void ScreenContinue::didShow(const platform::SceneEvent&) {
    playSound("kSFXContinue");
    open();
    // Bought, refused and not available lead to the same handler: whichever comes, the countdown
    // that pay() stopped has to go on.
    for (const char* answer : {vl::kNotificationDidBuy, vl::kNotificationDidNotBuy, vl::kNotificationProductNotAvailable}) {
        listen(answer, [this](const nlohmann::json&) { onShopAnswer(); });
    }
}

void ScreenContinue::willHide(const platform::SceneEvent&) {
    tweens_.cancelAllTransitions();
    timers_.stopAllTimers();
    stopSound("kSFXContinue");
    stopListening();
}

// --- the countdown ---

// Number n shows the frame "revive_<n-1>" and pulses; 0 and below show nothing.
void ScreenContinue::showNumber(int number) {
    // The old digit goes before the range check, so a number outside 1 to 6 leaves the place
    // empty.
    if (digit_) digit_->removeSelf();
    digit_.reset();
    if (number < 1 || number > kCountdownStart) return;
    digit_ = addImage(gameSheetFrame(fmt::format("revive_{}", number - 1)), 0, 0, countdown_.get());
    vl::VLTweenParams grow;
    grow.xScale = grow.yScale = 1.5;
    grow.time = 100;
    grow.onComplete = [this](vl::VLTweenTarget&) {
        vl::VLTweenParams shrink;
        shrink.xScale = shrink.yScale = 1;
        shrink.time = 100;
        tween(countdown_, shrink);
    };
    tween(countdown_, grow);
}

void ScreenContinue::startCountdown() {
    timers_.startTimer(kCountdownTimerId, kStepTime, [this](const vl::TimerFiring&) {
        KeepAlive keep = keepAlive();
        step();
    });
}

// From 6, five steps show 5 down to 1 and the sixth reaches 0 and closes without a revive.
void ScreenContinue::step() {
    if (closing_) return;
    --number_;
    if (number_ <= 0) {
        closeWith(false);
        return;
    }
    showNumber(number_);
    startCountdown();  // replaces the pending step
}

// --- YES and the shop ---

void ScreenContinue::pay() {
    if (closing_) return;
    KeepAlive keep = keepAlive();
    playSound("kSFXButton1");
    // Stopped before the balance check, so the countdown timer cannot run out while the shop waits
    // for its answer.
    timers_.stopAllTimers();
    if (tokens() < static_cast<double>(price_)) {
        offerTokenPack();
        return;
    }
    const double left = context().get<vl::VLCredits>().removeCredits(std::string(kCreditTokens), static_cast<double>(price_));
    if (tokensHolder_) tokensHolder_->setValue(static_cast<long>(left));
    closeWith(true);
}

void ScreenContinue::offerTokenPack() {
    auto* products = context().find<vl::VLProducts>();
    auto* shop = context().find<vl::VLShop>();
    vl::ProductPtr pack = products ? products->getProduct(std::string(kProductTokensPack4)) : nullptr;
    if (pack == nullptr || shop == nullptr) {
        // No shop answer will follow on this path, so onShopAnswer() is called directly; otherwise
        // the countdown would stay stopped.
        showNotAvailable();
        onShopAnswer();
        return;
    }
    const double size = pack->purchasedCreditsOfType(std::string(kCreditTokens));
    shop->displayIAPOffer(pack, fmt::format("Not enough tokens. Would you like to buy a pack of {} tokens?",
                                            static_cast<long>(size)));
}

// A purchase does not pay for the revive; the player has to press YES again. The current number
// gets a full new second: stopped at 4, it shows 3 one second after the answer.
void ScreenContinue::onShopAnswer() {
    if (closing_) return;
    if (tokensHolder_) tokensHolder_->setValue(static_cast<long>(tokens()));
    startCountdown();
}

// --- animations ---

void ScreenContinue::tween(const std::shared_ptr<platform::DisplayObject>& object, const vl::VLTweenParams& params) {
    if (!object) return;
    tweens_.startTransition(context().get<vl::VLTransitionImproved>().to(vl::VLDisplayTweenTarget::of(object), params));
}

void ScreenContinue::open() {
    vl::VLTweenParams grow;
    grow.xScale = grow.yScale = 1;
    grow.time = 300;
    grow.transition = "outBack";
    grow.onComplete = [this](vl::VLTweenTarget&) {
        // A touch or YES can already close the overlay while it is still growing, and then no
        // countdown may start.
        if (!closing_) startCountdown();
    };
    tween(content_, grow);
    turnRays();
}

void ScreenContinue::turnRays() {
    vl::VLTweenParams turn;
    turn.rotation = 360;
    // Turns by 360 degrees from the present angle. With an absolute target the second round would
    // start where it ends and the rays would stand still.
    turn.delta = true;
    turn.time = 3000;
    turn.onComplete = [this](vl::VLTweenTarget&) { turnRays(); };
    tween(rays_, turn);
}

// The outcome is fixed before the content shrinks; touches are swallowed meanwhile.
void ScreenContinue::closeWith(bool revive) {
    // Set first, so nothing that arrives during the 300 ms shrink can start a second close with
    // another outcome.
    closing_ = true;
    timers_.stopAllTimers();
    context().get<vl::VLTouchLocker>().lockLocalTouch(*view(), 4);
    vl::VLTweenParams shrink;
    shrink.xScale = shrink.yScale = kHidden;
    shrink.time = 300;
    shrink.transition = "inBack";
    shrink.onComplete = [this, revive](vl::VLTweenTarget&) {
        KeepAlive keep = keepAlive();  // the run's answer may leave the game scene at once
        context().get<vl::VLNotification>().notify(kContinueGameNotification, {{"continue", revive}});
        if (manager() != nullptr) manager()->hideOverlay("crossFade", 500);
    };
    tween(content_, shrink);
}

}  // namespace pv
