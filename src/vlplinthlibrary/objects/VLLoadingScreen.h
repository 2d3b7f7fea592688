// VLLoadingScreen: a scene change behind a loading screen. The launch image
// stays on screen with a loading bar that fills in a fixed time while the
// target scene is loaded; when the bar is full the scene manager goes to the
// target (the launch image stays until the target starts to show, which in
// a window waits for its images). In a window the loading screen itself
// shows once its launch image is decoded (on the display's workers) and made
// a texture, so no frame decodes it. The loading screen can also be shown on
// its own (it then stays until hideLoadingScreen). One loading screen at a
// time: showing another takes the present one down first.
//
// A context service; it uses the context's platform display, tweens and
// scene manager, and the device description for the platform flags (no
// description: a desktop, where the scene changes at once).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/tween/Tweens.h"

namespace platform {
struct DeviceInfo;
}

namespace vl {

class Context;

struct VLLoadingScreenParams {
    std::optional<double> barX, barY;  // centre of the bar; default centerX and centerY + 100
    double loadTime = 5000;            // ms for the bar to fill
    std::string textFont;              // default: the platform's default font
    nlohmann::json sceneParams;        // handed to the scene manager (null: none)
};

// One launch image to try: a file in the resource directory at a size in
// content units, turned by `rotation` degrees.
struct VLLaunchImage {
    std::string name;
    double width = 0, height = 0;
    double rotation = 0;
    friend bool operator==(const VLLaunchImage&, const VLLaunchImage&) = default;
};

// The launch images for the screen, in the order they are tried.
// `contentUnitsPerPixel` 0.5 or less is a fine screen.
std::vector<VLLaunchImage> launchImagesFor(const platform::DeviceInfo& device, double screenWidth,
                                           double screenHeight, double contentUnitsPerPixel);

class VLLoadingScreen {
public:
    explicit VLLoadingScreen(Context& context) : context_(context) {}
    ~VLLoadingScreen();

    void gotoSceneWithLoading(const std::string& sceneName, const VLLoadingScreenParams& params = {});
    void showLoadingScreen(const VLLoadingScreenParams& params = {});
    void hideLoadingScreen();

    bool isUp() const { return group_ != nullptr; }
    const std::optional<std::string>& pendingScene() const { return pendingScene_; }
    // The loading group and the bar's fill (null while down), for callers that look.
    const std::shared_ptr<platform::Group>& loadingGroup() const { return group_; }
    const std::shared_ptr<platform::RoundedRect>& barFill() const { return fill_; }

    static inline const std::vector<std::string> kLoadingTexts{"Loading..."};

private:
    void buildSplash(platform::Group& group);
    void buildBar(platform::Group& group, double bx, double by, const VLLoadingScreenParams& params);
    void completionStep();
    void showWhenImagesReady();
    void cancelImagePreparation();

    Context& context_;
    std::shared_ptr<platform::Group> group_;
    std::weak_ptr<platform::Group> leaving_;  // after the completion step, until the scene shows
    std::shared_ptr<platform::RoundedRect> fill_;
    std::optional<std::string> pendingScene_;
    nlohmann::json pendingParams_;
    platform::TweenHandle widthTween_, xTween_, fadeTween_;
    std::uint64_t preparation_ = 0;  // the display's preparation of the launch image
};

}  // namespace vl
