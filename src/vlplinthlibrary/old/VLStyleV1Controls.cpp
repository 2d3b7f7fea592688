// VLStyleV1Controls: the earlier style module's controls: two-frame sheet
// buttons and plain coloured buttons of the widget kit (this version's
// button record, frames by index and label offsets by xOffset and yOffset,
// is matched to the kit's options here), state buttons, the kit's scroll
// view and the library's scroll list as a table view.
#include <cctype>

#include "vlplinthlibrary/controls/WidgetButton.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLControlsContracts.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLImageSheets.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/old/VLStyleV1.h"
#include "vlplinthlibrary/presentation/VLStyleRecords.h"

namespace vl {

using nlohmann::json;
using namespace style_records;

namespace {

// Used for single buttons and for the states of a state button. Buttons made without an id share
// "bt", so a caller who tells buttons apart by id must supply one.
const json kButtonDefaults{{"id", "bt"}, {"style", 1}, {"label", ""}};

// "centerRight", "CenterRight" or "bottomLeft": the point by its words.
std::optional<ReferencePoint> referencePointNamed(const json& value) {
    if (!value.is_string()) return std::nullopt;
    std::string name = value.get<std::string>();
    // The cast to unsigned char is needed because tolower() is undefined for negative values,
    // which a plain char can hold.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool left = name.find("left") != std::string::npos, right = name.find("right") != std::string::npos;
    const bool top = name.find("top") != std::string::npos, bottom = name.find("bottom") != std::string::npos;
    // The corners are tested before the sides, or "bottomLeft" would end as CenterLeft. "center"
    // is tested last because "centerRight" contains it too. If a name holds opposite words, top
    // wins over bottom and left over right.
    if (top) return left ? ReferencePoint::TopLeft : right ? ReferencePoint::TopRight : ReferencePoint::TopCenter;
    if (bottom) return left ? ReferencePoint::BottomLeft : right ? ReferencePoint::BottomRight : ReferencePoint::BottomCenter;
    if (left) return ReferencePoint::CenterLeft;
    if (right) return ReferencePoint::CenterRight;
    if (name.find("center") != std::string::npos) return ReferencePoint::Center;
    // A string with none of the words gives no point, and newButton() then leaves the label as the
    // kit placed it.
    return std::nullopt;
}

// This version's button record under the push-button widget's option names.
contract::WidgetButtonRequest widgetRequest(const ButtonParamsV1& button, const ButtonHandlersV1& handlers) {
    const json& o = button.options;
    contract::WidgetButtonRequest request;
    json& options = request.options;
    for (const char* key : {"id", "label", "labelWidth", "labelHeight", "width", "height", "font", "fontSize",
                            "labelColor", "emboss"}) {
        // A null is treated like a missing entry, so it does not reach the kit as a value.
        if (o.contains(key) && !o[key].is_null()) options[key] = o[key];
    }
    if (o.contains("xOffset")) options["labelXOffset"] = o["xOffset"];
    if (o.contains("yOffset")) options["labelYOffset"] = o["yOffset"];
    if (o.contains("defaultIndex")) {
        // The sheet travels together with the frame index. A record that has defaultIndex takes
        // this branch even if it also names colours, and those are then left out.
        request.sheet = button.sheet;
        options["defaultFrame"] = o["defaultIndex"];
        // Without a pressed frame the released one shows for both looks.
        options["overFrame"] = o.contains("overIndex") ? o["overIndex"] : o["defaultIndex"];
    } else if (o.contains("defaultColor")) {
        options["shape"] = "rect";
        options["fillColor"] = {{"default", o["defaultColor"]}};
        // The pressed colour is added to the fill only when the style names one; the stroke gets
        // its default colour alone.
        if (o.contains("overColor")) options["fillColor"]["over"] = o["overColor"];
        if (o.contains("strokeColor")) options["strokeColor"] = {{"default", o["strokeColor"]}};
    }
    request.onPress = handlers.onPress;
    request.onRelease = handlers.onRelease;
    request.onDrag = handlers.onDrag;
    request.onEvent = handlers.onEvent;
    // A caller's own onEvent takes precedence: the block is skipped, the handlers stay as set
    // above, and onReleaseOutside is not called from here.
    if (handlers.onReleaseOutside && !handlers.onEvent) {
        // The kit's button tells a release outside only to a lone event
        // listener (as a cancelled touch), so the phases are sorted here.
        request.onPress = request.onRelease = request.onDrag = nullptr;
        // The handlers are copied into the listener because it is called after this function's
        // reference to them may have ended. A phase other than began, moved or ended counts as a
        // release outside.
        request.onEvent = [handlers](const platform::TouchEvent& touch) {
            const auto& handler = touch.phase == platform::TouchPhase::Began   ? handlers.onPress
                                  : touch.phase == platform::TouchPhase::Moved ? handlers.onDrag
                                  : touch.phase == platform::TouchPhase::Ended ? handlers.onRelease
                                                                               : handlers.onReleaseOutside;
            // Handlers are optional, and calling an empty std::function would throw.
            if (handler) handler(touch);
        };
    }
    return request;
}

// Copies the fields that are present and leaves the others alone, so a later call overrides an
// earlier one key by key. A null counts as present here and replaces an older value.
void copyButtonFields(json& options, const json& params, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (params.contains(key)) options[key] = params[key];
    }
}

}  // namespace

