// DummyAdViews: the test networks' banner, interstitial and video (see the header).
#include "vlplinthlibrary/ads/DummyAdViews.h"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "platform/Device.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/controls/ButtonOld.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/core/VLTimer.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace vl::ads {

namespace {

// Draws placeholder ads from plain shapes and text, and reports their end as a real ad would. The
// banner is a bare group given to the caller; the interstitial and the video share DummyAdView,
// which goes through create, start and close. create builds the group hidden, start shows it and
// takes the back key, and close tears it down and then calls onClosed. Callbacks hold the view
// weakly, so its owner decides how long it lives, and without a display the views still start and
// close but show nothing.
const platform::Color kGrey{0.6, 0.6, 0.6, 1};
const platform::Color kBlack{0, 0, 0, 1};
constexpr double kCloseSize = 44;

// The visible screen: the library's geometry, else the display's own.
ScreenGeometry visibleGeometry(Context& context, const platform::Display& display) {
    if (const auto* screen = context.find<VLScreenDimensions>()) return screen->geometry();
    const platform::ContentScaling& scaling = display.scaling();
    ScreenGeometry g;
    g.screenLeft = scaling.screenOriginX();
    g.screenTop = scaling.screenOriginY();
    g.screenWidth = scaling.actualContentWidth();
    g.screenHeight = scaling.actualContentHeight();
    g.screenRight = g.screenLeft + g.screenWidth;
    g.screenBottom = g.screenTop + g.screenHeight;
    // The origin need not be 0: with a left edge of -20 and a width of 360 the right edge is 340
    // and the centre 160.
    g.centerX = g.screenLeft + g.screenWidth / 2;
    g.centerY = g.screenTop + g.screenHeight / 2;
    return g;
}

void openMakersSite(Context& context) {
    if (auto* ui = context.find<platform::NativeUi>()) ui->openURL(kMakersSite);
}

std::shared_ptr<platform::Text> blackText(platform::Display& display, platform::Group* parent, std::string text,
                                          double fontSize, double x, double y, double wrapWidth = 0) {
    platform::TextParams params;
    params.text = std::move(text);
    params.fontSize = fontSize;
    params.color = kBlack;
    params.width = wrapWidth;
    params.align = platform::TextAlign::Center;
    return display.newText(parent, std::move(params), x, y);
}

}  // namespace

// Returns null when there is no display. The caller gets the group and has to remove it.
std::shared_ptr<platform::Group> newDummyBanner(Context& context, double left, double top) {
    auto* display = context.find<platform::Display>();
    if (display == nullptr) return nullptr;
    auto banner = display->newGroup(display->topLayer().get());
    // left and top name the banner's corner, but shapes are placed by their centre, so half the
    // size is added.
    const double x = left + kDummyBannerWidth / 2, y = top + kDummyBannerHeight / 2;
    auto strip = display->newRect(banner.get(), x, y, kDummyBannerWidth, kDummyBannerHeight);
    strip->setFillColor(kGrey);
    // The listener outlives this call and keeps the context by pointer, so the context must
    // outlive the banner.
    Context* owner = &context;
    strip->addTouchListener([owner](const platform::TouchEvent& event) {
        if (event.phase == platform::TouchPhase::Ended) openMakersSite(*owner);
        return true;
    });
    blackText(*display, banner.get(), "Dummy Banner Ad", 30, x, y);
    return banner;
}

// --- the full-screen views ---

DummyAdView::~DummyAdView() { discard(); }

// Not part of the constructor, because weak_from_this gives a usable pointer only once a shared
// pointer owns the view. Without a display group_ stays null, which the later steps test for.
void DummyAdView::build() {
    auto* display = context_.find<platform::Display>();
    if (display == nullptr) return;
    const ScreenGeometry g = visibleGeometry(context_, *display);
    group_ = display->newGroup(display->topLayer().get());
    group_->setVisible(false);
    auto background = display->newRect(group_.get(), g.centerX, g.centerY, g.screenWidth, g.screenHeight);
    background->setFillColor(kGrey);
    // The view owns the group and the group owns this listener; a strong pointer here would close
    // the circle and keep the view alive for good.
    std::weak_ptr<DummyAdView> weak = weak_from_this();
    background->addTouchListener([weak](const platform::TouchEvent& event) {
        if (event.phase != platform::TouchPhase::Ended) return true;
        if (auto self = weak.lock()) {
            // After the touch: closing removes this very background.
            afterMs(self->context_, 0, [weak] {
                if (auto view = weak.lock()) view->onBackgroundTouchEnded();
            });
        }
        return true;
    });
    addCloseButton();
}

