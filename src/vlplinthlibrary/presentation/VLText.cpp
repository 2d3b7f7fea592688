// VLText: plain, shadowed and counting texts (see the header).
#include "vlplinthlibrary/presentation/VLText.h"

#include <cmath>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

namespace vl {

using nlohmann::json;

namespace {

// A component that is missing or not a number counts as 0, so {"x": 3} gives the offset (3, 0).
TextOffset offsetFrom(const json& record) {
    auto component = [&](const char* key) {
        auto it = record.find(key);
        return it != record.end() && it->is_number() ? it->get<double>() : 0.0;
    };
    return {component("x"), component("y")};
}

// Maps `label` to `text` and `size` to `fontSize`. Optional fields are passed on unset, so the
// creation function in force chooses their defaults.
TextCreationOptions creationOptions(const VLTextParams& params) {
    TextCreationOptions options;
    options.text = params.label;
    options.x = params.x;
    options.y = params.y;
    options.width = params.width;
    options.height = params.height;
    options.font = params.font;
    options.fontSize = params.size;
    options.align = params.align;
    options.parent = params.parent;
    options.colorForCharacter = params.colorForCharacter;
    return options;
}

}  // namespace

// List entries that are not records are skipped: [{"x": 1}, 5] gives one offset. The empty result
// for other values is not the same as an absent `shadowOffset`: newShadowText makes no copies for
// the first and one copy for the second.
std::vector<TextOffset> textOffsetsFromJson(const json& value) {
    std::vector<TextOffset> offsets;
    if (value.is_object()) {
        offsets.push_back(offsetFrom(value));
    } else if (value.is_array()) {
        for (const auto& entry : value) {
            if (entry.is_object()) offsets.push_back(offsetFrom(entry));
        }
    }
    return offsets;
}

// The copies must change along with the main text, or the shadow would show the old words. `main`
// is null in a group that newShadowText has not filled.
void VLShadowText::setText(const std::string& text) {
    if (main) setDisplayText(*main, text);
    for (const auto& copy : textShadows) setDisplayText(*copy, text);
}

void VLShadowText::setFillColor(platform::Color color) {
    if (main) main->setFillColor(color);
}

void VLShadowText::setShadowTextColor(platform::Color color) {
    for (const auto& copy : textShadows) copy->setFillColor(color);
}

std::shared_ptr<platform::DisplayObject> VLText::newText(const VLTextParams& params) {
    return context_.get<VLTextCreation>().newText(creationOptions(params));
}

// Builds the main text first, then one copy per offset, all inside a new group. The texts hold
// their x and y within that group; the group itself is given no position here.
std::shared_ptr<VLShadowText> VLText::newShadowText(const VLShadowTextParams& params) {
    auto group = std::make_shared<VLShadowText>();
    group->setAnchorChildren(true);
    // Copies only the VLTextParams part, leaving the shadow fields behind. The parent is cleared
    // because the text belongs in the group, and x and y are filled in so that the loop below can
    // dereference them.
    VLTextParams main = params;
    main.parent = nullptr;
    main.x = params.x.value_or(0);
    main.y = params.y.value_or(0);
    group->main = newText(main);
    group->insert(group->main);
    const std::vector<TextOffset> offsets = params.shadowOffset.value_or(std::vector<TextOffset>{TextOffset{}});
    for (const auto& offset : offsets) {
        VLTextParams copy = main;
        // Offsets are relative to the main text: with x = 10 and an offset of (2, 3), the copy
        // stands at x = 12 and 3 further along y.
        copy.x = *main.x + offset.x;
        copy.y = *main.y + offset.y;
        copy.font = params.shadowFont.value_or(params.font);
        // May stay unset when neither size is given; the text creation then applies its own
        // default, as it does for the main text.
        copy.size = params.shadowSize ? params.shadowSize : params.size;
        // Without this the copies would carry the main text's per-character colours.
        copy.colorForCharacter = nullptr;
        auto text = newText(copy);
        // Every copy goes below everything made before it.
        group->insert(1, text);
        // Creation order here, the reverse of the stacking: offsets A and B give the order B, A,
        // main from the bottom up, so shadow() returns the lowest copy.
        group->textShadows.push_back(text);
    }
    if (params.parent != nullptr) params.parent->insert(group);
    return group;
}

// `label` must not be null and must already show `value`, since nothing is written to it here.
VLCountingText::VLCountingText(Context& context, std::shared_ptr<platform::DisplayObject> label, double value,
                               std::string stringFormat)
    : label_(std::move(label)), value_(value), stringFormat_(std::move(stringFormat)), timers_(context) {
    setAnchorChildren(true);
    insert(label_);
}

std::string VLCountingText::getLabel(double value) const {
    return interpolate(stringFormat_, nullptr, json::array({value}));
}

// Divides the way to `target` into equal steps and takes the first at once. From 0 to 100 with 100
// ms and a 20 ms tick there are 5 steps of 20: 20 shows immediately, and 100 after four more
// ticks. With no update time, or a tick below 1 ms, there is a single step straight to the target.
void VLCountingText::setValue(double target, double updateTime, double updateTick, std::function<void()> onComplete) {
    const double current = value_;
    const double difference = target - current;
    double steps = 1;
    if (updateTick >= 1 && updateTime > 0) steps = updateTime / updateTick;
    // Two counts must not write the same label. The new one starts from the value the old one had
    // reached, because step() keeps `value_` current.
    timers_.stopAllTimers();
    if (difference == 0) return;
    step(target, difference / steps, steps, 0, updateTick, onComplete);
}

// Takes one step and, unless it was the last, starts a timer for the next. `steps` may be
// fractional: 50 ms at a 20 ms tick gives 2.5, so the third step ends the count.
void VLCountingText::step(double target, double increment, double steps, int taken, double updateTick,
                          const std::function<void()>& onComplete) {
    ++taken;
    const double reached = value_ + increment;
    if (taken >= steps) {
        setText(getLabel(target));
        // Stores the target itself rather than the sum, so rounding in the increments leaves no
        // trace. This comes before `onComplete`, which may therefore read the value or start
        // another count.
        value_ = target;
        if (onComplete) onComplete();
        return;
    }
    setText(getLabel(reached));
    value_ = reached;
    // The lambda holds its own copy of `onComplete`, since the caller's function object may be
    // gone when the timer fires.
    timers_.startTimer(updateTick, [this, target, increment, steps, taken, updateTick, onComplete](const TimerFiring&) {
        step(target, increment, steps, taken, updateTick, onComplete);
    });
}

// Formats the starting value into the label, makes the text without a parent, and wraps it in a
// counting group that goes into the requested parent.
std::shared_ptr<VLCountingText> VLText::newUpdatableText(VLCountingTextParams params) {
    params.label = interpolate(params.stringFormat, nullptr, json::array({params.value}));
    platform::Group* parent = params.parent;
    // Kept aside so that the text itself is not inserted there; the counting group's constructor
    // takes it in instead.
    params.parent = nullptr;
    std::shared_ptr<platform::DisplayObject> label =
        params.shadowed ? newShadowText(params) : newText(static_cast<const VLTextParams&>(params));
    // The counting group takes the text's place: it stands where the text stood.
    label->setPosition(0, 0);
    auto counting = std::make_shared<VLCountingText>(context_, label, params.value, params.stringFormat);
    counting->setPosition(params.x.value_or(0), params.y.value_or(0));
    if (parent != nullptr) parent->insert(counting);
    return counting;
}

// Sets the flag whatever the caller passed, then shares the path above.
std::shared_ptr<VLCountingText> VLText::newUpdatableShadowText(VLCountingTextParams params) {
    params.shadowed = true;
    return newUpdatableText(std::move(params));
}

}  // namespace vl
