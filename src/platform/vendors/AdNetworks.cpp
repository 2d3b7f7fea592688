// AdNetworks: the ad SDKs' stand-in (see the header).
#include "platform/vendors/AdNetworks.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/native/ModalLayer.h"

namespace platform::vendors {

namespace {
// Keeps at most one panel and one banner and answers loads through a runtime timer. showPanel
// fills panel_, starts the countdown of a video, draws the panel and grabs the back key; the close
// button and the back key both end in closePanel, which undoes those steps and reports the
// outcome. The state lives in panel_ and bannerShowing_ rather than in the drawn objects, so the
// same calls work with a null display.
const Color kAdPanelColor{0.55, 0.57, 0.6, 1};
const Color kAdInkColor{0.05, 0.05, 0.08, 1};
const Color kAdButtonColor{0.2, 0.22, 0.28, 1};
}  // namespace

AdNetworks::AdNetworks(Runtime& runtime, Display* display, AdNetworksParams params)
    : runtime_(runtime), display_(display), params_(params), random_(params.seed), keys_(runtime) {}

// Takes down an open panel without calling its onClosed. The countdown is cancelled because its
// callback holds this object.
AdNetworks::~AdNetworks() {
    *alive_ = false;
    if (panel_ && panel_->countdown) runtime_.cancelTimer(panel_->countdown);
    if (panel_ && panel_->group) panel_->group->removeSelf();
    if (banner_) banner_->removeSelf();
}

void AdNetworks::load(std::function<void(bool)> answer) {
    if (!params_.answerLoads) return;
    // The outcome is drawn when the load is asked for, so a later setParams does not change a
    // pending answer. A load that will never answer returns before this and leaves the random
    // sequence where it was.
    const bool filled = random_.next() < params_.fillRate;
    std::weak_ptr<bool> alive = alive_;
    runtime_.performWithDelay(params_.loadDelayMs, [alive, answer = std::move(answer), filled](const TimerEvent&) {
        if (!alive.expired() && answer) answer(filled);
    });
}

std::string AdNetworks::statusText() const {
    if (!panel_ || panel_->kind != AdPanelKind::Video) return {};
    if (panel_->secondsLeft > 0) return fmt::format("{:.0f} seconds left for reward", panel_->secondsLeft);
    return "Thanks for \"watching\".";
}

void AdNetworks::showPanel(AdPanelKind kind, const std::string& title, const std::string& subtitle,
                           std::function<void(bool)> onClosed) {
    // The old panel's onClosed runs here, before the new panel exists.
    if (panel_) closePanel();
    panel_ = Panel{kind, std::move(onClosed), kind == AdPanelKind::Video ? params_.videoSeconds : 0, 0, nullptr, nullptr};
    if (kind == AdPanelKind::Video && panel_->secondsLeft > 0) {
        std::weak_ptr<bool> alive = alive_;
        // Repeats once per second of the video: 5 seconds give 5 ticks, the last of which brings
        // secondsLeft to 0.
        panel_->countdown = runtime_.performWithDelay(
            1000, [this, alive](const TimerEvent&) {
                if (!alive.expired()) tick();
            },
            static_cast<int>(panel_->secondsLeft));
    }
    drawPanel(title, subtitle);
    std::weak_ptr<bool> alive = alive_;
    // closePanel releases this key grab, so it is posted to run after the key handler has
    // returned.
    keys_.takeBackKey([this, alive] {
        runtime_.post([this, alive] {
            if (!alive.expired()) closePanel();
        });
    });
}

void AdNetworks::tick() {
    if (!panel_) return;
    panel_->secondsLeft -= 1;
    // There is no status text without a display, or for an interstitial; the count goes on
    // regardless.
    if (panel_->status) panel_->status->setText(statusText());
}

std::optional<double> AdNetworks::secondsLeft() const {
    if (!panel_ || panel_->kind != AdPanelKind::Video) return std::nullopt;
    return panel_->secondsLeft;
}

void AdNetworks::closePanel() {
    if (!panel_) return;
    // The panel is moved out and panel_ emptied before anything else, so onClosed already sees no
    // panel showing and may open the next one.
    Panel closing = std::move(*panel_);
    panel_.reset();
    keys_.release();
    if (closing.countdown) runtime_.cancelTimer(closing.countdown);
    if (closing.group) closing.group->removeSelf();
    // A 5 second video closed after 3 ticks has 2 left and counts as not watched; one set to 0
    // seconds counts as watched at once.
    const bool watched = closing.kind == AdPanelKind::Video && closing.secondsLeft <= 0;
    if (closing.onClosed) closing.onClosed(watched);
}

void AdNetworks::drawPanel(const std::string& title, const std::string& subtitle) {
    if (display_ == nullptr) return;
    ModalLayer layer = newModalLayer(*display_);
    panel_->group = layer.group;
    const ContentScaling& scaling = display_->scaling();
    const double width = scaling.actualContentWidth(), height = scaling.actualContentHeight();
    auto background = display_->newRect(layer.group.get(), layer.centerX, layer.centerY, width, height);
    background->setFillColor(kAdPanelColor);
    // Returning true consumes the touch, so a tap beside the close button does not reach what lies
    // under the panel.
    background->addTouchListener([](const TouchEvent&) { return true; });
    TextParams heading;
    heading.text = title;
    heading.fontSize = 30;
    heading.color = kAdInkColor;
    display_->newText(layer.group.get(), heading, layer.centerX, layer.centerY - 30);
    TextParams line;
    line.text = panel_->kind == AdPanelKind::Video ? statusText() : subtitle;
    line.fontSize = 20;
    line.color = kAdInkColor;
    auto status = display_->newText(layer.group.get(), line, layer.centerX, layer.centerY + 20);
    if (panel_->kind == AdPanelKind::Video) panel_->status = status;
    // The centre is 30 units in from the top right corner; with a side of 44 the button keeps a
    // gap of 30 - 22 = 8 to both edges.
    const double closeX = scaling.screenOriginX() + width - 30, closeY = scaling.screenOriginY() + 30;
    auto close = display_->newRoundedRect(layer.group.get(), closeX, closeY, 44, 44, 8);
    close->setFillColor(kAdButtonColor);
    TextParams cross;
    cross.text = "X";
    cross.fontSize = 22;
    display_->newText(layer.group.get(), cross, closeX, closeY);
    close->addTouchListener([this](const TouchEvent& event) {
        // Closed after the listener returns: closing removes this very button.
        if (event.phase == TouchPhase::Ended) runtime_.post([this] { closePanel(); });
        return true;
    });
}

void AdNetworks::showBanner(double x, double y, const std::string& label) {
    // A second call replaces the first banner; without this the old strip would stay on screen
    // with nothing left to remove it.
    hideBanner();
    bannerShowing_ = true;
    if (display_ == nullptr) return;
    banner_ = display_->newGroup(display_->topLayer().get());
    // Shapes are placed by their centre, so half the size is added: a banner at (0, 0) is centred
    // at (160, 25).
    auto strip = display_->newRect(banner_.get(), x + kBannerWidth / 2, y + kBannerHeight / 2, kBannerWidth, kBannerHeight);
    strip->setFillColor(kAdPanelColor);
    strip->addTouchListener([](const TouchEvent&) { return true; });
    TextParams text;
    text.text = label;
    text.fontSize = 24;
    text.color = kAdInkColor;
    display_->newText(banner_.get(), text, x + kBannerWidth / 2, y + kBannerHeight / 2);
}

void AdNetworks::hideBanner() {
    bannerShowing_ = false;
    if (banner_) banner_->removeSelf();
    banner_.reset();
}

}  // namespace platform::vendors
