// WidgetKit: the button entry of the widget kit, its theme and frame lookup.
#include "vlplinthlibrary/controls/WidgetKit.h"

#include "platform/display/Display.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

WidgetKit::WidgetKit(Context& context)
    : context_(context), display_(context.find<platform::Display>()), tweens_(context.find<platform::Tweens>()) {
    if (display_ == nullptr) throw Error("WidgetKit: the context has no display");
}

void WidgetKit::fail(const std::string& reason) { throw WidgetError("ERROR: " + std::string(kButtonEntry) + reason); }

void WidgetKit::checkRequirements(const WidgetButtonOptions& options) const {
    // A button with onEvent and onPress or onRelease would call none of them.
    if (options.onEvent && (options.onPress || options.onRelease)) {
        fail(": onEvent cannot be combined with onPress or onRelease");
    }
}

std::shared_ptr<WidgetButton> WidgetKit::newButton(const WidgetButtonOptions& options) {
    return WidgetButton::create(*this, options, theme_);
}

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

std::optional<int> WidgetKit::frameLookup(const WidgetButtonTheme& theme, std::string_view key) const {
    auto named = theme.frames.find(key);
    if (named == theme.frames.end() || !theme.data) return std::nullopt;
    const platform::SheetInfo* info = description(*theme.data);
    return info ? info->indexOf(named->second) : std::nullopt;
}

const platform::SheetInfo* WidgetKit::description(const std::string& path) const {
    // Read once per file: a button looks up twenty frames.
    if (descriptionPath_ != path) {
        description_ = platform::SheetInfo::load(display_->resources().resolve(path));
        descriptionPath_ = path;
    }
    return description_ ? &*description_ : nullptr;
}

}  // namespace vl
