// VLDebug: the overlay line's state, per-frame figures, touches and keys.
#include "vlplinthlibrary/core/VLDebug.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/physics/PhysicsWorld.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

namespace {

// Keeps the state of a debug line and mirrors it into display objects once a display is attached.
// setEnabled makes the line and hooks the frame and key listeners. onFrame records frame times in
// a ring and at intervals runs update, which writes new figures into the line and has syncView
// copy them to the view. Touches flip the line's visibility, and keys switch the draw mode or the
// simulated bar. The line exists only after setEnabled has passed its debug check, so code that
// can run earlier must test for it.
constexpr double kNavigationBarSize = 30;
// The window is measured from the latest touch, not the first, and a gap of exactly 1000 still
// counts.
constexpr double kTouchWindowMs = 1000;

// A missing key, a null or params that are no object leave the field as it is, so callers can pass
// just the settings they want to change.
template <class T>
void take(const nlohmann::json& params, const char* key, T& field) {
    if (!params.is_object()) return;
    auto it = params.find(key);
    if (it == params.end() || it->is_null()) return;
    try {
        field = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        // A value of the wrong kind keeps the current one.
    }
}

}  // namespace

VLDebug::VLDebug(Context& context) : context_(context) {
    if (const auto* device = context_.find<VLDevices>()) {
        config_.textualDisplay = !device->winphone;
        // Only the two draw mode keys move to the volume buttons here; the navigation bar key
        // keeps its default.
        if (device->android) {
            keys_.wireframe = "volumeUp";
            keys_.physicsHybrid = "volumeDown";
        }
    }
    // Gives the first recorded frame a starting point; measured from 0 it would count the whole
    // clock value as one frame.
    previousFrameMs_ = context_.runtime().nowMs();
}

VLDebug::~VLDebug() {
    // An id of 0 means no listener is registered, which is also what setEnabled stores after
    // removing them.
    if (frameListener_) context_.runtime().removeEnterFrameListener(frameListener_);
    if (keyListener_) context_.runtime().events().removeListener(keyListener_);
}

void VLDebug::setDisplayConfig(const nlohmann::json& params) {
    take(params, "showMemoryUsage", config_.showMemoryUsage);
    take(params, "showFrameTimeAsFPS", config_.showFrameTimeAsFPS);
    take(params, "maxSavedTimes", config_.maxSavedTimes);
    take(params, "updateInterval", config_.updateInterval);
    take(params, "fontSize", config_.fontSize);
    take(params, "textualDisplay", config_.textualDisplay);
    // The first value becomes the ring's size and the second a divisor in onFrame, so a 0 in
    // either would lead to a modulo by zero.
    config_.maxSavedTimes = std::max(1, config_.maxSavedTimes);
    config_.updateInterval = std::max(1, config_.updateInterval);
}

void VLDebug::setKeyMapping(const nlohmann::json& params) {
    take(params, "wireframe", keys_.wireframe);
    take(params, "physicsHybrid", keys_.physicsHybrid);
    take(params, "fakeNavigationBar", keys_.fakeNavigationBar);
}

void VLDebug::showFPS(const nlohmann::json& params) {
    setDisplayConfig(params);
    setEnabled(true);
}

void VLDebug::addDebugToggles(const nlohmann::json& params) {
    setKeyMapping(params);
    setEnabled(true);
}

void VLDebug::makeLine() {
    DebugLine line;
    if (const auto* screen = context_.find<VLScreenDimensions>()) {
        line.x = screen->geometry().screenLeft;
        line.y = screen->geometry().screenTop;
    }
    // The module path is the configured prefix plus the name, so libPath has to end with its dot,
    // as the fallback does.
    const auto* root = context_.find<VLConfigRoot>();
    auto settings = context_.get<VLRequire>().require<VLBuildSettingsInfo>(
        (root ? root->configVL.libPath : std::string("vlplinthlibrary.")) + "VLBuildSettingsInfo");
    line.buildName = settings && settings->buildName ? *settings->buildName : "Simulator";
    if (settings) line.parseEnvironment = settings->parseEnvironment;
    // Must be stored before makeView, which does nothing without a line.
    line_ = line;
    makeView();
}

void VLDebug::attachDisplay(platform::Display& display) {
    display_ = &display;
    makeView();
}