void DummyAdView::addCloseButton() {
    const auto* root = context_.find<VLConfigRoot>();
    // Without a configuration root the default ConfigVL supplies the assets folder.
    const std::string image = (root != nullptr ? root->configVL : ConfigVL{}).libAssetsFolder + "VLClose_button.png";
    ButtonOldConfig config;
    config.style = {{"width", kCloseSize}, {"height", kCloseSize}, {"defaultImage", image}, {"overImage", image}};
    std::weak_ptr<DummyAdView> weak = weak_from_this();
    config.onRelease = [weak](platform::Group&, const platform::TouchEvent&) {
        if (auto self = weak.lock()) {
            // Closing removes the button, so it waits until the button's own release handler has
            // returned.
            afterMs(self->context_, 0, [weak] {
                if (auto view = weak.lock()) view->close();
            });
        }
    };
    closeButton_ = ButtonOld::create(context_, std::move(config));
    // A view without its button can still be closed with the back key.
    if (!closeButton_) return;
    // build has already made sure of a display before calling this, so the pointer is used without
    // a test.
    const ScreenGeometry g = visibleGeometry(context_, *context_.find<platform::Display>());
    // Half the size in from the corner: the centre lies 22 units left of the right edge and 22
    // below the top.
    closeButton_->setPosition(g.screenRight - kCloseSize / 2, g.screenTop + kCloseSize / 2);
    group_->insert(closeButton_);
}

void DummyAdView::start() {
    // A view is shown once: a second start changes nothing, and a closed view cannot be started
    // again.
    if (showing_ || closed_) return;
    showing_ = true;
    if (group_) {
        group_->setVisible(true);
        group_->DisplayObject::toFront();
    }
    std::weak_ptr<DummyAdView> weak = weak_from_this();
    // Kept as a shared pointer because discard hands the same pointer back to take the listener
    // out of the chain.
    backKey_ = std::make_shared<const std::function<void()>>([weak] {
        if (auto view = weak.lock()) view->close();
    });
    // At the front, leaving the screen's own listener for after the close.
    context_.get<VLBackKeyListeners>().insertBackKeyListener(backKey_);
    onStarted();
}

void DummyAdView::close() {
    if (closed_) return;
    // Set before anything is torn down or told, so a close called from within onClosed returns at
    // once.
    closed_ = true;
    showing_ = false;
    auto keep = shared_from_this();  // the owner may drop the view when told
    // The group and the back key listener are gone before the owner hears of the close, so it can
    // show its next screen right away.
    discard();
    onClosed();
}

// Runs from close and again from the destructor; each member is reset, so the second run finds
// nothing to do. A view destroyed without close is removed from the screen, but onClosed is not
// called.
void DummyAdView::discard() {
    if (group_) group_->removeSelf();
    group_.reset();
    closeButton_.reset();
    if (backKey_) {
        if (auto* chain = context_.find<VLBackKeyListeners>()) chain->removeBackKeyListener(backKey_);
        backKey_.reset();
    }
}

// --- the interstitial ---

std::shared_ptr<DummyInterstitialView> DummyInterstitialView::create(Context& context, const std::string& screenTag,
                                                                     std::function<void()> closed) {
    std::shared_ptr<DummyInterstitialView> view(new DummyInterstitialView(context, std::move(closed)));
    // build comes before addText, which returns without effect while there is no group.
    view->build();
    view->addText(screenTag);
    return view;
}

// Wrapped to 0.8 of the screen's diagonal and turned to run along it, from
// the lower left to the upper right.
void DummyInterstitialView::addText(const std::string& screenTag) {
    auto* display = context_.find<platform::Display>();
    if (display == nullptr || !group_) return;
    const ScreenGeometry g = visibleGeometry(context_, *display);
    const double diagonal = std::hypot(g.screenWidth, g.screenHeight);
    text_ = blackText(*display, group_.get(), "Dummy Interstitial Ad\n" + screenTag, 40, g.centerX, g.centerY,
                      0.8 * diagonal);
    // On a screen 300 wide and 400 high the diagonal is 500, the text wraps at 400 and the angle
    // is about -53 degrees. It is negative because y grows downwards and the text has to rise to
    // the right.
    text_->setRotation(-std::atan(g.screenHeight / g.screenWidth) * 180 / std::numbers::pi);
    // The text was added after the button and would otherwise lie over it.
    if (closeButton()) closeButton()->DisplayObject::toFront();
}

