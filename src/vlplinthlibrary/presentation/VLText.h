// VLText: the library's texts that are more than one platform text: plain
// texts from the library's parameter names, shadowed texts (the text over
// offset copies of itself, changed together) and counting texts, plain or
// shadowed, whose number runs to a new value in timed steps on their own
// timers. Every text comes from the program's text-creation function.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"

namespace vl {

struct TextOffset {
    double x = 0, y = 0;
};

// Offsets from data: {x, y} (one offset; a missing component is 0), a list
// of such records, or nothing (no offset at all).
std::vector<TextOffset> textOffsetsFromJson(const nlohmann::json& value);

struct VLTextParams {
    std::string label;
    std::optional<double> x, y, width, height;
    std::string font;
    std::optional<double> size;
    std::string align = "left";
    platform::Group* parent = nullptr;
    nlohmann::json colorForCharacter;
};

struct VLShadowTextParams : VLTextParams {
    std::optional<std::string> shadowFont;
    std::optional<double> shadowSize;
    // Empty gives no copies; absent gives one copy exactly under the text.
    std::optional<std::vector<TextOffset>> shadowOffset;
};

// The main text over its copies; the group anchors them as one block.
class VLShadowText : public platform::Group, public TextHolder {
public:
    void setText(const std::string& text) override;
    std::string text() const override { return main ? displayText(*main) : std::string(); }
    // Colours the main text only.
    void setFillColor(platform::Color color) override;
    void setShadowTextColor(platform::Color color);

    std::shared_ptr<platform::DisplayObject> main;
    std::vector<std::shared_ptr<platform::DisplayObject>> textShadows;  // in the order of their offsets
    std::shared_ptr<platform::DisplayObject> shadow() const { return textShadows.empty() ? nullptr : textShadows.back(); }
};

struct VLCountingTextParams : VLShadowTextParams {
    double value = 0;
    std::string stringFormat = "%d";
    bool shadowed = false;
};

// A counting text: a group around its plain or shadowed text.
class VLCountingText : public platform::Group, public TextHolder {
public:
    VLCountingText(Context& context, std::shared_ptr<platform::DisplayObject> label, double value,
                   std::string stringFormat);

    // `stringFormat` applied to a value; "%d" takes the whole part toward zero.
    std::string getLabel(double value) const;
    // Counts to `target` in steps of `updateTick` ms over `updateTime` ms.
    void setValue(double target, double updateTime = 0, double updateTick = 20, std::function<void()> onComplete = {});
    void pause() { timers_.pauseAllTimers(); }
    void resume() { timers_.resumeAllTimers(); }
    void stop() { timers_.stopAllTimers(); }

    double value() const { return value_; }
    const std::string& stringFormat() const { return stringFormat_; }
    const std::shared_ptr<platform::DisplayObject>& label() const { return label_; }
    VLShadowText* shadowed() const { return dynamic_cast<VLShadowText*>(label_.get()); }
    void setText(const std::string& text) override { setDisplayText(*label_, text); }
    std::string text() const override { return displayText(*label_); }
    void setFillColor(platform::Color color) override { label_->setFillColor(color); }
    VLTimerControls& timers() { return timers_; }

private:
    void step(double target, double increment, double steps, int taken, double updateTick,
              const std::function<void()>& onComplete);

    std::shared_ptr<platform::DisplayObject> label_;
    double value_;
    std::string stringFormat_;
    VLTimerControls timers_;
};

class VLText {
public:
    explicit VLText(Context& context) : context_(context) {}

    std::shared_ptr<platform::DisplayObject> newText(const VLTextParams& params);
    std::shared_ptr<platform::DisplayObject> newAutoAlignText(const VLTextParams& params) { return newText(params); }
    std::shared_ptr<VLShadowText> newShadowText(const VLShadowTextParams& params);
    std::shared_ptr<VLCountingText> newUpdatableText(VLCountingTextParams params);
    std::shared_ptr<VLCountingText> newUpdatableShadowText(VLCountingTextParams params);

private:
    Context& context_;
};

}  // namespace vl
