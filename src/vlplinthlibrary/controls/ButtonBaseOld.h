// ButtonBaseOld: the two-image button kind's look. It builds a group holding,
// bottom to top, a released group (visible), a pressed group (hidden) and an
// overlay group (always visible), fills them with the style's images and
// labels (made by the style factories of VLStyle) and the extra content, and
// completes the configuration in the touch layer's vocabulary: pressing
// swaps the two groups, the release inside runs onRelease (else
// onReleaseInBounds), and onEvent always answers true. It adds no touch
// handling: ButtonOld does. Without VLStyle the images and labels are
// missing (reported by the loader) and the button keeps its touch area.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/controls/VLButton.h"

namespace vl {

class Context;
namespace contract {
struct StyleFactories;
}

struct ButtonOldPart {
    std::shared_ptr<platform::DisplayObject> group;
    double xOffset = 0, yOffset = 0;
};

struct ButtonOldConfig {
    // The style record: `imageSheet` and `sheetInfo` (frames by name) or
    // neither (then image files with `width` and `height`); `defaultImage`,
    // `overImage`, `font`, `fontSize` (12), `labelColor` {default (black), over},
    // `labelWidth`, `labelAlign`, `labelXOffset`, `labelYOffset`,
    // `pressedLabelXOffset`, `pressedLabelYOffset`. Defaults are written into it.
    nlohmann::json style = nlohmann::json::object();
    std::string label;
    std::optional<ButtonOldPart> extraDefault, extraOver;
    VLButtonHook pressEffect, releaseEffect;  // replace the two looks
    VLButtonHook onPress, onRelease, onReleaseInBounds, onReleaseOutBounds, onCrossToInBounds, onCrossToOutBounds;
    VLButtonEventHook onEvent;
    std::optional<double> width, height;  // the touch area; default: the pressed group's size
};

class ButtonBaseOld : public VLButtonGroup {
public:
    static std::shared_ptr<ButtonBaseOld> create(Context& context, ButtonOldConfig config);

    // Sets the text of every label the button holds.
    void setLabel(const std::string& label);
    void setLabel(double number);

    platform::Group& released() const { return *released_; }
    platform::Group& pressed() const { return *pressed_; }
    platform::Group& overlay() const { return *overlay_; }
    // The labels under "default" and "over" (held weakly).
    std::shared_ptr<platform::DisplayObject> label(const std::string& look) const;
    const ButtonOldConfig& kindConfig() const { return kind_; }

private:
    void buildLabels(contract::StyleFactories& style);
    void buildExtraContent();
    void completeConfig();

    ButtonOldConfig kind_;
    std::shared_ptr<platform::Group> released_, pressed_, overlay_;
    std::map<std::string, std::weak_ptr<platform::DisplayObject>> labels_;
};

}  // namespace vl