ButtonParamsV1 VLStyleV1::getButtonParamsForStyle(const StyleRef& style, const SheetRef& sheet) {
    auto found = style_.getStyle(style, style_.getStyleSheet(sheet, "buttons"), "getButtonParamsForStyle");
    // When the lookup yields no style, the record is empty and the result is a button with neither
    // frames nor colours.
    const json record = found ? *found : json::object();
    ButtonParamsV1 button;
    copyButtonFields(button.options, record,
                     {"defaultColor", "overColor", "strokeColor", "width", "height", "fontSize", "font", "labelColor",
                      "labelReferencePoint", "xOffset", "yOffset", "emboss"});
    // A sheet button needs both the image path and the description's module path as strings.
    // Otherwise the style is taken as a plain button and the sheet pointer stays null.
    const bool sheetButton = record.contains("imageSheet") && record["imageSheet"].is_string() &&
                             record.contains("sheetInfo") && record["sheetInfo"].is_string();
    if (!sheetButton) {
        if (record.contains("imageSheet")) button.options["sheet"] = record["imageSheet"];
        return button;
    }
    auto [opened, info] =
        style_.imageSheets().newImageSheet(record["imageSheet"].get<std::string>(), record["sheetInfo"].get<std::string>());
    button.sheet = opened;
    const std::string defaultImage = record.value("defaultImage", std::string());
    const auto defaultIndex = info->getFrameIndex(defaultImage);
    if (!defaultIndex) throw Error("ERROR : VLStyle : getButtonParamsForStyle - cant find button image " + defaultImage);
    button.options["defaultIndex"] = *defaultIndex;
    // The released frame is required, the pressed one is not. When it isn't found, overIndex stays
    // out of the record and widgetRequest() shows the released frame for both looks.
    if (auto overIndex = info->getFrameIndex(record.value("overImage", std::string()))) button.options["overIndex"] = *overIndex;
    const auto [width, height] = imageFromImageSheetSize(*info, defaultImage);
    // The frame's size replaces a size copied from the style above, so this must come after the
    // copy. A style of width 200 with a frame of 64 by 32 gives a button of 64 by 32.
    button.options["width"] = width;
    button.options["height"] = height;
    return button;
}

std::shared_ptr<platform::Group> VLStyleV1::newButton(json& params, const ButtonHandlersV1& handlers) {
    completeWith(params, kButtonDefaults);
    completeWith(params, {{"labelReferencePoint", "center"}});
    completeWithScreen(params, {"x=centerX", "y=centerY"});
    // The defaults must be in place by now, as params["style"] is read without a check. A missing
    // released image throws here, before the kit is even asked for.
    ButtonParamsV1 button = getButtonParamsForStyle(StyleRef(params["style"]), sheetRefOf(params));
    // The id and the label's text and size come from the caller, not from the style record.
    copyButtonFields(button.options, params, {"id", "label", "labelWidth", "labelHeight"});
    auto kit = context_.get<VLRequire>().require<contract::WidgetButtons>(std::string(VLRequire::kWidgetKitModule));
    if (!kit) return nullptr;
    auto made = kit->newButton(widgetRequest(button, handlers));
    if (!made) return nullptr;
    made->setPosition(number(params, "x"), number(params, "y"));
    // The label keeps its place while the style's reference point becomes its own.
    auto* widget = dynamic_cast<WidgetButton*>(made.get());
    auto point = referencePointNamed(button.options.value("labelReferencePoint", json()));
    if (widget != nullptr && widget->label() != nullptr && point) {
        platform::DisplayObject& label = *widget->label();
        // Setting a reference point changes x and y so that the object stays where it is, so the
        // old values are kept and put back. A label 80 wide centred at x 100 gets x 60 with
        // CenterLeft; back at 100, its text runs from 100 to 180 instead of 60 to 140.
        const double x = label.x(), y = label.y();
        label.setReferencePoint(*point);
        label.setPosition(x, y);
    }
    return made;
}

