// VLControlsContracts: what lower subsystems (the style factories of
// presentation) call on the controls, reached by name through the module
// loader: the widget kit ("widgetLibrary.widget") offers `WidgetButtons`.
// Options travel as a json record under the push-button widget's option
// names (x, y, width, height, label, labelColor {default, over}, font,
// fontSize, labelAlign, the frame numbers "defaultFrame" ... and the rest);
// what json cannot hold (the sheet, the extra content, the listeners) has
// fields of its own.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
class DisplayObject;
class Group;
class ImageSheet;
struct TouchEvent;
}  // namespace platform

namespace vl::contract {

struct WidgetButtonRequest {
    nlohmann::json options = nlohmann::json::object();
    std::shared_ptr<platform::ImageSheet> sheet;
    // Extra content: shown released (and pressed without `extraOver`), offsets
    // in options.extraContent {default {xOffset, yOffset}, over {...}, zIndex}.
    std::shared_ptr<platform::DisplayObject> extraDefault, extraOver;
    std::function<void(const platform::TouchEvent&)> onPress, onRelease, onDrag, onEvent;
};

struct WidgetStateRequest {
    nlohmann::json state;  // the state's name (true, false or a text), or null for none
    WidgetButtonRequest button;
};

struct WidgetButtons {
    virtual ~WidgetButtons() = default;
    // A push-button widget; throws a std::runtime_error naming the kit's entry for unusable options.
    virtual std::shared_ptr<platform::Group> newButton(const WidgetButtonRequest& request) = 0;
    // A state button; `initialState` is a number (a position from 1) or a state's name.
    virtual std::shared_ptr<platform::Group> newStateButton(const std::vector<WidgetStateRequest>& states,
                                                            const nlohmann::json& initialState) = 0;
};

// The widget kit's scroll view, made from its option record (top, left,
// width, height, hideBackground, maskFile, bgColor and the rest); a kit
// without one does not offer this.
struct WidgetScrollViews {
    virtual ~WidgetScrollViews() = default;
    virtual std::shared_ptr<platform::DisplayObject> newScrollView(const nlohmann::json& options) = 0;
};

}  // namespace vl::contract
