// ButtonBaseOld: two looks from the style's images and labels.
#include "vlplinthlibrary/controls/ButtonBaseOld.h"

#include <fmt/format.h>

#include "platform/display/Fonts.h"
#include "platform/display/Text.h"
#include "vlplinthlibrary/controls/VLControlsStyle.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"

namespace vl {

namespace {

// Assembles a button from three stacked groups, filled from a style record, and wires the hooks
// that switch between them. create() first completes the style, then places images, extra content
// and labels in that order, so that labels are inserted last in their group. The configuration
// comes at the end because the default touch area is measured from the filled pressed group.
// Labels stay reachable by look name, so that their text can be changed later.
constexpr double kDefaultFontSize = 12;

// buildLabels() reads font, fontSize and labelColor.default directly by key from a const record,
// which requires the keys to exist. Values already given are kept, but a labelColor that is no
// object is replaced by one holding only the default.
void fillStyleDefaults(nlohmann::json& style) {
    if (!style.is_object()) style = nlohmann::json::object();
    if (!style.contains("font")) style["font"] = platform::Fonts::kSystemFont;
    if (!style.contains("fontSize")) style["fontSize"] = kDefaultFontSize;
    if (!style.contains("labelColor") || !style["labelColor"].is_object()) style["labelColor"] = nlohmann::json::object();
    if (!style["labelColor"].contains("default")) style["labelColor"]["default"] = {0, 0, 0, 1};
}

// Optional keys are copied only when the style has them, so the factory can tell an absent width
// from a given one. A missing image key gives an empty name.
nlohmann::json imageParams(const nlohmann::json& style, const char* imageKey) {
    nlohmann::json params{{"name", style.value(imageKey, std::string())}};
    for (const char* key : {"imageSheet", "sheetInfo", "width", "height"}) {
        if (style.contains(key)) params[key] = style[key];
    }
    return params;
}

// A value of another type gives the fallback, where json's own value() would throw.
double number(const nlohmann::json& style, const char* key, double fallback) {
    auto found = style.find(key);
    return found != style.end() && found->is_number() ? found->get<double>() : fallback;
}

// A null object is skipped, so an image the factory did not make simply leaves its group without
// one.
void place(platform::Group& into, const std::shared_ptr<platform::DisplayObject>& object, double x, double y) {
    if (!object) return;
    object->setPosition(x, y);
    into.insert(object);
}

}  // namespace

std::shared_ptr<ButtonBaseOld> ButtonBaseOld::create(Context& context, ButtonOldConfig config) {
    auto button = std::make_shared<ButtonBaseOld>();
    // Must come before the move below, so that kind_ receives the completed style.
    fillStyleDefaults(config.style);
    button->kind_ = std::move(config);
    button->released_ = platform::Group::create();
    button->pressed_ = platform::Group::create();
    button->overlay_ = platform::Group::create();
    button->pressed_->setVisible(false);
    button->insert(button->released_);
    button->insert(button->pressed_);
    button->insert(button->overlay_);

    auto style = controlsStyle<contract::StyleFactories>(context);
    if (style) {
        const nlohmann::json& record = button->kind_.style;
        place(*button->released_, style->newImage(imageParams(record, "defaultImage")), 0, 0);
        place(*button->pressed_, style->newImage(imageParams(record, "overImage")), 0, 0);
    }
    button->buildExtraContent();
    if (style) button->buildLabels(*style);
    button->completeConfig();
    return button;
}

void ButtonBaseOld::buildExtraContent() {
    // With an over part each look shows its own content; without one the
    // default part lies in the overlay and shows in both.
    if (kind_.extraOver) {
        // With only an over part, the released look has no extra content at all.
        place(*pressed_, kind_.extraOver->group, kind_.extraOver->xOffset, kind_.extraOver->yOffset);
        if (kind_.extraDefault) {
            place(*released_, kind_.extraDefault->group, kind_.extraDefault->xOffset, kind_.extraDefault->yOffset);
        }
    } else if (kind_.extraDefault) {
        place(*overlay_, kind_.extraDefault->group, kind_.extraDefault->xOffset, kind_.extraDefault->yOffset);
    }
}

void ButtonBaseOld::buildLabels(contract::StyleFactories& style) {
    const nlohmann::json& record = kind_.style;
    auto makeLabel = [&](const nlohmann::json& color) {
        nlohmann::json params{{"style", {{"font", record["font"]}, {"size", record["fontSize"]}, {"color", color}}},
                              {"label", kind_.label},
                              {"align", record.value("labelAlign", std::string("left"))}};
        // The width is passed only when the style sets it.
        if (record.contains("labelWidth")) params["width"] = record["labelWidth"];
        return style.newText(params);
    };
    const double x = number(record, "labelXOffset", 0), y = number(record, "labelYOffset", 0);
    const nlohmann::json& colors = record["labelColor"];
    // A separate over colour needs two labels, one per look; otherwise a single label in the
    // overlay serves both. The pressed offsets fall back to the normal ones: labelXOffset 10
    // without pressedLabelXOffset puts both labels at x = 10.
    if (colors.contains("over")) {
        auto over = makeLabel(colors["over"]);
        place(*pressed_, over, number(record, "pressedLabelXOffset", x), number(record, "pressedLabelYOffset", y));
        // Only a weak reference is kept here, so the map does not keep a label alive.
        labels_["over"] = over;
        auto normal = makeLabel(colors["default"]);
        place(*released_, normal, x, y);
        labels_["default"] = normal;
    } else {
        auto normal = makeLabel(colors["default"]);
        place(*overlay_, normal, x, y);
        labels_["default"] = normal;
    }
}

void ButtonBaseOld::completeConfig() {
    VLButtonConfig& layer = *config;
    // The hooks live in the button's own configuration, so they hold the groups weakly and do not
    // prolong their life. The swap happens only while both groups exist.
    std::weak_ptr<platform::Group> weakPressed = pressed_, weakReleased = released_;
    auto showPressed = [weakPressed, weakReleased](bool pressed) {
        auto p = weakPressed.lock(), r = weakReleased.lock();
        if (p && r) p->setVisible(pressed), r->setVisible(!pressed);
    };
    // A given effect replaces the swap entirely: the pressed group then stays hidden unless the
    // effect shows it.
    layer.graphics.pressed = kind_.pressEffect ? kind_.pressEffect
                                               : VLButtonHook([showPressed](platform::Group&, const platform::TouchEvent&) {
                                                     showPressed(true);
                                                 });
    layer.graphics.released = kind_.releaseEffect ? kind_.releaseEffect
                                                  : VLButtonHook([showPressed](platform::Group&, const platform::TouchEvent&) {
                                                        showPressed(false);
                                                    });
    // Overlay content does not count here: a single shared label, or a default extra without an
    // over part, adds nothing to the touch area. An explicit width or height replaces the measured
    // one, each on its own.
    const platform::Bounds box = pressed_->contentBounds();
    layer.width = kind_.width.value_or(box.width());
    layer.height = kind_.height.value_or(box.height());
    layer.action.onPress = kind_.onPress;
    layer.action.onReleaseInBounds = kind_.onRelease ? kind_.onRelease : kind_.onReleaseInBounds;
    layer.action.onReleaseOutBounds = kind_.onReleaseOutBounds;
    layer.action.onCrossToInBounds = kind_.onCrossToInBounds;
    layer.action.onCrossToOutBounds = kind_.onCrossToOutBounds;
    // The caller's hook is optional and its result is ignored.
    layer.action.onEvent = [onEvent = kind_.onEvent](platform::Group& button, const platform::TouchEvent& event) {
        if (onEvent) onEvent(button, event);
        return true;
    };
}

// Answers null both for a look that has no label and for a label that no longer exists.
std::shared_ptr<platform::DisplayObject> ButtonBaseOld::label(const std::string& look) const {
    auto found = labels_.find(look);
    return found == labels_.end() ? nullptr : found->second.lock();
}

// The stored text is updated as well, so kindConfig() agrees with what is shown. Entries that are
// gone or are not a Text are passed over.
void ButtonBaseOld::setLabel(const std::string& text) {
    kind_.label = text;
    for (auto& [look, weak] : labels_) {
        if (auto* label = dynamic_cast<platform::Text*>(weak.lock().get())) label->setText(text);
    }
}

// Formats the number without fixed decimals, so 2.5 becomes "2.5".
void ButtonBaseOld::setLabel(double value) { setLabel(fmt::format("{}", value)); }

}  // namespace vl
