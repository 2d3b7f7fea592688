// WidgetKit: the button entry of the widget kit, its theme and frame lookup.
#include "vlplinthlibrary/controls/WidgetKit.h"

#include "platform/display/Display.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLControlsContracts.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

// Turns a by-name request into button options and supplies the theme's sheet and frame numbers for
// building the button. optionsFrom uses no kit state: it reads the JSON field by field and leaves
// the option's default where a value is missing. newButton then hands those options, the current
// theme and the kit itself to WidgetButton::create. themeSheet and frameLookup both go through
// description, which holds one parsed file at a time, so the sheet and its frame numbers come from
// the same data. The constructor insists on a display because both lookups dereference it
// unchecked; the tweens may be null.
WidgetKit::WidgetKit(Context& context)
    : context_(context), display_(context.find<platform::Display>()), tweens_(context.find<platform::Tweens>()) {
    if (display_ == nullptr) throw Error("WidgetKit: the context has no display");
}

// The reason brings its own leading colon: ": bad width" becomes "ERROR: widget.newButton: bad
// width".
void WidgetKit::fail(const std::string& reason) { throw WidgetError("ERROR: " + std::string(kButtonEntry) + reason); }

// onDrag is not part of the conflict, so onEvent together with onDrag passes.
void WidgetKit::checkRequirements(const WidgetButtonOptions& options) const {
    // A button with onEvent and onPress or onRelease would call none of them.
    if (options.onEvent && (options.onPress || options.onRelease)) {
        fail(": onEvent cannot be combined with onPress or onRelease");
    }
}

std::shared_ptr<WidgetButton> WidgetKit::newButton(const WidgetButtonOptions& options) {
    return WidgetButton::create(*this, options, theme_);
}

// Holds one sheet, keyed by image and description path together. A theme with another pair
// replaces it here, while buttons holding the earlier shared pointer keep theirs alive. A theme
// lacking either path, or whose description is empty, gives null and leaves the held sheet as it
// was.
std::shared_ptr<platform::ImageSheet> WidgetKit::themeSheet(const WidgetButtonTheme& theme) {
    if (!theme.sheet || !theme.data) return nullptr;
    const std::string key = *theme.sheet + "|" + *theme.data;
    if (themeSheet_ && themeSheetKey_ == key) return themeSheet_;
    const platform::SheetInfo* info = description(*theme.data);
    if (info == nullptr) return nullptr;
    themeSheet_ = display_->newImageSheet(*theme.sheet, *info);
    themeSheetKey_ = key;
    return themeSheet_;
}

// Gives no number when the theme does not name the key, has no description path, or its
// description is empty.
std::optional<int> WidgetKit::frameLookup(const WidgetButtonTheme& theme, std::string_view key) const {
    auto named = theme.frames.find(key);
    if (named == theme.frames.end() || !theme.data) return std::nullopt;
    const platform::SheetInfo* info = description(*theme.data);
    return info ? info->indexOf(named->second) : std::nullopt;
}

// The pointer leads into the single held description, so it must not be kept across a call with
// another path, which overwrites it.
const platform::SheetInfo* WidgetKit::description(const std::string& path) const {
    // Read once per file: a button looks up twenty frames.
    if (descriptionPath_ != path) {
        description_ = platform::SheetInfo::load(display_->resources().resolve(path));
        // Set after the load, so a load that throws is tried again next time, while one that
        // leaves the description empty is remembered and not repeated for this path.
        descriptionPath_ = path;
    }
    return description_ ? &*description_ : nullptr;
}

// --- options by name ---------------------------------------------------------

namespace {

// A missing key or a value of another type leaves the target untouched, so a default set earlier
// survives.
template <class T>
void take(const nlohmann::json& options, const char* key, std::optional<T>& into) {
    auto found = options.find(key);
    if (found == options.end()) return;
    if constexpr (std::is_same_v<T, std::string>) {
        if (found->is_string()) into = found->get<std::string>();
    } else {
        if (found->is_number()) into = found->get<T>();
    }
}

template <class T>
void take(const nlohmann::json& options, const char* key, T& into) {
    std::optional<T> value;
    // Picks the overload above, since an optional argument matches it more closely; this one does
    // not call itself.
    take(options, key, value);
    if (value) into = *value;
}

// JSON booleans do not count as numbers, so the templates above would skip them. A 0 or 1 is
// ignored here.
void takeBool(const nlohmann::json& options, const char* key, bool& into) {
    auto found = options.find(key);
    if (found != options.end() && found->is_boolean()) into = found->get<bool>();
}

// Without a valid "default" colour the whole record is dropped, even if "over" is valid. A bad
// "over" alone just leaves the pressed look on the normal colour.
std::optional<WidgetColorRecord> colorRecord(const nlohmann::json& options, const char* key) {
    auto found = options.find(key);
    if (found == options.end() || !found->is_object()) return std::nullopt;
    auto normal = WidgetKit::colorFrom(found->value("default", nlohmann::json()));
    if (!normal) return std::nullopt;
    return WidgetColorRecord{*normal, WidgetKit::colorFrom(found->value("over", nlohmann::json()))};
}

std::optional<WidgetScale> scaleFrom(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    return WidgetScale{value.value("xScale", 1.0), value.value("yScale", 1.0)};
}

WidgetExtraPart extraPart(const std::shared_ptr<platform::DisplayObject>& group, const nlohmann::json& offsets) {
    // Reading a named value from JSON that is not an object throws, so anything else is swapped
    // for an empty object and both offsets become 0. The reference keeps the resulting temporary
    // alive until the return.
    const nlohmann::json& o = offsets.is_object() ? offsets : nlohmann::json::object();
    return WidgetExtraPart{group, o.value("xOffset", 0.0), o.value("yOffset", 0.0)};
}

}  // namespace