std::shared_ptr<platform::Group> VLStyleV1::newStateButton(json& params, const std::vector<ButtonHandlersV1>& handlers) {
    // Unlike newButton(), a state button without a place goes to (0, 0), not to the screen's
    // centre.
    completeWith(params, {{"states", json::array()}, {"initialState", 1}, {"x", 0}, {"y", 0}});
    std::vector<contract::WidgetStateRequest> states;
    json records = json::array();
    for (std::size_t index = 0; index < params["states"].size(); ++index) {
        // A reference into the caller's record, so the defaults are written there. It stays valid
        // because the array is not replaced until the loop is over.
        json& state = params["states"][index];
        completeWith(state, kButtonDefaults);
        ButtonParamsV1 button = getButtonParamsForStyle(StyleRef(state["style"]), sheetRefOf(state));
        copyButtonFields(button.options, state, {"id", "label", "labelWidth", "labelHeight", "state"});
        records.push_back(button.options);
        // The handler list may be shorter than the list of states; the remaining states get empty
        // handlers, and surplus handlers are ignored.
        ButtonHandlersV1 stateHandlers = index < handlers.size() ? handlers[index] : ButtonHandlersV1{};
        // With this cleared, widgetRequest() hands press, release and drag to the kit separately
        // instead of sorting phases in one listener.
        stateHandlers.onReleaseOutside = nullptr;
        states.push_back({state.value("state", json()), widgetRequest(button, stateHandlers)});
    }
    // From here the caller's record holds the resolved button options in place of the state
    // descriptions, and their style entries are not carried over. This happens even when there is
    // no kit and the call returns nothing.
    params["states"] = records;
    auto kit = context_.get<VLRequire>().require<contract::WidgetButtons>(std::string(VLRequire::kWidgetKitModule));
    if (!kit) return nullptr;
    auto made = kit->newStateButton(states, params["initialState"]);
    if (made) made->setPosition(number(params, "x"), number(params, "y"));
    return made;
}

std::shared_ptr<platform::DisplayObject> VLStyleV1::newScrollView(json& params) {
    completeWith(params, {{"style", 1}});
    // A scroll view is placed by its top left corner, so its defaults are the screen's edges and
    // not its centre.
    completeWithScreen(params, {"top=screenTop", "left=screenLeft", "width=screenWidth", "height=screenHeight"});
    const json style = styleRecord(params, "scrollView", "newScrollView");
    // The style decides these three alone. A bgColor passed by the caller is replaced by the
    // style's, or removed when the style has none.
    for (const char* key : {"hideBackground", "maskFile", "bgColor"}) {
        if (style.contains(key)) params[key] = style[key];
        else params.erase(key);
    }
    auto views = context_.get<VLRequire>().require<contract::WidgetScrollViews>(std::string(VLRequire::kWidgetKitModule));
    if (!views) {
        // A kit without scroll views is reported in the log and not thrown, so the caller has to
        // check for a null result.
        context_.get<VLLogger>().printLine("WARNING : VLStyle : newScrollView - the widget kit offers no scroll view");
        return nullptr;
    }
    return views->newScrollView(params);
}

std::shared_ptr<VLScrollList> VLStyleV1::newTableView(json& params, VLScrollListItemCallback itemCallback) {
    completeWith(params, {{"style", 1}, {"numItems", 0}, {"initialFocus", 1}, {"disableFocus", false}});
    completeWithScreen(params, {"x=centerX", "y=centerY"});
    const json style = styleRecord(params, "tableView", "newTableView");
    // The style's values replace the caller's, absent ones included.
    auto fromStyle = [&](const char* to, const char* from) {
        if (style.contains(from)) params[to] = style[from];
        else params.erase(to);
    };
    fromStyle("scrollMaskFile", "mask");
    for (const char* key : {"xOffset", "yOffset", "rightBorder", "leftBorder", "topBorder", "bottomBorder"}) fromStyle(key, key);
    // The list is centred on x and y, so a centerX or centerY given by the caller is overwritten.
    // This needs the screen defaults from above to be in place.
    params["centerX"] = params["x"];
    params["centerY"] = params["y"];

    VLScrollListParams list;
    // A fraction is cut off, so 3.7 items become 3.
    list.numItems = static_cast<int>(number(params, "numItems"));
    list.itemCallback = std::move(itemCallback);
    list.centerX = number(params, "centerX");
    list.centerY = number(params, "centerY");
    list.scrollMaskFile = params.value("scrollMaskFile", std::string());
    list.initialFocus = static_cast<int>(number(params, "initialFocus", 1));
    list.disableFocus = params.value("disableFocus", false);
    list.xOffset = number(params, "xOffset");
    list.yOffset = number(params, "yOffset");
    auto border = [&](const char* key) -> std::optional<double> {
        // A border that is missing or not a number stays unset and does not become 0, which keeps
        // "no border given" apart from a border of 0.
        if (params.contains(key) && params[key].is_number()) return params[key].get<double>();
        return std::nullopt;
    };
    list.leftBorder = border("leftBorder"), list.rightBorder = border("rightBorder");
    list.topBorder = border("topBorder"), list.bottomBorder = border("bottomBorder");

    const std::string orientation = style.value("orientation", std::string());
    std::shared_ptr<VLScrollList> made;
    // The parameters are moved from in one branch or the other, so list must not be used after
    // this point.
    if (orientation == "horizontal") made = VLScrollList::newHorizontalScrollList(context_, std::move(list));
    else if (orientation == "vertical") made = VLScrollList::newVerticalScrollList(context_, std::move(list));
    if (!made) return nullptr;
    // The mask's place is set on the finished list, and only where the style names it; otherwise
    // the list keeps its own values.
    if (style.contains("maskX")) made->maskX = number(style, "maskX");
    if (style.contains("maskY")) made->maskY = number(style, "maskY");
    return made;
}

}  // namespace vl
