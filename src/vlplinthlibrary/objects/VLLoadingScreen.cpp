// VLLoadingScreen: launch image, timed bar and the scene change behind them.
#include "vlplinthlibrary/objects/VLLoadingScreen.h"

#include <filesystem>

#include "platform/Device.h"
#include "platform/display/Display.h"
#include "platform/scene/SceneManager.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"

namespace vl {

namespace {

constexpr platform::Color kBarGrey{0.86f, 0.86f, 0.86f, 1};
constexpr platform::Color kTextGrey{0.29f, 0.29f, 0.29f, 1};

// Checks only the platform flags, so an iOS or Android tablet passes as well.
bool isPhone(const platform::DeviceInfo& device) { return device.isIos || device.isAndroid || device.isWinPhone; }

// For services the loading screen can't work without: a missing one becomes an Error naming it.
// The clean-up paths use context.find directly instead, so they can run after a service has gone.
template <class T>
T& require(Context& context, const char* what) {
    T* service = context.find<T>();
    if (service == nullptr) throw Error(std::string("ERROR : VLLoadingScreen : no platform ") + what);
    return *service;
}

}  // namespace

// Lists candidates in order of preference, for buildSplash to take the first usable one. A square
// screen counts as portrait. A device that is neither Android-like nor an iPhone gets the iPad
// lists.
std::vector<VLLaunchImage> launchImagesFor(const platform::DeviceInfo& device, double screenWidth,
                                           double screenHeight, double contentUnitsPerPixel) {
    // At most half a content unit per pixel, that is two or more pixels per unit, selects the @2x
    // files on iOS.
    const bool fine = contentUnitsPerPixel <= 0.5;
    const bool androidLike = device.isAndroid || device.isWinPhone;
    const bool iPhone = device.isIos && !device.isTablet;
    if (screenWidth > screenHeight) {  // landscape
        // Phones reuse their portrait images in landscape: 320 by 480 turned by a quarter covers
        // 480 by 320. The iPad entries have landscape files of their own and need no turn.
        constexpr double kTurn = -90;
        if (androidLike) {
            if (screenWidth > 480) return {{"Default-568h@2x.png", 320, 568, kTurn}, {"Default.png", 320, 480, kTurn}};
            return {{"Default.png", 320, 480, kTurn}};
        }
        if (iPhone) {
            if (screenWidth == 568) return {{"Default-568h@2x.png", 320, 568, kTurn}};
            if (fine) return {{"Default@2x~iphone.png", 320, 480, kTurn}};
            return {{"Default~iphone.png", 320, 480, kTurn}};
        }
        if (fine) return {{"Default-Landscape@2x~ipad.png", 480, 360, 0}};
        return {{"Default-Landscape~ipad.png", 480, 360, 0}};
    }
    if (androidLike) {
        if (screenHeight > 480) {
            return {{"Default-568h@2x.png", 320, 568, 0}, {"Default.png", 320, 480, 0}, {"Default~iphone.png", 320, 480, 0}};
        }
        return {{"Default.png", 320, 480, 0}, {"Default~iphone.png", 320, 480, 0}};
    }
    if (iPhone) {
        // Only a height of exactly 568 selects the tall image; the shorter one follows as a
        // fallback.
        if (screenHeight == 568) return {{"Default-568h@2x.png", 320, 568, 0}, {"Default@2x~iphone.png", 320, 480, 0}};
        if (fine) return {{"Default@2x~iphone.png", 320, 480, 0}};
        return {{"Default~iphone.png", 320, 480, 0}};
    }
    if (fine) {
        return {{"Default-Portrait@2x~ipad.png", 360, 480, 0}, {"Default@2x~ipad.png", 360, 480, 0},
                {"Default@2x~iphone.png", 360, 480, 0}};
    }
    return {{"Default-Portrait~ipad.png", 360, 480, 0}, {"Default~ipad.png", 360, 480, 0},
            {"Default~iphone.png", 360, 480, 0}};
}

VLLoadingScreen::~VLLoadingScreen() {
    // Tweens still running would call back into a gone service.
    if (auto* tweens = context_.find<platform::Tweens>()) {
        for (const auto& tween : {widthTween_, xTween_, fadeTween_}) tweens->cancel(tween);
    }
    // The preparation callback captures this, so it must not outlive the object.
    cancelImagePreparation();
    if (group_) group_->removeSelf();
    // After completionStep the group is tracked by leaving_ instead of group_. If the scene change
    // has already disposed of it, lock() yields nothing.
    if (auto group = leaving_.lock()) group->removeSelf();
}

void VLLoadingScreen::gotoSceneWithLoading(const std::string& sceneName, const VLLoadingScreenParams& params) {
    auto& scenes = require<platform::SceneManager>(context_, "scene manager");
    const auto* device = context_.find<platform::DeviceInfo>();
    // Without device information, or on other platforms, the scene changes directly and no loading
    // screen appears.
    if (device == nullptr || !isPhone(*device)) {
        platform::SceneOptions options;
        options.params = params.sceneParams.is_null() ? nullptr : &params.sceneParams;
        scenes.gotoScene(sceneName, options);
        return;
    }
    // Has to come before the pending scene is stored, because it hides any earlier loading screen
    // and that clears the pending scene and its parameters.
    showLoadingScreen(params);
    pendingScene_ = sceneName;
    pendingParams_ = params.sceneParams;
    // Passes a pointer to the member rather than to the caller's params, so the data stays in
    // place after this function returns.
    scenes.loadScene(sceneName, true, pendingParams_.is_null() ? nullptr : &pendingParams_);
}

void VLLoadingScreen::showLoadingScreen(const VLLoadingScreenParams& params) {
    hideLoadingScreen();
    auto& display = require<platform::Display>(context_, "display");
    group_ = display.newGroup(display.topLayer().get());
    group_->name = "loadingScreen";
    // The splash goes in before the bar so that the bar is drawn on top of it.
    buildSplash(*group_);
    const platform::Bounds screen = visibleScreen(context_);
    const double centerX = (screen.xMin + screen.xMax) / 2, centerY = (screen.yMin + screen.yMax) / 2;
    // By default the bar sits 100 units below the centre: on a visible area of 320 by 480 starting
    // at 0, at (160, 340).
    buildBar(*group_, params.barX.value_or(centerX), params.barY.value_or(centerY + 100), params);
    showWhenImagesReady();
}

// Hidden until its images are ready: at once headless, where nothing is
// decoded ahead.
void VLLoadingScreen::showWhenImagesReady() {
    auto& display = require<platform::Display>(context_, "display");
    platform::BitmapList images;
    if (display.preparesImages()) group_->collectBitmaps(images);
    // Hidden before the preparation starts, because the callback may run at once; hiding
    // afterwards would undo its setVisible(true).
    group_->setVisible(false);
    // A weak reference, so a waiting callback does not keep a group alive that has been hidden in
    // the meantime.
    std::weak_ptr<platform::Group> shown = group_;
    preparation_ = display.prepareImages(std::move(images), [this, shown] {
        preparation_ = 0;
        if (auto group = shown.lock()) group->setVisible(true);
    });
}

void VLLoadingScreen::cancelImagePreparation() {
    // Zero means that no preparation is running; the callback sets it back to zero too.
    if (preparation_ == 0) return;
    if (auto* display = context_.find<platform::Display>()) display->cancelImagePreparation(preparation_);
    preparation_ = 0;
}

// Adds the first candidate whose file exists and which loads as an image. If none does, the
// loading screen shows the bar alone.
void VLLoadingScreen::buildSplash(platform::Group& group) {
    auto& display = require<platform::Display>(context_, "display");
    const platform::Bounds screen = visibleScreen(context_);
    const auto* device = context_.find<platform::DeviceInfo>();
    const platform::DeviceInfo none;
    // The inverse of the display scale: a scale of 2 gives 0.5 units per pixel, which still counts
    // as fine in launchImagesFor.
    const double unitsPerPixel = 1 / display.scaling().scale();
    for (const VLLaunchImage& candidate :
         launchImagesFor(device ? *device : none, screen.width(), screen.height(), unitsPerPixel)) {
        if (!std::filesystem::exists(display.resources().resolve(candidate.name))) continue;
        auto image = display.newImageRect(&group, candidate.name, candidate.width, candidate.height);
        if (!image) continue;
        image->setPosition((screen.xMin + screen.xMax) / 2, (screen.yMin + screen.yMax) / 2);
        image->setRotation(candidate.rotation);
        return;
    }
}

void VLLoadingScreen::buildBar(platform::Group& group, double bx, double by, const VLLoadingScreenParams& params) {
    auto& display = require<platform::Display>(context_, "display");
    auto& tweens = require<platform::Tweens>(context_, "tweens");
    auto bar = display.newGroup(&group);
    bar->name = "loadingBar";
    // The grey frame is 4 units wider and 5 taller than the trough drawn over it, which leaves a
    // thin rim.
    display.newRoundedRect(bar.get(), bx, by, 204, 20, 8)->setFillColor(kBarGrey);
    display.newRoundedRect(bar.get(), bx, by, 200, 15, 8);
    // Starts as a short stub near the left end. The two tweens below bring it to width 200 at bx,
    // the size and place of the trough.
    fill_ = display.newRoundedRect(bar.get(), bx - 98, by, 10, 15, 8);
    fill_->setFillColor(kBarGrey);
    platform::TextParams text;
    text.text = kLoadingTexts.front();  // the list holds one text
    text.fontSize = 11;
    text.font = params.textFont;
    text.color = kTextGrey;
    display.newText(bar.get(), text, bx, by);

    bar->setAlpha(0);
    platform::TweenParams fade;
    fade.values = {{"alpha", 1}};
    fade.time = 250;
    fadeTween_ = tweens.to(bar, fade);

    platform::TweenParams width;
    width.values = {{"width", 200}};
    width.time = params.loadTime;
    // Only the width tween reports completion, so the scene change is triggered once although two
    // tweens end together.
    width.onComplete = [this] { completionStep(); };
    widthTween_ = tweens.to(fill_, width);
    platform::TweenParams slide;
    slide.values = {{"x", bx}};
    // Must equal the width tween's time, or the bar would grow and slide out of step.
    slide.time = params.loadTime;
    xTween_ = tweens.to(fill_, slide);
}

void VLLoadingScreen::completionStep() {
    // A loading screen shown without a scene to go to ends here: the bar stays full until
    // hideLoadingScreen is called.
    if (!pendingScene_) return;
    auto& scenes = require<platform::SceneManager>(context_, "scene manager");
    // Scene and parameters are copied and the members cleared before the change starts, so a
    // request made during it is not mistaken for this one. options.params points to the local
    // copy, which the clearing does not touch.
    const std::string scene = *pendingScene_;
    const nlohmann::json params = pendingParams_;
    pendingScene_.reset();
    pendingParams_ = nullptr;
    platform::SceneOptions options;
    options.params = params.is_null() ? nullptr : &params;
    // The loading group goes with the scene change: in a window the launch
    // image covers the incoming scene while its images are decoded, and goes
    // when it starts to show or when the change fails or is given up.
    leaving_ = group_;
    scenes.gotoScene(scene, options, [leaving = leaving_] {
        if (auto group = leaving.lock()) group->removeSelf();
    });
    // With group_ empty, hideLoadingScreen returns at once and leaves the departing group to the
    // callback above.
    group_.reset();
    fill_.reset();
    widthTween_.reset(), xTween_.reset(), fadeTween_.reset();
}

void VLLoadingScreen::hideLoadingScreen() {
    if (!group_) return;
    cancelImagePreparation();
    if (auto* tweens = context_.find<platform::Tweens>()) {
        // Cancelling the width tween keeps completionStep from running for a screen that has been
        // taken down.
        tweens->cancel(widthTween_);
        tweens->cancel(xTween_);
    }
    group_->removeSelf();
    group_.reset();
    fill_.reset();
    widthTween_.reset(), xTween_.reset(), fadeTween_.reset();
    // Dropping the pending scene means that hiding the screen also gives up the scene change it
    // was waiting to make.
    pendingScene_.reset();
    pendingParams_ = nullptr;
}

}  // namespace vl
