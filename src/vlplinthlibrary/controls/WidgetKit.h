// WidgetKit: the widget kit's entry (module "widgetLibrary.widget", the
// global `widget` the screens use) as far as the push-button widget needs
// it: the button theme and the flat-theme switch, the check of a button's
// options, the frame lookup in the theme's sheet, and `newButton`, which
// hands the options and the theme to the push-button widget. Errors of a
// button build read "ERROR: widget.newButton: <reason>".
//
// A context service: `context.get<WidgetKit>()`; it needs the context's
// platform display (and, for label fades, its tweens).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "vlplinthlibrary/controls/WidgetButton.h"

namespace platform {
class Display;
class Tweens;
}  // namespace platform

namespace vl {

class Context;
namespace contract {
struct WidgetButtonRequest;
}

class WidgetKit {
public:
    static constexpr std::string_view kButtonEntry = "widget.newButton";

    explicit WidgetKit(Context& context);

    // A push-button widget built from the options and the current button theme.
    std::shared_ptr<WidgetButton> newButton(const WidgetButtonOptions& options);
    // The options of a request by name (fields of other types than asked are ignored).
    static WidgetButtonOptions optionsFrom(const contract::WidgetButtonRequest& request);
    // A colour of one to four numbers (grey; grey, alpha; red, green, blue; and alpha).
    static std::optional<platform::Color> colorFrom(const nlohmann::json& value);

    void setButtonTheme(WidgetButtonTheme theme) { theme_ = std::move(theme); }
    const WidgetButtonTheme& buttonTheme() const { return theme_; }
    void setFlatTheme(bool flat) { flatTheme_ = flat; }
    bool isFlatTheme() const { return flatTheme_; }

    // Refuses options no button can honour (throws WidgetError).
    void checkRequirements(const WidgetButtonOptions& options) const;
    // The frame number the theme names under `key`, in the theme's sheet.
    std::optional<int> frameLookup(const WidgetButtonTheme& theme, std::string_view key) const;
    // The theme's own sheet (its image and description), made once; null when it has none.
    std::shared_ptr<platform::ImageSheet> themeSheet(const WidgetButtonTheme& theme);

    [[noreturn]] static void fail(const std::string& reason);

    platform::Display& display() const { return *display_; }
    platform::Tweens* tweens() const { return tweens_; }
    Context& context() const { return context_; }

private:
    const platform::SheetInfo* description(const std::string& path) const;

    Context& context_;
    platform::Display* display_;
    platform::Tweens* tweens_;
    WidgetButtonTheme theme_;
    bool flatTheme_ = false;
    mutable std::optional<std::string> descriptionPath_;
    mutable std::optional<platform::SheetInfo> description_;
    std::string themeSheetKey_;
    std::shared_ptr<platform::ImageSheet> themeSheet_;
};

}  // namespace vl
