// VLLevelBar: the animated level bar (see the header).
#include "vlplinthlibrary/presentation/VLLevelBar.h"

#include <algorithm>
#include <cstdio>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"

namespace vl {

VLLevelBar::VLLevelBar(Context& context, std::string format, double min, double max)
    : levelStringFormat(std::move(format)), minX(min), maxX(max), context_(context) {}

VLLevelBar::~VLLevelBar() {
    if (auto* tweens = context_.find<platform::Tweens>(); tweens && fillTween_) tweens->cancel(fillTween_);
}

VLAudio* VLLevelBar::audio() const { return context_.find<VLAudio>(); }

// The format is the caller's: its first "%d" or "%i" (with flags and a
// width, as in "%02d") takes the level; any other text stays as written.
std::string VLLevelBar::levelString(int level) const {
    const auto directive = levelStringFormat.find('%');
    if (directive == std::string::npos) return levelStringFormat;
    const auto end = levelStringFormat.find_first_of("di", directive);
    if (end == std::string::npos) return levelStringFormat;
    const std::string spec = levelStringFormat.substr(directive, end - directive + 1);
    if (spec.substr(1, spec.size() - 2).find_first_not_of("0123456789-") != std::string::npos) return levelStringFormat;
    char text[32];
    std::snprintf(text, sizeof text, spec.c_str(), level);
    return levelStringFormat.substr(0, directive) + text + levelStringFormat.substr(end + 1);
}

void VLLevelBar::setLevelString(int level) {
    if (!levelTextLabel) return;
    const double ax = levelTextLabel->anchorX(), ay = levelTextLabel->anchorY();
    const double x = levelTextLabel->x(), y = levelTextLabel->y();
    setDisplayText(*levelTextLabel, levelString(level));
    levelTextLabel->setAnchor(ax, ay);
    levelTextLabel->setPosition(x, y);
}

VLLevelBar::Action VLLevelBar::getCallbackFromActionBuffer() {
    if (actionBuffer.empty()) return nullptr;
    Action first = std::move(actionBuffer.front());
    actionBuffer.pop_front();
    return first;
}

void VLLevelBar::setPercentComplete(double percent, Action callback) {
    PercentChange change;
    change.percent = percent;
    change.callback = std::move(callback);
    setPercentComplete(std::move(change));
}

void VLLevelBar::setPercentComplete(PercentChange change) {
    if (isBusy) {
        addCallbackToActionBuffer([this, change] { setPercentComplete(change); });
        return;
    }
    isBusy = true;
    if (change.onStart) change.onStart();
    const double targetX = minX + change.percent / 100 * (maxX - minX);
    auto* tweens = context_.find<platform::Tweens>();
    if (tweens && fillTween_) tweens->cancel(fillTween_);
    fillTween_.reset();
    const double start = currentPercent.value_or(change.percent);
    currentPercent = change.percent;
    if (change.notAnimated || !tweens || !fill) {
        complete(targetX, change);
    } else {
        platform::TweenParams params;
        params.values = {{"x", targetX}};
        // A decrease, or no change, shows on the next frame.
        params.time = std::max(0.0, change.timeFactor * (change.percent - start));
        params.onComplete = [this, targetX, change] { complete(targetX, change); };
        fillTween_ = tweens->to(fill, std::move(params));
    }
    if (change.sound) {
        if (std::find(sounds.begin(), sounds.end(), change.sound) == sounds.end()) sounds.push_back(change.sound);
        if (auto* player = audio()) player->playSound(change.sound, change.soundVolume);
    }
}

// The change's end. A queued action runs once the bar is idle after the
// callback: right away when the callback started nothing, else when the
// change the callback started completes.
void VLLevelBar::complete(double targetX, const PercentChange& change) {
    if (fill) fill->setX(targetX);
    fillTween_.reset();
    isBusy = false;
    if (change.callback) change.callback();
    if (!isBusy) {
        if (Action next = getCallbackFromActionBuffer()) next();
    }
    if (change.sound) {
        if (auto* player = audio()) player->stopSound(change.sound);
        // A stopped sound has nothing left to pause or stop: the list keeps
        // only the sounds of the change that runs.
        sounds.erase(std::remove(sounds.begin(), sounds.end(), change.sound), sounds.end());
    }
}

void VLLevelBar::levelUp(int level, Action callback) {
    LevelUp change;
    change.level = level;
    change.callback = std::move(callback);
    levelUp(std::move(change));
}

void VLLevelBar::levelUp(LevelUp change) {
    if (isBusy) {
        addCallbackToActionBuffer([this, change] { levelUp(change); });
        return;
    }
    if (change.onStart) change.onStart();
    PercentChange toFull;
    toFull.percent = 100;
    toFull.sound = change.barSound;
    toFull.soundVolume = change.barSoundVolume;
    toFull.callback = [this, change] {
        if (change.sound) {
            if (auto* player = audio()) player->playSound(change.sound, change.soundVolume);
        }
        setLevelString(change.level);
        setPercentComplete(0);
        if (change.callback) change.callback();
    };
    setPercentComplete(std::move(toFull));
}

void VLLevelBar::pause() {
    if (auto* tweens = context_.find<platform::Tweens>(); tweens && fillTween_) tweens->pause(fillTween_);
    if (auto* player = audio()) {
        for (const auto& sound : sounds) player->pauseSound(sound);
    }
}

void VLLevelBar::resume() {
    if (auto* tweens = context_.find<platform::Tweens>(); tweens && fillTween_) tweens->resume(fillTween_);
    if (auto* player = audio()) {
        for (const auto& sound : sounds) player->resumeSound(sound);
    }
}

void VLLevelBar::stopAllSounds() {
    if (auto* player = audio()) {
        for (const auto& sound : sounds) player->stopSound(sound);
    }
}

void VLLevelBar::stop() {
    if (auto* tweens = context_.find<platform::Tweens>(); tweens && fillTween_) tweens->cancel(fillTween_);
    fillTween_.reset();
    stopAllSounds();
    // A cancelled change never completes: without this the bar would stay
    // busy and queue every later change for good.
    isBusy = false;
    actionBuffer.clear();
}

}  // namespace vl