void VLDebug::makeView() {
    // Needs both a display and a line, so whichever of attachDisplay and makeLine comes second
    // builds the view. An existing group is never built again.
    if (display_ == nullptr || !line_ || view_.group) return;
    platform::Display& display = *display_;
    View view;
    view.group = display.newGroup(display.topLayer().get());
    view.group->setPosition(line_->x, line_->y);
    view.group->setHitTestable(true);  // touchable while hidden
    // The width of 1 is a placeholder that layoutView replaces. With font size 8 the bar is 12
    // high.
    view.background = display.newRect(view.group.get(), 0, 0, 1, config_.fontSize * 1.5);
    view.background->setAnchor(0, 0);
    view.background->setFillColor(platform::Color{0, 0, 0, 1});
    view.background->setAlpha(0.75);
    auto addText = [&](const std::string& text) {
        platform::TextParams params;
        params.text = text;
        params.fontSize = config_.fontSize;
        auto object = display.newText(view.group.get(), params);
        object->setAnchor(0, 0);
        return object;
    };
    // The order matters: syncView finds the texture and script texts as the last two entries,
    // whether or not the optional text stands before them.
    view.texts.push_back(addText(line_->buildName));
    if (line_->parseEnvironment) view.texts.push_back(addText(*line_->parseEnvironment));
    view.texts.push_back(addText(line_->textureMemory));
    view.texts.push_back(addText(line_->scriptMemory));
    view.rates = addText("fps");
    view.squares = display.newGroup(view.group.get());
    for (int i = 0; i < 3; ++i) {
        const double side = config_.fontSize;
        // With font size 8 the squares stand at x 5, 15 and 25, which leaves a gap of 2 between
        // them.
        auto square = display.newRect(view.squares.get(), (side + 2) * (0.5 + i), side * 0.75, side, side);
        view.squareRects.push_back(square);
    }
    view.group->addTouchListener([this](const platform::TouchEvent& event) {
        // Only the start of a touch counts, so one tap adds one however many move or end events
        // follow.
        if (event.phase == platform::TouchPhase::Began) touchLine(event.time);
        return true;
    });
    view_ = std::move(view);
    syncView();
}

void VLDebug::syncView() {
    if (!view_.group || !line_) return;
    view_.group->setVisible(line_->visible);
    // Three texts give index 1, four give index 2. A text added after these two would break this.
    const size_t memoryIndex = view_.texts.size() - 2;
    view_.texts[memoryIndex]->setText(line_->textureMemory);
    view_.texts[memoryIndex + 1]->setText(line_->scriptMemory);
    view_.rates->setText(line_->frameRates.empty() ? "fps" : line_->frameRates);
    view_.rates->setVisible(config_.textualDisplay);
    view_.squares->setVisible(!config_.textualDisplay);
    // The line has no colours until the first update in square mode, so the shorter list sets the
    // end.
    for (size_t i = 0; i < view_.squareRects.size() && i < line_->squares.size(); ++i) {
        const auto& rgb = line_->squares[i];
        view_.squareRects[i]->setFillColor(
            platform::Color{static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]), 1});
    }
    layoutView();
}

void VLDebug::layoutView() {
    // Every visible child after the background stands at the running x, which
    // grows by the child's width and 5; the background spans them.
    double x = 2;
    // Hidden children take no room. A text 20 wide at x 2 puts the next child at 27.
    auto place = [&x](platform::DisplayObject& child, double width) {
        if (!child.isVisible()) return;
        child.setX(x);
        x += width + 5;
    };
    for (auto& text : view_.texts) place(*text, text->width());
    place(*view_.rates, view_.rates->width());
    place(*view_.squares, (config_.fontSize + 2) * 3);
    // A single child 20 wide leaves x at 27 and the background 25 wide, so it reaches 3 past the
    // child.
    view_.background->setWidth(x - 2);
}

void VLDebug::setEnabled(bool enabled) {
    const auto* root = context_.find<VLConfigRoot>();
    // Without the config root or its debug flag, the call changes nothing and no line is made.
    if (root == nullptr || !root->configVL.debug) return;
    if (!line_) makeLine();
    platform::Runtime& runtime = context_.runtime();
    // Listeners change only when the state does, so enabling twice does not register them twice.
    if (enabled && !enabled_) {
        frameListener_ = runtime.addEnterFrameListener([this](const platform::FrameInfo& frame) { onFrame(frame.timeMs); });
        keyListener_ = runtime.events().addListener("key", [this](const platform::Event& event) {
            if (onKey(event.data)) event.answer = true;
        });
    } else if (!enabled && enabled_) {
        runtime.removeEnterFrameListener(frameListener_);
        runtime.events().removeListener(keyListener_);
        frameListener_ = keyListener_ = 0;
    }
    enabled_ = enabled;
    // Set on every call, so enabling again also brings back a line that touches have hidden.
    line_->visible = enabled;
    syncView();
}

