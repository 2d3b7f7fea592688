/*
 * Mirrors the busy flag of NativeUi on screen. The constructor subscribes to the flag and catches
 * up if it is already on; show() then builds a modal layer with a ring of bars, and a frame
 * listener calls turn() until hide() takes both down. The layer pointer doubles as the shown
 * state, so a second show() changes nothing.
 */
#include "platform/native/ActivityIndicatorView.h"

#include <cmath>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/native/ModalLayer.h"
#include "platform/native/NativeUi.h"

namespace platform {

namespace {
constexpr int kBars = 12;
constexpr double kRingRadius = 16;
constexpr double kStepMs = 1000.0 / kBars;  // one turn a second, a bar at a time
}  // namespace

ActivityIndicatorView::ActivityIndicatorView(Runtime& runtime, Display& display, NativeUi& ui)
    : runtime_(runtime), display_(display), ui_(ui) {
    ui_.setActivityIndicatorListener([this](bool visible) { visible ? show() : hide(); });
    if (ui_.activityIndicatorVisible()) show();
}

ActivityIndicatorView::~ActivityIndicatorView() {
    // Both this listener and the frame listener that hide() removes capture this, so neither may
    // outlive the object.
    ui_.setActivityIndicatorListener({});
    hide();
}

void ActivityIndicatorView::show() {
    if (isShowing()) return;
    ModalLayer layer = newModalLayer(display_, ModalPlace::BelowDialogs);
    layer_ = layer.group;
    spinner_ = display_.newGroup(layer_.get());
    spinner_->setPosition(layer.centerX, layer.centerY);
    // Bars fade from the leading one, so the ring reads as turning.
    for (int i = 0; i < kBars; ++i) {
        const double angle = 2 * M_PI * i / kBars;
        auto bar = display_.newRoundedRect(spinner_.get(), std::sin(angle) * kRingRadius,
                                           -std::cos(angle) * kRingRadius, 3, 9, 1.5);
        bar->setRotation(360.0 * i / kBars);
        // Opacity climbs evenly from 0.25 at bar 0 to 1.0 at bar 11; dividing by kBars - 1 is what
        // lets the last bar reach full.
        bar->setFillColor(Color{1, 1, 1, static_cast<float>(0.25 + 0.75 * i / (kBars - 1))});
    }
    shownAtMs_ = runtime_.nowMs();
    frameListener_ = runtime_.addEnterFrameListener([this](const FrameInfo& frame) { turn(frame.timeMs); });
}

void ActivityIndicatorView::hide() {
    // Zero stands for no listener, so hide() can also run when nothing is shown, as it may from
    // the destructor.
    if (frameListener_ != 0) runtime_.removeEnterFrameListener(frameListener_);
    frameListener_ = 0;
    if (layer_) layer_->removeSelf();
    layer_.reset();
    spinner_.reset();
}

void ActivityIndicatorView::turn(double frameTimeMs) {
    if (!spinner_) return;
    // Only whole steps count, so the ring jumps from bar to bar: 200 ms after show() is 2.4 steps,
    // floored to 2, which gives 60 degrees. The fmod below brings step 12 back to 0.
    const double steps = std::floor((frameTimeMs - shownAtMs_) / kStepMs);
    spinner_->setRotation(std::fmod(steps, kBars) * 360.0 / kBars);
}

}  // namespace platform
