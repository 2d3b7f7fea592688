// VLStyleV1: the earlier style module, loaded only as
// "vlplinthlibrary.old.VLStyle-v1". It finds styles in a style sheet as the
// current module does, but keeps a default sheet of its own, translates
// nothing and places objects by reference points. Defaults that name the
// screen keep the geometry of the moment the module loaded. It offers the
// sheet set-up, texts, images, tiles, backgrounds, parallaxes, state images
// and page markers, borders, boxes, headers and holders, widget buttons,
// scroll views and table views, and the level bar: a "LEVEL 01" label beside
// a masked fill that slides to a percentage, levels up and queues every
// request made while it moves. Parameter records are completed in place.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "platform/display/Sprite.h"
#include "vlplinthlibrary/controls/VLScrollList.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/objects/VLParallax.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace vl {

class Context;

// One move of the level bar's fill.
struct LevelBarMove {
    double percent = 0;
    std::function<void()> callback;
    std::optional<std::string> sound;  // a sound descriptor's name, played while the fill moves
    double soundVolume = 1;
};

struct LevelUp {
    int level = 1;
    std::function<void()> callback;
    std::optional<std::string> sound;     // played once the bar is full
    double soundVolume = 1;
    std::optional<std::string> barSound;  // played while the bar fills
    double barSoundVolume = 1;
};

class VLLevelBarV1 : public platform::Group {
public:
    static constexpr const char* kFillTransition = "kFillTransition";
    static constexpr double kMsPerPoint = 12;

    VLLevelBarV1(Context& context, VLTransitionImproved& tweens, std::string levelStringFormat);

    // The level through the format: one integer conversion ("%02d"), "%%" a percent sign.
    std::string levelString(int level) const;
    void setLevelString(int level);
    void setPercentComplete(LevelBarMove move);
    void setPercentComplete(double percent, std::function<void()> callback = {}) {
        setPercentComplete(LevelBarMove{percent, std::move(callback), {}, 1});
    }
    void levelUp(LevelUp request);
    void levelUp(int level, std::function<void()> callback = {}) {
        LevelUp request;
        request.level = level;
        request.callback = std::move(callback);
        levelUp(std::move(request));
    }

    void addCallbackToActionBuffer(std::function<void()> action) { actionBuffer_.push_back(std::move(action)); }
    std::function<void()> getCallbackFromActionBuffer();
    void stopAllSounds();
    // Cancels the move without completing it: the bar stays busy.
    void stop();
    void pause();
    void resume();

    bool isBusy() const { return busy_; }
    std::optional<double> currentPercent() const { return currentPercent_; }
    const std::vector<std::string>& sounds() const { return sounds_; }
    const std::shared_ptr<platform::DisplayObject>& levelTextLabel() const { return label_; }
    const std::shared_ptr<platform::DisplayObject>& fill() const { return fill_; }
    double minX = 0, maxX = 0;  // the fill's x at 0 and at 100 per cent

private:
    friend class VLStyleV1;
    std::weak_ptr<VLLevelBarV1> weakSelf();
    void playSound(const std::string& descriptor, double volume);
    void pauseOrResumeSounds(bool pause);
    void stopSound(const std::string& descriptor);

    Context& context_;
    VLTransitionImproved& tweens_;
    VLTransitionControls controls_;
    VLTimerControls timers_;
    std::string levelStringFormat_;
    std::shared_ptr<platform::DisplayObject> label_, fill_;
    std::optional<double> currentPercent_;
    bool busy_ = false;
    std::deque<std::function<void()>> actionBuffer_;
    std::vector<std::string> sounds_;
};

struct LevelBarParams {
    StyleRef style = StyleRef(1);
    SheetRef styleSheet;
    std::string levelStringFormat = "LEVEL %02d";
    int initialLevel = 1;
    double initialPercent = 0;
    std::optional<double> x, y;  // the screen centre when absent
    double xOffset = 5, yOffset = -3;
    double minX = 0, maxX = 0;
};

// A tiled image of sprites, played, paused and switched together.
class VLTiledSpriteV1 : public VLTiledImage {
public:
    void play();
    void pause();
    void setSequence(const std::string& name);
};

struct TiledSpriteParamsV1 {
    std::string sequenceName;
    std::vector<platform::SpriteSequence> sequenceData;
    std::shared_ptr<platform::ImageSheet> imageSheet;
    double tileOffsetX = 0, tileOffsetY = 0, width = 0, height = 0;
};

// A sprite with one single-frame sequence per state.
class VLStateImageV1 {
public:
    void setImageState(const nlohmann::json& state);
    const std::shared_ptr<platform::Sprite>& sprite() const { return sprite_; }
    const nlohmann::json& imageState() const { return imageState_; }

private:
    friend class VLStyleV1;
    std::shared_ptr<platform::Sprite> sprite_;
    std::vector<std::pair<nlohmann::json, std::string>> sequenceOfState_;
    nlohmann::json imageState_;
};