void VLDebug::onFrame(double nowMs) {
    // True on the first frame and whenever maxSavedTimes has changed. The times recorded so far
    // are then dropped.
    if (times_.size() != static_cast<size_t>(config_.maxSavedTimes)) {
        times_.assign(static_cast<size_t>(config_.maxSavedTimes), 0.0);
        nextTime_ = 0;
    }
    const double frameTime = nowMs - previousFrameMs_;
    previousFrameMs_ = nowMs;
    times_[nextTime_] = frameTime;
    nextTime_ = (nextTime_ + 1) % times_.size();
    // The count starts at 0, so the first frame updates at once, then with an interval of 10
    // frames 10, 20 and so on.
    if (frames_ % static_cast<std::uint64_t>(config_.updateInterval) == 0 && line_) {
        // Done for a hidden line too, since it must stay reachable for the touches that show it
        // again.
        if (view_.group) static_cast<platform::DisplayObject&>(*view_.group).toFront();
        if (line_->visible) update();
    }
    ++frames_;
    // Compares touch times with frame times, so both must come from the same clock.
    if (line_ && nowMs - line_->lastTouchMs > kTouchWindowMs) line_->touchCount = 0;
}

void VLDebug::update() {
    // Frame figures over the ring's filled entries, without copying it.
    double sum = 0, worst = 0;
    size_t filled = 0;
    for (double time : times_) {
        // Slots not yet written hold 0 and would pull the average down.
        if (time <= 0) continue;
        sum += time;
        worst = std::max(worst, time);
        ++filled;
    }
    // nextTime_ is the slot to write next, so the latest time is one before it. Adding the size
    // first keeps the unsigned value from wrapping: slot 0 of 60 gives 59.
    const double current = times_[(nextTime_ + times_.size() - 1) % times_.size()];
    // A frame time of 0 would be divided by below, so such a frame leaves the earlier figures
    // standing.
    if (filled > 0 && current > 0) {
        const double average = sum / static_cast<double>(filled);
        if (config_.textualDisplay) {
            line_->frameRates = frameRateFigures(current, worst, average, config_.showFrameTimeAsFPS);
        } else {
            line_->squares.clear();
            for (double time : {average, worst, current}) {
                // A frame of 20 ms gives a rate of 50, which is coloured against the runtime's
                // full rate.
                line_->squares.push_back(rateColour(std::floor(1000 / time), platform::Runtime::kFramesPerSecond));
            }
        }
    }
    const double texture = memory_.textureBytes ? memory_.textureBytes() : 0;
    // lastTexture_ starts at -1, so even a first reading of 0 replaces the line's initial text.
    if (texture != lastTexture_) {
        lastTexture_ = texture;
        line_->textureMemory = fmt::format("T: {:.2f} MiB", std::ceil(texture * 0.0001) * 0.01);
    }
    if (config_.showMemoryUsage) {
        line_->scriptMemory = fmt::format("L: {:.2f} KiB", memory_.scriptKiB ? memory_.scriptKiB() : 0.0);
    }
    syncView();
}

// Averages every entry given, zeros included, unlike update. Times 10, 20 and 30 with a current of
// 20 give "50/33/50 fps"; an empty list gives an empty text.
std::string VLDebug::frameRateText(const std::vector<double>& times, double current, bool asFps) {
    if (times.empty()) return {};
    const double worst = *std::max_element(times.begin(), times.end());
    const double average = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
    return frameRateFigures(current, worst, average, asFps);
}

// The worst figure is the longest time and so the lowest rate. Fractions are cut, not rounded:
// 16.7 shows as 16 ms. As fps, each time must be above 0.
std::string VLDebug::frameRateFigures(double current, double worst, double average, bool asFps) {
    auto figure = [asFps](double time) {
        return static_cast<long>(asFps ? std::floor(1000 / time) : std::floor(time));
    };
    return fmt::format("{:02d}/{:02d}/{:02d} {}", figure(current), figure(worst), figure(average), asFps ? "fps" : "ms");
}

