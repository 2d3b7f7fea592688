// VLStyleButtons: the factories of VLStyle that turn button styles into
// push-button widgets and state buttons of the widget kit (reached through
// the module loader: without the kit no button is made).
#include <array>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLControlsContracts.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLImageSheets.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/presentation/VLI18n.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "vlplinthlibrary/presentation/VLStyleRecords.h"

namespace vl {

using nlohmann::json;
using namespace style_records;

namespace {

// Nine-slice pieces: the style's frame name -> the widget's frame index.
constexpr std::array<std::pair<const char*, const char*>, 18> kNineSlice{{
    {"middleImage", "middleFrame"},           {"middleOverImage", "middleOverFrame"},
    {"topLeftImage", "topLeftFrame"},         {"topLeftOverImage", "topLeftOverFrame"},
    {"topMiddleImage", "topMiddleFrame"},     {"topMiddleOverImage", "topMiddleOverFrame"},
    {"topRightImage", "topRightFrame"},       {"topRightOverImage", "topRightOverFrame"},
    {"middleRightImage", "middleRightFrame"}, {"middleRightOverImage", "middleRightOverFrame"},
    {"bottomRightImage", "bottomRightFrame"}, {"bottomRightOverImage", "bottomRightOverFrame"},
    {"bottomMiddleImage", "bottomMiddleFrame"}, {"bottomMiddleOverImage", "bottomMiddleOverFrame"},
    {"bottomLeftImage", "bottomLeftFrame"},   {"bottomLeftOverImage", "bottomLeftOverFrame"},
    {"middleLeftImage", "middleLeftFrame"},   {"middleLeftOverImage", "middleLeftOverFrame"},
}};

// Both button factories merge these into the caller's record and then read style, id and label by
// key, so a default dropped here would leave a null where a value is expected.
const json kButtonDefaults{{"id", "bt"}, {"style", 1}, {"label", ""}, {"x", 0}, {"y", 0}};

// Both factories call this after their styles are resolved, so a missing frame still throws when
// the kit is absent. The result may be null and has to be tested.
std::shared_ptr<contract::WidgetButtons> widgetKit(Context& context) {
    return context.get<VLRequire>().require<contract::WidgetButtons>(std::string(VLRequire::kWidgetKitModule));
}

// Takes the widget by value and moves its options and sheet out, so callers must finish the
// options, and copy what they still need, before handing it over.
contract::WidgetButtonRequest requestFor(WidgetButtonParams widget, const ButtonHandlers& handlers) {
    contract::WidgetButtonRequest request;
    request.options = std::move(widget.options);
    request.sheet = std::move(widget.sheet);
    request.extraDefault = handlers.extraDefault;
    request.extraOver = handlers.extraOver;
    request.onPress = handlers.onPress;
    request.onRelease = handlers.onRelease;
    request.onDrag = handlers.onDrag;
    request.onEvent = handlers.onEvent;
    return request;
}

// Copies `key` from the first of `sources` that has it.
void firstOf(json& options, const char* key, std::initializer_list<const json*> sources) {
    // List order is precedence, and a null counts as absent. When no source has the key, options
    // keeps what it already held, so a caller who wants it gone must erase it first.
    for (const json* source : sources) {
        if (source->contains(key) && !(*source)[key].is_null()) {
            options[key] = (*source)[key];
            return;
        }
    }
}

}  // namespace

// Resolves a style into widget options plus the opened sheet. When no style is found the record is
// an empty object, which has no sheet, so the caller gets empty options and a null sheet.
WidgetButtonParams VLStyle::getButtonParamsForStyle(const StyleRef& style, const SheetRef& sheet) {
    auto found = findStyle(style, borrowStyleSheet(sheet, "buttons").section, "getButtonParamsForStyle");
    json record = found ? *found : json::object();
    // A localised style draws its frames from the current locale's sheet when
    // that sheet holds them; the sheet's own record is left as it is.
    if (flag(record, "localize")) record = loadedI18n(context_).lt(VLI18n::format("ButtonStyle"), record);
    // The options start as a copy, so the erasing and renaming below leave record whole for
    // frameOf, which still reads the image names from it.
    WidgetButtonParams widget{record, nullptr};
    json& options = widget.options;
    const bool hasSheet = record.contains("imageSheet") && record["imageSheet"].is_string();
    const bool hasInfo = record.contains("sheetInfo") && record["sheetInfo"].is_string();
    // Both names must be texts. Otherwise the record goes back unchanged, with its image fields
    // still under the style's own names.
    if (!hasSheet || !hasInfo) return widget;
    const std::string infoPath = record["sheetInfo"].get<std::string>();
    auto [opened, info] = imageSheets().newImageSheet(record["imageSheet"].get<std::string>(), infoPath);
    widget.sheet = opened;
    // info is captured by an initialiser because a structured binding cannot be captured by a
    // plain [&] before C++20.
    auto frameOf = [&, &info = info](const char* field) {
        // A frame named by anything but a text is no frame of the sheet.
        const std::string name = textOrEmpty(record, field);
        // Missing sheet info and an unknown frame name end in the same error.
        auto index = info ? info->getFrameIndex(name) : std::nullopt;
        if (!index) throw Error("ERROR : VLStyle : Cant find button image frame\n" + name);
        return *index;
    };
    options.erase("imageSheet");
    options.erase("sheetInfo");
    // The two-image form needs both fields. A style with only one of them is treated as
    // nine-slice, where every piece in the table must exist or frameOf throws.
    if (record.contains("defaultImage") && record.contains("overImage")) {
        options["defaultFrame"] = frameOf("defaultImage");
        options["overFrame"] = frameOf("overImage");
        // info cannot be null here, since frameOf would already have thrown. The size is that of
        // the default image and replaces a width or height from the style; the over image is not
        // measured.
        const auto [width, height] = imageFromImageSheetSize(*info, record["defaultImage"].get<std::string>());
        options["width"] = width;
        options["height"] = height;
    } else {
        // No size is set on this path, so it has to come from the style or the caller.
        for (const auto& [image, frame] : kNineSlice) options[frame] = frameOf(image);
    }
    return widget;
}

std::shared_ptr<platform::Group> VLStyle::newButton(json& params, const ButtonHandlers& handlers) {
    completeWith(params, kButtonDefaults);
    WidgetButtonParams widget = getButtonParamsForStyle(StyleRef(params["style"]), sheetRefOf(params));
    // A copy taken before id and label are written, so firstOf can read the style's values while
    // it writes to options, which refers to the widget's own record.
    const json style = widget.options;
    json& options = widget.options;
    options["id"] = params["id"];
    options["label"] = params["label"];
    // The caller's size beats the style's, even one measured from the sheet: 80 in params against
    // an image 120 wide gives 80.
    for (const char* key : {"width", "height", "labelWidth", "labelHeight"}) firstOf(options, key, {&params, &style});
    // Only the caller's alignment counts: without one the widget centres the label.
    options.erase("labelAlign");
    firstOf(options, "labelAlign", {&params});
    if (params.contains("extraContent")) options["extraContent"] = params["extraContent"];
    auto kit = widgetKit(context_);
    if (!kit) return nullptr;
    auto button = kit->newButton(requestFor(std::move(widget), handlers));
    if (button) button->setPosition(params.value("x", 0.0), params.value("y", 0.0));
    return button;
}

// Builds one request per state, pairing states and handlers by position. params is changed as
// well: its states are replaced by the resolved records.
std::shared_ptr<platform::Group> VLStyle::newStateButton(json& params, const std::vector<ButtonHandlers>& handlers) {
    completeWith(params, {{"states", json::array()}, {"initialState", 1}, {"x", 0}, {"y", 0}});
    std::vector<contract::WidgetStateRequest> states;
    json widgetRecords = json::array();
    std::size_t index = 0;
    for (json& state : params["states"]) {
        completeWith(state, kButtonDefaults);
        WidgetButtonParams widget = getButtonParamsForStyle(StyleRef(state["style"]), sheetRefOf(state));
        const json style = widget.options;
        json& options = widget.options;
        options["id"] = state["id"];
        options["label"] = state["label"];
        // Here the style wins over the state, and the size is the style's alone.
        for (const char* key : {"labelWidth", "labelHeight", "labelAlign"}) firstOf(options, key, {&style, &state});
        // These keys are taken from the state when it has them; otherwise a value of the same name
        // from the style stays.
        for (const char* key : {"state", "extraContent", "pressedOffsetX", "pressedOffsetY"}) {
            if (state.contains(key)) options[key] = state[key];
        }
        // The copy must be made before requestFor moves the options away below.
        widgetRecords.push_back(options);
        const ButtonHandlers none;
        contract::WidgetStateRequest request;
        request.state = state.value("state", json());
        // States beyond the end of handlers get empty ones: with three states and two handlers,
        // the state at index 2 uses none.
        request.button = requestFor(std::move(widget), index < handlers.size() ? handlers[index] : none);
        states.push_back(std::move(request));
        ++index;
    }
    // Written only after the loop, because replacing the array inside it would pull the states
    // from under the iteration. It happens even when there is no kit.
    params["states"] = widgetRecords;
    auto kit = widgetKit(context_);
    if (!kit) return nullptr;
    auto button = kit->newStateButton(states, params["initialState"]);
    if (button) button->setPosition(params.value("x", 0.0), params.value("y", 0.0));
    return button;
}

}  // namespace vl
