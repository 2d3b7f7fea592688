// VLStyleV1: the earlier style module's sheets, texts, images and level bar
// (see the header); VLStyleV1Areas.cpp and VLStyleV1Controls.cpp hold the
// other factories.
#include "vlplinthlibrary/old/VLStyleV1.h"

#include <cctype>
#include <map>

#include <fmt/format.h>

#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"

namespace vl {

using nlohmann::json;

namespace {

std::string libPathOf(Context& context) {
    const auto* root = context.find<VLConfigRoot>();
    return root ? root->configVL.libPath : std::string("vlplinthlibrary.");
}

}  // namespace

// --- the level bar -----------------------------------------------------------------

VLLevelBarV1::VLLevelBarV1(Context& context, VLTransitionImproved& tweens, std::string levelStringFormat)
    : context_(context), tweens_(tweens), controls_(tweens), timers_(context), levelStringFormat_(std::move(levelStringFormat)) {}

std::weak_ptr<VLLevelBarV1> VLLevelBarV1::weakSelf() {
    return std::static_pointer_cast<VLLevelBarV1>(shared_from_this());
}

std::string VLLevelBarV1::levelString(int level) const {
    // Only one integer conversion is read from the format; any other "%"
    // sequence is written as it stands, so no format can read past its value.
    std::string text;
    bool converted = false;
    for (size_t i = 0; i < levelStringFormat_.size(); ++i) {
        const char c = levelStringFormat_[i];
        if (c != '%') {
            text += c;
            continue;
        }
        if (i + 1 < levelStringFormat_.size() && levelStringFormat_[i + 1] == '%') {
            text += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        const bool zeroPad = j < levelStringFormat_.size() && levelStringFormat_[j] == '0';
        if (zeroPad) ++j;
        int width = 0;
        while (j < levelStringFormat_.size() && std::isdigit(static_cast<unsigned char>(levelStringFormat_[j])) &&
               width < 100)
            width = width * 10 + (levelStringFormat_[j++] - '0');
        if (!converted && j < levelStringFormat_.size() && levelStringFormat_[j] == 'd') {
            text += zeroPad ? fmt::format("{:0{}d}", level, width) : fmt::format("{:{}d}", level, width);
            converted = true;
            i = j;
        } else {
            text += c;
        }
    }
    return text;
}

void VLLevelBarV1::setLevelString(int level) {
    // The label's reference point is its centre-right, so the new text grows
    // to the left and its right edge stays where it was.
    setDisplayText(*label_, levelString(level));
}

std::function<void()> VLLevelBarV1::getCallbackFromActionBuffer() {
    if (actionBuffer_.empty()) return {};
    auto action = std::move(actionBuffer_.front());
    actionBuffer_.pop_front();
    return action;
}

void VLLevelBarV1::playSound(const std::string& descriptor, double volume) {
    if (auto player = context_.get<VLRequire>().require<contract::SoundPlayer>(libPathOf(context_) + "VLAudio"))
        player->playSoundWith(descriptor, volume, 1);
}

void VLLevelBarV1::pauseOrResumeSounds(bool pause) {
    auto player = context_.get<VLRequire>().require<contract::SoundPlayer>(libPathOf(context_) + "VLAudio");
    if (!player) return;
    for (const std::string& name : sounds_) pause ? player->pauseSoundNamed(name) : player->resumeSoundNamed(name);
}

void VLLevelBarV1::stopSound(const std::string& descriptor) {
    if (auto player = context_.get<VLRequire>().require<contract::SoundPlayer>(libPathOf(context_) + "VLAudio"))
        player->stopSound(descriptor);
}

void VLLevelBarV1::stopAllSounds() {
    for (const std::string& sound : sounds_) stopSound(sound);
}

void VLLevelBarV1::setPercentComplete(LevelBarMove move) {
    if (busy_) {
        addCallbackToActionBuffer([self = weakSelf(), move] {
            if (auto bar = self.lock()) bar->setPercentComplete(move);
        });
        return;
    }
    busy_ = true;
    const double targetX = minX + move.percent / 100 * (maxX - minX);
    controls_.cancelAllTransitions();
    const double start = currentPercent_.value_or(move.percent);

    VLTweenParams params;
    params.x = targetX;
    // A move back, or none, has no length: it completes on the next frame.
    params.time = kMsPerPoint * (move.percent - start);
    params.onComplete = [self = weakSelf(), callback = move.callback, sound = move.sound](VLTweenTarget&) {
        auto bar = self.lock();
        if (!bar) return;
        bar->busy_ = false;
        if (callback) {
            callback();
        } else if (auto next = bar->getCallbackFromActionBuffer()) {
            next();
        }
        if (sound) bar->stopSound(*sound);
    };
    controls_.startTransition(kFillTransition, tweens_.to(VLDisplayTweenTarget::of(fill_), params));
    if (move.sound) {
        sounds_.push_back(*move.sound);
        playSound(*move.sound, move.soundVolume);
    }
    currentPercent_ = move.percent;
}

void VLLevelBarV1::levelUp(LevelUp request) {
    if (busy_) {
        addCallbackToActionBuffer([self = weakSelf(), request] {
            if (auto bar = self.lock()) bar->levelUp(request);
        });
        return;
    }
    LevelBarMove fillUp{100, {}, request.barSound, request.barSoundVolume};
    fillUp.callback = [self = weakSelf(), request] {
        auto bar = self.lock();
        if (!bar) return;
        if (request.sound) bar->playSound(*request.sound, request.soundVolume);
        bar->setLevelString(request.level);
        bar->setPercentComplete(0);
        if (request.callback) request.callback();
    };
    setPercentComplete(std::move(fillUp));
}

void VLLevelBarV1::stop() {
    timers_.stopAllTimers();
    controls_.cancelAllTransitions();
    stopAllSounds();
}

void VLLevelBarV1::pause() {
    timers_.pauseAllTimers();
    controls_.pauseAllTransitions();
    pauseOrResumeSounds(true);
}

void VLLevelBarV1::resume() {
    timers_.resumeAllTimers();
    controls_.resumeAllTransitions();
    pauseOrResumeSounds(false);
}

// --- the module -------------------------------------------------------------------

VLStyleV1::VLStyleV1(Context& context) : context_(context), style_(context) {
    style_.useEarlierVersion();
    if (auto* screen = context.find<VLScreenDimensions>()) loadScreen_ = screen->geometry();
}

void VLStyleV1::completeWithScreen(json& params, std::initializer_list<const char*> keys) {
    if (!params.is_object()) params = json::object();
    const std::map<std::string, double> screen{
        {"centerX", loadScreen_.centerX},         {"centerY", loadScreen_.centerY},
        {"screenWidth", loadScreen_.screenWidth}, {"screenHeight", loadScreen_.screenHeight},
        {"screenTop", loadScreen_.screenTop},     {"screenLeft", loadScreen_.screenLeft},
        {"screenRight", loadScreen_.screenRight}, {"screenBottom", loadScreen_.screenBottom},
    };
    // Each key is "field=geometry": the field takes that screen value when absent.
    for (const std::string key : keys) {
        const auto split = key.find('=');
        const std::string field = key.substr(0, split), source = key.substr(split + 1);
        if (!params.contains(field)) params[field] = screen.at(source);
    }
}

json VLStyleV1::styleRecord(const json& params, const std::string& section, const std::string& context) {
    SheetRef sheet;
    if (auto found = params.find("styleSheet"); found != params.end() && !found->is_null()) {
        sheet = found->is_string() ? SheetRef(found->get<std::string>()) : SheetRef(*found);
    }
    auto record = style_.getStyle(StyleRef(params.value("style", json())), style_.getStyleSheet(sheet, section), context);
    return record ? *record : json::object();
}

void VLStyleV1::load() { style_.load(); }

std::shared_ptr<platform::DisplayObject> VLStyleV1::newText(StyledTextParams params) {
    params.localize = false;
    if (!params.referencePoint) params.referencePoint = ReferencePoint::Center;
    return style_.newText(std::move(params));
}

std::shared_ptr<platform::DisplayObject> VLStyleV1::newMultilineText(StyledTextParams params) {
    if (!params.referencePoint) params.referencePoint = ReferencePoint::Center;
    return style_.newMultilineText(std::move(params));
}

std::shared_ptr<platform::DisplayObject> VLStyleV1::newAlignedText(StyledTextParams params) {
    if (!params.referencePoint) params.referencePoint = ReferencePoint::Center;
    return style_.newAlignedText(std::move(params));
}

std::shared_ptr<VLCountingText> VLStyleV1::newUpdatableText(StyledCountingTextParams params) {
    if (!params.referencePoint) params.referencePoint = ReferencePoint::Center;
    return style_.newUpdatableText(std::move(params));
}

std::shared_ptr<platform::DisplayObject> VLStyleV1::newImage(const json& imageParams) {
    if (!imageParams.is_object()) return nullptr;
    ImageParams params = ImageParams::fromJson(imageParams);
    params.localize = false;
    return style_.newImage(params);
}

std::shared_ptr<platform::DisplayObject> VLStyleV1::requiredImage(const json& description, const std::string& what) {
    std::shared_ptr<platform::DisplayObject> image;
    std::string problem = "nil";
    try {
        image = newImage(description);
    } catch (const std::exception& error) {
        problem = error.what();
    }
    if (!image) throw Error("ERROR : VLStyle : newLevelBar - Cant find level bar " + what + "\n" + problem);
    return image;
}

std::shared_ptr<VLLevelBarV1> VLStyleV1::newLevelBar(LevelBarParams params) {
    const json style = *style_.getStyle(params.style, style_.getStyleSheet(params.styleSheet, "levelBar"), "newLevelBar");
    auto bar = std::make_shared<VLLevelBarV1>(context_, context_.get<VLTransitionImproved>(), params.levelStringFormat);

    StyledTextParams labelParams;
    labelParams.style = style.contains("text") ? StyleRef(style["text"]) : StyleRef();
    labelParams.referencePoint = ReferencePoint::CenterRight;
    bar->label_ = newText(std::move(labelParams));
    bar->insert(bar->label_);

    auto background = requiredImage(style.value("background", json()), "background");
    background->setPosition(bar->label_->x() + background->width() / 2 + params.xOffset,
                            bar->label_->y() + params.yOffset);
    bar->insert(background);

    bar->fill_ = requiredImage(style.value("fill", json()), "fill");
    auto fillGroup = platform::Group::create();
    fillGroup->insert(bar->fill_);
    auto* display = context_.find<platform::Display>();
    if (display != nullptr && style.contains("mask") && style["mask"].is_string())
        fillGroup->setMask(display->newMask(style["mask"].get<std::string>()));
    fillGroup->setPosition(background->x(), background->y());
    bar->insert(fillGroup);
    bar->minX = params.minX;
    bar->maxX = params.maxX;
    bar->fill_->setX(params.minX);

    bar->setReferencePoint(ReferencePoint::Center);
    bar->setPosition(params.x.value_or(loadScreen_.centerX), params.y.value_or(loadScreen_.centerY));
    bar->setLevelString(params.initialLevel);
    bar->setPercentComplete(params.initialPercent);
    return bar;
}

}  // namespace vl
