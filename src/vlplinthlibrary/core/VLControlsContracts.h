// VLControlsContracts: what the presentation (the style's buttons, a layer
// above the controls) calls on the configured widget kit, reached by its
// module name ("widget", "widgetLibrary.widget"), which offers `WidgetButtons`.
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

// The widget kit's free-scrolling view: the options are the kit's scroll-view
// options (top, left, width, height, scrollWidth, scrollHeight and the rest).
// The kit offers it once it has a scroll view; until then VLStyle's
// newScrollView makes nothing.
struct WidgetScrollViews {
    virtual ~WidgetScrollViews() = default;
    virtual std::shared_ptr<platform::Group> newScrollView(const nlohmann::json& options) = 0;
};

// VLScrollList ("VLScrollList"): a horizontal or vertical item list. The
// options are the list's parameter names (numItems, centerX, centerY,
// scrollMaskFile, disableFocus, initialFocus, the four borders, xOffset,
// yOffset, headerPreviousOffSet, headerNextOffSet, disableLazy); the
// callbacks have fields of their own.
struct ScrollListRequest {
    bool horizontal = true;
    nlohmann::json options = nlohmann::json::object();
    std::function<std::shared_ptr<platform::DisplayObject>(int index, int section)> itemCallback;
    std::function<std::shared_ptr<platform::DisplayObject>(int section)> sectionHeaderCallback;
    std::function<int(int section)> sectionSizeCallback;
};

struct ScrollLists {
    virtual ~ScrollLists() = default;
    // Throws vl::Error "Error: missing input arguments!" as the list does.
    virtual std::shared_ptr<platform::Group> newScrollList(const ScrollListRequest& request) = 0;
};

}  // namespace vl::contract
