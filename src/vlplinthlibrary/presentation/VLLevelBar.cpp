// VLLevelBar: the animated level bar (see the header).
#include "vlplinthlibrary/presentation/VLLevelBar.h"

#include <algorithm>
#include <cstdio>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"

namespace vl {

VLLevelBar::VLLevelBar(Context& context, std::string format, double min, double max)
    : levelStringFormat(std::move(format)),
      minX(min),
      maxX(max),
      context_(context),
      timers_(context),
      transitions_(std::make_unique<VLTransitionControls>(context.get<VLTransitionImproved>())) {}

// The tween engine may already be gone at shutdown: a running fill tween
// then only finds its bar dead.
VLLevelBar::~VLLevelBar() {
    *alive_ = false;
    if (context_.find<VLTransitionImproved>() != nullptr) transitions_->cancelAllTransitions();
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
    transitions_->cancelAllTransitions();
    timers_.stopAllTimers();
    const double start = currentPercent.value_or(change.percent);
    // Recorded before an immediate completion, whose callback may start the next change.
    currentPercent = change.percent;
    if (change.notAnimated || !fill) {
        complete(targetX, change);
    } else {
        VLTweenParams params;
        params.x = targetX;
        // A decrease, or no change, shows on the next frame.
        params.time = std::max(0.0, change.timeFactor * (change.percent - start));
        std::weak_ptr<bool> alive = alive_;
        params.onComplete = [this, alive, targetX, change](VLTweenTarget&) {
            if (alive.lock()) complete(targetX, change);
        };
        auto& engine = context_.get<VLTransitionImproved>();
        transitions_->startTransition(kFillTransition, engine.to(VLDisplayTweenTarget::of(fill), params));
    }
    if (change.sound) {
        sounds.push_back(change.sound);
        if (auto* player = audio()) player->playSound(change.sound, change.soundVolume);
    }
}

// The change's end. Its sound stops before anything else starts, so a next
// change with the same sound is heard. A pending action runs only after a
// change without a callback; a callback's own changes take the queue on.
void VLLevelBar::complete(double targetX, const PercentChange& change) {
    if (fill) fill->setX(targetX);
    isBusy = false;
    if (change.sound) {
        if (auto* player = audio()) player->stopSound(change.sound);
    }
    if (change.callback) {
        change.callback();
    } else if (Action next = getCallbackFromActionBuffer()) {
        next();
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
    timers_.pauseAllTimers();
    transitions_->pauseAllTransitions();
    if (auto* player = audio()) {
        for (const auto& sound : sounds) player->pauseSound(sound);
    }
}

void VLLevelBar::resume() {
    timers_.resumeAllTimers();
    transitions_->resumeAllTransitions();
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
    timers_.stopAllTimers();
    transitions_->cancelAllTransitions();
    stopAllSounds();
}

}  // namespace vl