std::optional<platform::Color> WidgetKit::colorFrom(const nlohmann::json& value) {
    if (!value.is_array() || value.empty() || value.size() > 4) return std::nullopt;
    std::vector<float> c;
    for (const auto& channel : value) {
        if (!channel.is_number()) return std::nullopt;
        c.push_back(channel.get<float>());
    }
    // The size is 1 to 4 by now, so the last case means four channels. For example, [0.5, 0.2]
    // becomes grey 0.5 with alpha 0.2. Channel values are passed on without clamping.
    switch (c.size()) {
        case 1: return platform::Color{c[0], c[0], c[0], 1};
        case 2: return platform::Color{c[0], c[0], c[0], c[1]};
        case 3: return platform::Color{c[0], c[1], c[2], 1};
        default: return platform::Color{c[0], c[1], c[2], c[3]};
    }
}

WidgetButtonOptions WidgetKit::optionsFrom(const contract::WidgetButtonRequest& request) {
    const nlohmann::json& o = request.options.is_object() ? request.options : nlohmann::json::object();
    WidgetButtonOptions options;
    take(o, "x", options.x), take(o, "y", options.y), take(o, "left", options.left), take(o, "top", options.top);
    take(o, "width", options.width), take(o, "height", options.height);
    take(o, "id", options.id), take(o, "baseDir", options.baseDir), take(o, "label", options.label);
    // The string read above skips numbers, so a numeric label is written out as its JSON text: 2.5
    // becomes "2.5".
    if (auto number = o.find("label"); number != o.end() && number->is_number()) options.label = number->dump();
    options.labelColor = colorRecord(o, "labelColor");
    if (auto scale = o.find("labelScale"); scale != o.end() && scale->is_object()) {
        if (auto normal = scaleFrom(scale->value("default", nlohmann::json()))) {
            options.labelScale = WidgetScaleRecord{*normal, scaleFrom(scale->value("over", nlohmann::json()))};
        }
    }
    take(o, "font", options.font), take(o, "fontSize", options.fontSize);
    take(o, "labelWidth", options.labelWidth), take(o, "labelHeight", options.labelHeight);
    take(o, "labelAlign", options.labelAlign);
    take(o, "labelXOffset", options.labelXOffset), take(o, "labelYOffset", options.labelYOffset);
    takeBool(o, "emboss", options.emboss), takeBool(o, "isEnabled", options.isEnabled);
    takeBool(o, "textOnly", options.textOnly);
    take(o, "shape", options.shape), take(o, "cornerRadius", options.cornerRadius), take(o, "radius", options.radius);
    if (auto vertices = o.find("vertices"); vertices != o.end() && vertices->is_array()) {
        std::vector<double> flat;
        for (const auto& v : *vertices) {
            if (v.is_number()) flat.push_back(v.get<double>());
        }
        options.vertices = flat;
    }
    options.fillColor = colorRecord(o, "fillColor");
    options.strokeColor = colorRecord(o, "strokeColor");
    take(o, "strokeWidth", options.strokeWidth);
    take(o, "defaultFile", options.defaultFile), take(o, "overFile", options.overFile);
    // The two key arrays differ in length and so in type; copying them to vectors lets one loop
    // walk both. A frame written as 3.0 is not an integer in JSON and is skipped.
    for (auto keys : {std::vector<std::string_view>(kWidgetLookFrameKeys.begin(), kWidgetLookFrameKeys.end()),
                      std::vector<std::string_view>(kWidgetNineSliceFrameKeys.begin(), kWidgetNineSliceFrameKeys.end())}) {
        for (auto key : keys) {
            auto frame = o.find(std::string(key));
            if (frame != o.end() && frame->is_number_integer()) options.frames[std::string(key)] = frame->get<int>();
        }
    }
    options.sheet = request.sheet;
    // The display objects come from the request and the JSON adds only offsets and zIndex. A
    // pressed part without a default one is therefore ignored.
    if (request.extraDefault) {
        const nlohmann::json extra = o.value("extraContent", nlohmann::json::object());
        WidgetExtraContent content{extraPart(request.extraDefault, extra.value("default", nlohmann::json())),
                                   std::nullopt, std::nullopt};
        if (request.extraOver) content.over = extraPart(request.extraOver, extra.value("over", nlohmann::json()));
        // The contains test must come first: indexing a const JSON object by a missing key is
        // undefined.
        if (extra.is_object() && extra.contains("zIndex") && extra["zIndex"].is_number_integer()) {
            content.zIndex = extra["zIndex"].get<int>();
        }
        options.extraContent = content;
    }
    auto forward = [](const std::function<void(const platform::TouchEvent&)>& listener) -> WidgetButtonListener {
        // A wrapper around an empty listener would itself count as set, and checkRequirements
        // would then refuse every request converted here. Returning null keeps an absent listener
        // absent.
        if (!listener) return nullptr;
        // The request's listener receives the touch event alone; target, button and withinBounds
        // are dropped.
        return [listener](const WidgetButtonEvent& event) { listener(event.touch); };
    };
    options.onPress = forward(request.onPress), options.onRelease = forward(request.onRelease);
    options.onDrag = forward(request.onDrag), options.onEvent = forward(request.onEvent);
    return options;
}

}  // namespace vl