struct StateImageParamsV1 {
    std::string imageSheet;  // the sheet image's path
    std::string sheetInfo;   // its description's module path
    nlohmann::json states;   // [[state, frame name], ...] or {state name: frame name}
    std::optional<nlohmann::json> initialState;
};

// A button style turned into the options of this version's button record
// (frames by defaultIndex and overIndex, label offsets xOffset and yOffset).
struct ButtonParamsV1 {
    nlohmann::json options = nlohmann::json::object();
    std::shared_ptr<platform::ImageSheet> sheet;
};

struct ButtonHandlersV1 {
    std::function<void(const platform::TouchEvent&)> onPress, onRelease, onReleaseOutside, onDrag, onEvent;
};

class VLStyleV1 {
public:
    explicit VLStyleV1(Context& context);

    // The module's load: the widget kit and neighbours through the loader.
    void load();

    void configureDefaultStyleSheet(const nlohmann::json& pathOrTable) { style_.configureDefaultStyleSheet(pathOrTable); }
    std::optional<nlohmann::json> defaultStyleSheet() { return style_.defaultStyleSheet(); }

    nlohmann::json getCellStyle(const StyleRef& style, const SheetRef& sheet = {}) { return style_.getCellStyle(style, sheet); }

    // --- texts: placed by their reference point (the centre unless given), never translated ---
    std::shared_ptr<platform::DisplayObject> newText(StyledTextParams params);
    std::shared_ptr<platform::DisplayObject> newMultilineText(StyledTextParams params);
    std::shared_ptr<platform::DisplayObject> newAlignedText(StyledTextParams params);
    std::shared_ptr<VLCountingText> newUpdatableText(StyledCountingTextParams params);

    // --- images, tiles, backgrounds and markers ---
    std::optional<std::pair<double, double>> getImageSize(const nlohmann::json& imageParams);
    // An image from an image description; nothing when it names no image.
    std::shared_ptr<platform::DisplayObject> newImage(const nlohmann::json& imageParams);
    std::shared_ptr<platform::DisplayObject> newImage(const ImageBuilder& builder) { return builder ? builder() : nullptr; }
    std::shared_ptr<platform::DisplayObject> newBackgroundImage(const nlohmann::json& imageParams);
    std::shared_ptr<VLTiledImage> newTiledImage(nlohmann::json& params) { return style_.newTiledImage(params); }
    std::shared_ptr<VLTiledSpriteV1> newTiledSprite(const TiledSpriteParamsV1& params);
    std::shared_ptr<platform::DisplayObject> newGradient(nlohmann::json& params);
    // A tiled image, an image, a rectangle, or nothing when the style names none.
    std::shared_ptr<platform::DisplayObject> newBackground(nlohmann::json& params);
    std::unique_ptr<VLParallax> newParallax(nlohmann::json& params);
    std::shared_ptr<VLStateImageV1> newStateImage(const StateImageParamsV1& params);
    std::shared_ptr<VLPageMarker> newPageMarker(nlohmann::json& params);

    // --- borders, boxes, headers and holders: groups whose origin is the element's centre ---
    std::shared_ptr<platform::Group> newBorder(nlohmann::json& params);
    // A box whose style names no background or colour has none.
    std::shared_ptr<VLBox> newBox(nlohmann::json& params);
    std::shared_ptr<VLLabelled> newHeader(nlohmann::json& params);
    std::shared_ptr<VLLabelled> newHolder(nlohmann::json& params);

    // --- controls ---
    // A new record on every call.
    ButtonParamsV1 getButtonParamsForStyle(const StyleRef& style, const SheetRef& sheet = {});
    // A widget button; nothing without the widget kit.
    std::shared_ptr<platform::Group> newButton(nlohmann::json& params, const ButtonHandlersV1& handlers = {});
    // `handlers` go with `params.states` by position; a state's onReleaseOutside is not used.
    std::shared_ptr<platform::Group> newStateButton(nlohmann::json& params,
                                                    const std::vector<ButtonHandlersV1>& handlers = {});
    // A scroll view of the widget kit; nothing while the kit offers none.
    std::shared_ptr<platform::DisplayObject> newScrollView(nlohmann::json& params);
    // A scroll list along the style's orientation; nothing for any other orientation.
    std::shared_ptr<VLScrollList> newTableView(nlohmann::json& params, VLScrollListItemCallback itemCallback);

    std::shared_ptr<VLLevelBarV1> newLevelBar(LevelBarParams params);

private:
    std::shared_ptr<platform::DisplayObject> requiredImage(const nlohmann::json& description, const std::string& what);
    // Screen defaults as they were when the module loaded.
    void completeWithScreen(nlohmann::json& params, std::initializer_list<const char*> keys);
    nlohmann::json styleRecord(const nlohmann::json& params, const std::string& section, const std::string& context);

    Context& context_;
    VLStyle style_;  // this module's own lookups and default sheet
    ScreenGeometry loadScreen_;  // the screen when the module loaded
};

}  // namespace vl