void DummyInterstitialView::onBackgroundTouchEnded() {
    const auto* device = context_.find<platform::DeviceInfo>();
    // On the simulator a touch on the background does nothing and the ad stays up. A missing
    // DeviceInfo counts as a real device.
    if (device != nullptr && device->isSimulator) return;
    openMakersSite(context_);
    close();
}

void DummyInterstitialView::onClosed() {
    if (onClose_) onClose_();
}

// --- the video ---

std::shared_ptr<DummyVideoView> DummyVideoView::create(Context& context, std::function<void(bool)> ended) {
    std::shared_ptr<DummyVideoView> view(new DummyVideoView(context, std::move(ended)));
    view->build();
    view->addTexts();
    return view;
}

// The countdown belongs to this class and the base's discard does not know it, so it is cancelled
// here for a view that was never closed.
DummyVideoView::~DummyVideoView() { cancelTimer(countdown_); }

void DummyVideoView::addTexts() {
    auto* display = context_.find<platform::Display>();
    if (display == nullptr || !group_) return;
    const ScreenGeometry g = visibleGeometry(context_, *display);
    // The whole screen beneath the video takes no touch.
    context_.get<VLTouchLocker>().lockGlobalTouch(*group_);
    title_ = blackText(*display, group_.get(), "Dummy Interstitial Video", 30, g.centerX, g.centerY - 20);
    status_ = blackText(*display, group_.get(), statusText(), 20, g.centerX, g.centerY + 20);
    if (closeButton()) closeButton()->DisplayObject::toFront();
}

std::string DummyVideoView::statusText() const {
    if (secondsLeft_ > 0) return fmt::format("{} seconds left for reward", secondsLeft_);
    return "Thanks for \"watching\".";
}

void DummyVideoView::onStarted() {
    postNotification(context_, kVLWillBlockUI);
    if (group_) {
        const ScreenGeometry g = visibleGeometry(context_, *context_.find<platform::Display>());
        // The children sit at screen positions inside the group, so x 0 is their proper place;
        // starting one screen width to the right makes the video slide in from that side.
        group_->setX(g.screenWidth);
        VLTweenParams slide;
        slide.x = 0;
        slide.time = kSlideMs;
        context_.get<VLTransitionImproved>().to(std::make_shared<VLDisplayTweenTarget>(group_), slide);
    }
    secondsLeft_ = kSeconds;
    // status_ is null when there was no display; the cast then gives null and the text is left
    // alone.
    if (auto* status = dynamic_cast<platform::Text*>(status_.get())) status->setText(statusText());
    std::weak_ptr<DummyAdView> weak = weak_from_this();
    // One tick a second, kSeconds times, brings secondsLeft_ from kSeconds to exactly 0, where the
    // text changes to the thanks.
    countdown_ = context_.get<VLTimer>().performWithDelay(
        1000,
        [weak](const TimerFiring&) {
            // The static cast holds because the weak pointer was taken from a DummyVideoView.
            if (auto view = std::static_pointer_cast<DummyVideoView>(weak.lock())) view->tick();
        },
        kSeconds, false);
}

// Has no lower limit of its own; the timer's repeat count keeps the number from going below zero.
void DummyVideoView::tick() {
    --secondsLeft_;
    if (auto* status = dynamic_cast<platform::Text*>(status_.get())) status->setText(statusText());
}

void DummyVideoView::onClosed() {
    cancelTimer(countdown_);
    // Moved out and cleared, so the outcome is told at most once.
    auto ended = std::move(ended_);
    ended_ = nullptr;
    if (!ended) return;
    // Read now, because the view may be gone when the timer fires; the delayed call carries only
    // the answer and the callback.
    const bool watchedIt = watched();
    afterMs(context_, 0, [ended = std::move(ended), watchedIt] { ended(watchedIt); });
}

}  // namespace vl::ads