// Converts a hue to RGB, running from red at rate 0 to green at the full rate. A rate of 30 out of
// 60 gives hue 1/6, which is yellow.
std::array<double, 3> VLDebug::rateColour(double rate, double frameRate) {
    const double hue = std::clamp((1.0 / 3.0) * (rate / frameRate), 0.0, 1.0);
    const double saturation = 0.9, value = 0.9;
    const double h = hue * 6;
    // Hue 1 gives 6 here, and the modulo folds it back to sector 0.
    const int sector = static_cast<int>(std::floor(h)) % 6;
    const double f = h - std::floor(h);
    const double p = value * (1 - saturation), q = value * (1 - f * saturation), t = value * (1 - (1 - f) * saturation);
    switch (sector) {
        case 0: return {value, t, p};
        case 1: return {q, value, p};
        case 2: return {p, value, t};
        case 3: return {p, q, value};
        case 4: return {t, p, value};
        default: return {value, p, q};
    }
}

void VLDebug::touchLine(double timeMs) {
    if (!line_) return;
    if (timeMs - line_->lastTouchMs > kTouchWindowMs) line_->touchCount = 0;
    line_->lastTouchMs = timeMs;
    // Touches at 0, 400 and 900 ms toggle the line at the third. With the second at 1100 the count
    // would start again at 1.
    if (++line_->touchCount >= 3) {
        line_->visible = !line_->visible;
        line_->touchCount = 0;
        syncView();
    }
}

bool VLDebug::onKey(const nlohmann::json& event) {
    // Acts on release, so holding a key down does not switch repeatedly.
    if (!event.is_object() || event.value("phase", "") != "up") return false;
    const std::string key = event.value("keyName", "");
    // If two actions are mapped to the same key, the earlier test wins.
    if (key == keys_.wireframe) {
        // The same key again returns to the default, while the other mode's key switches straight
        // across.
        drawMode_ = drawMode_ == "wireframe" ? "default" : "wireframe";
    } else if (key == keys_.physicsHybrid) {
        drawMode_ = drawMode_ == "hybrid" ? "default" : "hybrid";
    } else if (key == keys_.fakeNavigationBar) {
        toggleFakeNavigationBar();
        // Returns early because the draw mode has not changed.
        return true;
    } else {
        return false;
    }
    applyDrawMode();
    return true;
}

// The platform's draw mode is the physics world's: outlines over the display
// objects ("hybrid") or alone ("wireframe").
void VLDebug::applyDrawMode() {
    auto* physics = context_.find<platform::PhysicsWorld>();
    // Without a physics world the chosen mode is still remembered in drawMode_, just not applied.
    if (physics == nullptr) return;
    if (drawMode_ == "hybrid") {
        physics->setDrawMode(platform::PhysicsDrawMode::Hybrid);
    } else if (drawMode_ == "wireframe") {
        physics->setDrawMode(platform::PhysicsDrawMode::Debug);
    } else {
        physics->setDrawMode(platform::PhysicsDrawMode::Normal);
    }
}

void VLDebug::toggleFakeNavigationBar() {
    auto& screen = context_.get<VLScreenDimensions>();
    if (!fakeBar_) {
        const DisplayValues display = screen.platformDisplay();
        const ScreenGeometry& geometry = screen.geometry();
        // Equal sides count as portrait.
        const bool landscape = screen.contentWidth() > screen.contentHeight();
        // A grey bar along the right edge in landscape, the bottom in portrait.
        fakeBarRect_ = landscape ? platform::Rect::create(kNavigationBarSize, geometry.screenHeight)
                                 : platform::Rect::create(geometry.screenWidth, kNavigationBarSize);
        fakeBarRect_->setFillColor(platform::Color{0.5f, 0.5f, 0.5f, 1});
        fakeBarRect_->setAnchor(1, 1);
        fakeBarRect_->setPosition(geometry.screenRight, geometry.screenBottom);
        // Without a display the bar is still created and the sizes still shrink; it is just not on
        // a stage.
        if (auto* shown = context_.find<platform::Display>()) shown->stage().insert(fakeBarRect_);
        if (landscape) {
            // Only the side the bar covers is overridden: a content width of 480 becomes 450 and
            // the height stays free.
            screen.setContentSizeOverride(display.contentWidth - kNavigationBarSize, std::nullopt);
        } else {
            screen.setContentSizeOverride(std::nullopt, display.contentHeight - kNavigationBarSize);
        }
    } else {
        if (fakeBarRect_) fakeBarRect_->removeSelf();
        fakeBarRect_.reset();
        screen.setContentSizeOverride(std::nullopt, std::nullopt);
    }
    fakeBar_ = !fakeBar_;
    // Sent after the override is set or cleared, so listeners that read the sizes see the new
    // ones.
    context_.runtime().events().dispatch("resize");
}

}  // namespace vl
