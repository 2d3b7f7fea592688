// VLPresentationContracts: what the controls call on the style module and on
// the bitmap texts. The controls sit below the presentation and never name
// it: the presentation's registration hands them these modules
// (controls/VLControlsStyle.h), which offer the interfaces as facets of
// their values, e.g.
//     return Module::of(style).with<contract::StyleFactories>(style);
// Without them, the caller's call does nothing visible. (The sound player's
// contract, handed over likewise, is in VLStartupContracts.h.)
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
class DisplayObject;
class Group;
struct TouchEvent;
}

namespace vl::contract {

// VLStyle: `newImage` (image parameters: `name` with `imageSheet` and
// `sheetInfo` paths, or a file with `width` and `height`) and `newText`
// ({style {font, size, color}, label, width, align}).
struct StyleFactories {
    virtual ~StyleFactories() = default;
    virtual std::shared_ptr<platform::DisplayObject> newImage(const nlohmann::json& params) = 0;
    virtual std::shared_ptr<platform::DisplayObject> newText(const nlohmann::json& params) = 0;
};

// VLStyle: `newStateButton` of style buttons. One request per state: its
// button params in the style's vocabulary ({state, style, label, ...}) and
// its release handler, given the release's touch (may be empty). Answers the
// state button.
struct StyleStateRequest {
    nlohmann::json params;
    std::function<void(const platform::TouchEvent&)> onRelease;
};
// A release action that needs no touch, as a request's release handler.
inline std::function<void(const platform::TouchEvent&)> releaseAction(std::function<void()> action) {
    if (!action) return {};
    return [action = std::move(action)](const platform::TouchEvent&) { action(); };
}
struct StyleStateButtons {
    virtual ~StyleStateButtons() = default;
    virtual std::shared_ptr<platform::Group> newStateButton(const std::vector<StyleStateRequest>& states,
                                                            const nlohmann::json& initialState) = 0;
};

// VLStyle: `newUpdatableText`, a text that counts to a value in steps
// ({style, value, stringFormat, x, y, anchorX, anchorY}); times in ms.
struct CountingLabel {
    virtual ~CountingLabel() = default;
    virtual std::shared_ptr<platform::DisplayObject> displayObject() = 0;
    virtual void countTo(double value, double timeMs, double tickMs) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
};
struct CountingTexts {
    virtual ~CountingTexts() = default;
    virtual std::shared_ptr<CountingLabel> newUpdatableText(const nlohmann::json& params) = 0;
};

// VLBitmapText: a text in a bitmap font (a font of the resource directory's
// ".fnt" files) at (x, y); null when the font cannot be loaded.
struct BitmapTexts {
    virtual ~BitmapTexts() = default;
    virtual std::shared_ptr<platform::DisplayObject> newBitmapText(const std::string& font, double x, double y,
                                                                   const std::string& text) = 0;
    // Changes the text of a label that newBitmapText made.
    virtual void setBitmapText(platform::DisplayObject& label, const std::string& text) = 0;
};

}  // namespace vl::contract
