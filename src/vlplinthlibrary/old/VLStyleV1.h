// VLStyleV1: the earlier style module, loaded only as
// "vlplinthlibrary.old.VLStyle-v1". It finds styles in a style sheet as the
// current module does, but keeps a default sheet of its own, translates
// nothing and places objects by reference points. It offers the sheet
// set-up, texts, images and the level bar: a "LEVEL 01" label beside a
// masked fill that slides to a percentage, levels up and queues every
// request made while it moves.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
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
    void playSound(const std::string& descriptor);
    void stopSound(const std::string& descriptor);

    Context& context_;
    VLTransitionImproved& tweens_;
    VLTransitionControls controls_;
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

class VLStyleV1 {
public:
    explicit VLStyleV1(Context& context);

    // The module's load: the widget kit and neighbours through the loader.
    void load();

    void configureDefaultStyleSheet(const nlohmann::json& pathOrTable) { style_.configureDefaultStyleSheet(pathOrTable); }
    std::optional<nlohmann::json> defaultStyleSheet() { return style_.defaultStyleSheet(); }

    // A text placed by its reference point (the centre unless given); never translated.
    std::shared_ptr<platform::DisplayObject> newText(StyledTextParams params);
    // An image from an image description; nothing when it names no image.
    std::shared_ptr<platform::DisplayObject> newImage(const nlohmann::json& imageParams);
    std::shared_ptr<VLLevelBarV1> newLevelBar(LevelBarParams params);

private:
    std::shared_ptr<platform::DisplayObject> requiredImage(const nlohmann::json& description, const std::string& what);

    Context& context_;
    VLStyle style_;  // this module's own lookups and default sheet
    double loadCenterX_ = 0, loadCenterY_ = 0;  // screen centre when the module loaded
};

}  // namespace vl
