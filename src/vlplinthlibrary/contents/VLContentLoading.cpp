// VLContentLoading: the loading splash (see the header).
#include "vlplinthlibrary/contents/VLContentLoading.h"

#include <algorithm>

#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/display/Display.h"
#include "platform/display/Sprite.h"
#include "vlplinthlibrary/contents/VLContentsConfig.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLImageSheet.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLTimer.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"

namespace vl {

using nlohmann::json;

namespace {

constexpr double kTouchMargin = 8;
constexpr double kStripBelowCentre = 100;

platform::Bounds screenOf(const Context& context) { return visibleScreen(context); }

}  // namespace

VLContentLoadingParams VLContentLoadingParams::fromJson(const json& record) {
    VLContentLoadingParams params;
    if (!record.is_object()) return params;
    // Three outcomes: a number sets the time in ms, false clears it, and anything else, such as
    // true, null or text, leaves the default of 5000.
    if (auto it = record.find("loadingTime"); it != record.end()) {
        if (it->is_number()) params.loadingTime = it->get<double>();
        else if (it->is_boolean() && !it->get<bool>()) params.loadingTime.reset();
    }
    params.disableBackground = record.value("disableBackground", false) == true;
    params.dontLoadExtraContent = record.value("dontLoadExtraContent", false) == true;
    if (auto it = record.find("loadingX"); it != record.end() && it->is_number()) params.loadingX = it->get<double>();
    if (auto it = record.find("loadingY"); it != record.end() && it->is_number()) params.loadingY = it->get<double>();
    return params;
}

json VLContentLoading::defaultStylesheet(Context& context) {
    const ConfigVL config = contentsConfigVL(context);
    // The picture needs a file path and the sheet description a module path, so only a copy of
    // `libPath` has its dots turned into slashes: "a.b." becomes "a/b/" for the picture and stays
    // "a.b." for `sheetInfo`.
    std::string folder = config.libPath;
    std::replace(folder.begin(), folder.end(), '.', '/');
    return {{"imageSheet", folder + "VLAssets/VLContentLoading/VLContentLoading-sheet.png"},
            {"sheetInfo", config.libPath + "VLAssets.VLContentLoading.VLContentLoading-sheet"}};
}

// `loadingStrip` requires the sheet by this path and does not call `defaultStylesheet` itself, so
// the module found there decides which pictures the strip uses.
std::string VLContentLoading::stylesheetPath(const Context& context) {
    return contentsConfigVL(context).libPath + "VLContents.VLContentLoading.VLContentLoadingStylesheet";
}

// Order matters: `deviceSplash` takes the first picture that exists and loads, so the best match
// comes first and the fallbacks follow. Width and height are those before rotation: a 320 by 480
// portrait picture turned by -90 covers a 480 by 320 landscape screen.
std::vector<VLContentLoading::SplashChoice> VLContentLoading::splashChoices(double screenWidth, double screenHeight,
                                                                            const std::string& rule,
                                                                            double contentScale) {
    const bool landscape = screenWidth > screenHeight;
    const double longer = landscape ? screenWidth : screenHeight;
    const double rotation = landscape ? -90 : 0;
    // `contentScale` is content units per pixel, the inverse of the display's scale: a scale of 2
    // gives 0.5 and picks the @2x pictures.
    const bool retina = contentScale <= 0.5;
    if (rule == "android") {
        std::vector<SplashChoice> choices;
        // A 570 by 320 screen tries the 568 picture first and then the 480 ones, while a 480 by
        // 320 screen tries only the latter.
        if (longer > 480) choices.push_back({{"Default-568h@2x.png"}, 320, 568, rotation});
        choices.push_back({{"Default.png", "Default@2x~iphone.png", "Default~iphone.png"}, 320, 480, rotation});
        return choices;
    }
    if (rule == "iphone") {
        if (longer == 568) {
            return {{{"Default-568h@2x.png"}, 320, 568, rotation}, {{"Default@2x~iphone.png"}, 320, 480, rotation}};
        }
        return {{{retina ? "Default@2x~iphone.png" : "Default~iphone.png"}, 320, 480, rotation}};
    }
    // The tablet pictures have a landscape version of their own, so no rotation is needed here.
    if (landscape) return {{{retina ? "Default-Landscape@2x~ipad.png" : "Default-Landscape~ipad.png"}, 480, 360, 0}};
    if (retina) return {{{"Default-Portrait@2x~ipad.png", "Default@2x~ipad.png", "Default@2x~iphone.png"}, 360, 480, 0}};
    return {{{"Default-Portrait~ipad.png", "Default~ipad.png", "Default~iphone.png"}, 360, 480, 0}};
}

// Building is a second step because `build` calls `shared_from_this`, which works only once a
// shared pointer owns the object.
std::shared_ptr<VLContentLoading> VLContentLoading::create(VLContentStack& stack, VLContentLoadingParams params) {
    auto content = std::make_shared<VLContentLoading>(stack.context());
    content->build(std::move(params));
    return content;
}

void VLContentLoading::insertChild(const std::shared_ptr<platform::DisplayObject>& child) {
    if (!child) return;
    if (child->parent() != this) insert(child);
    // A child that is itself a content also has its game object put under this one's, so the two
    // are tied together as features as well as on the display. This needs `features_`, so nothing
    // may be inserted before `build` has created it.
    if (auto* owner = dynamic_cast<VLContent*>(child.get()); owner != nullptr && owner->gameObject() != nullptr) {
        features_->insert(owner->gameObject()->shared_from_this());
    }
}

void VLContentLoading::build(VLContentLoadingParams params) {
    loadingTime_ = params.loadingTime;
    callback_ = std::move(params.callback);
    // The callbacks are stored in `features_`, which this object owns. A strong pointer in them
    // would form a cycle and the content would never be freed.
    std::weak_ptr<VLContentLoading> weak = std::static_pointer_cast<VLContentLoading>(shared_from_this());
    VLGameObject::Callbacks callbacks;
    callbacks.onStart = [weak](const json&) {
        auto self = weak.lock();
        if (!self) return;
        self->active_ = true;
        // A custom builder may return something other than a sprite; the cast then gives null and
        // nothing is played.
        if (auto* sprite = dynamic_cast<platform::Sprite*>(self->loading_.get())) sprite->play();
        if (!self->loadingTime_) return;
        // The timer belongs to `features_`, not to a global list.
        self->features_->timers().startTimer("loading", *self->loadingTime_, [weak](const TimerFiring&) {
            auto content = weak.lock();
            if (!content) return;
            // The content leaves first and the callback runs last, so the callback finds the
            // splash already finished and may show what comes next.
            auto callback = content->callback_;
            content->finish();
            if (callback) callback();
        });
    };
    callbacks.onStop = [weak](const json&) {
        if (auto self = weak.lock()) {
            self->deactivate();
            // `active_` has three states: empty before the start and after the stop, true while
            // running, and false between `finish` and the stop.
            self->active_.reset();
        }
    };
    features_ = VLGameObject::create(context_, std::move(callbacks));
    context_.get<VLTouchLocker>().lockGlobalTouch(*this, kTouchMargin);

    const platform::Bounds screen = screenOf(context_);
    const double centerX = (screen.xMin + screen.xMax) / 2, centerY = (screen.yMin + screen.yMax) / 2;
    // `disableBackground` wins over a custom builder. A builder that returns null just leaves the
    // splash without a background.
    if (!params.disableBackground) {
        background_ = params.customBackgroundBuilder ? params.customBackgroundBuilder() : deviceSplash();
        if (background_) {
            background_->setPosition(centerX, centerY);
            insertChild(background_);
        }
    }
    // The builders and the position are kept in members because they may be needed long after
    // `build` returns: with `dontLoadExtraContent` the owner calls one of the two load methods
    // later.
    extraBuilder_ = std::move(params.extraContentBuilder);
    // The raw `this` is held only by a member of this same object and dropped once used, so it
    // cannot outlive the content; a shared pointer here would keep the content alive through
    // itself.
    loadingBuilder_ = params.loadingBuilder ? std::move(params.loadingBuilder) : [this] { return loadingStrip(); };
    loadingX_ = params.loadingX.value_or(centerX);
    loadingY_ = params.loadingY.value_or(centerY + kStripBelowCentre);
    if (!params.dontLoadExtraContent) loadExtraContent();
}

void VLContentLoading::loadExtraContent() {
    if (extraLoaded_) return;
    extraLoaded_ = true;
    buildExtraContent();
    buildLoadingObject();
}

// The flag is set before the wait, so a second call to either load method during the pause returns
// at once and nothing is built twice.
TaskCoroutine VLContentLoading::loadExtraContentWithYield() {
    if (extraLoaded_) co_return;
    extraLoaded_ = true;
    auto keepAlive = shared_from_this();  // the content may be popped while the task waits
    buildExtraContent();
    co_await VLNonPreemptionManager::checkPreemption();
    buildLoadingObject();
}

void VLContentLoading::buildExtraContent() {
    if (extraBuilder_) insertChild(extraBuilder_());
    // A builder runs once; clearing it releases whatever its function had captured.
    extraBuilder_ = nullptr;
}

void VLContentLoading::buildLoadingObject() {
    loading_ = loadingBuilder_ ? loadingBuilder_() : nullptr;
    loadingBuilder_ = nullptr;
    if (loading_) {
        loading_->setPosition(loadingX_, loadingY_);
        insertChild(loading_);
    }
}

std::shared_ptr<platform::DisplayObject> VLContentLoading::deviceSplash() {
    auto* display = context_.find<platform::Display>();
    if (display == nullptr) return nullptr;
    const auto* device = context_.find<platform::DeviceInfo>();
    // With no device information the Android rule applies.
    const std::string name = device != nullptr ? device->platformName : "Android";
    const std::string model = device != nullptr ? device->model : "";
    // An iPad also reports "iPhone OS", so the model has to tell it apart. Every platform name not
    // matched here falls to the iPad pictures.
    const std::string rule = (name == "Android" || name == "WinPhone") ? "android"
                             : (name == "iPhone OS" && model.find("iPad") == std::string::npos) ? "iphone"
                                                                                                 : "ipad";
    const platform::Bounds screen = screenOf(context_);
    const double contentScale = 1.0 / display->scaling().scale();
    for (const SplashChoice& choice : splashChoices(screen.width(), screen.height(), rule, contentScale)) {
        for (const std::string& picture : choice.pictures) {
            // Missing pictures are expected, since an app need not ship each size. One that exists
            // but fails to load is skipped in the same way, and if none is left the splash has no
            // background.
            if (!context_.files().exists(picture, platform::Directory::Resource)) continue;
            auto image = display->newImageRect(nullptr, picture, choice.width, choice.height);
            if (!image) continue;
            image->removeSelf();
            image->setRotation(choice.rotation);
            return image;
        }
    }
    return nullptr;
}

// Each missing piece (display, style sheet, sheet description or image sheet) gives null, and the
// splash then shows without a strip.
std::shared_ptr<platform::DisplayObject> VLContentLoading::loadingStrip() {
    auto* display = context_.find<platform::Display>();
    if (display == nullptr) return nullptr;
    const Module stylesheetModule = context_.get<VLRequire>().require(stylesheetPath(context_));
    const json* stylesheet = stylesheetModule.json();
    if (stylesheet == nullptr || !stylesheet->is_object()) return nullptr;
    const std::string picture = stylesheet->value("imageSheet", std::string());
    auto info = loadSheetInfo(context_.files(), stylesheet->value("sheetInfo", std::string()));
    if (!info) return nullptr;
    auto sheet = display->newImageSheet(picture, info->getSheet());
    if (!sheet) return nullptr;
    std::vector<int> frames;
    // The last picture is listed twice to hold it longer: five frames in 700 ms make 140 ms each,
    // so "loading4" stays for 280 ms. Names the sheet lacks are left out, and the remaining frames
    // share the same 700 ms.
    for (const char* frame : {"loading1", "loading2", "loading3", "loading4", "loading4"}) {
        if (auto index = resolveFrameIndex(*info, FrameRef{std::string(frame)})) frames.push_back(*index);
    }
    platform::SpriteSequence loop;
    loop.name = "loop";
    loop.frames = frames;
    loop.time = kStripMs;
    loop.loopCount = 0;
    auto sprite = display->newSprite(nullptr, sheet, {loop});
    if (sprite) sprite->removeSelf();
    return sprite;
}

// Only true becomes false. A content that never started, or has already stopped, keeps its empty
// state.
void VLContentLoading::deactivate() {
    if (active_ == true) active_ = false;
}

void VLContentLoading::finish() {
    deactivate();
    popOrStopSelf();
}

VLContentModulePtr VLContentLoading::module() {
    static const VLContentModulePtr module = std::make_shared<const VLContentModule>(
        VLContentModule{[](VLContentStack& stack, const VLContentParams& params) -> std::shared_ptr<VLContent> {
            // The record is the first push argument, or an empty object, which yields the
            // defaults. The callback comes from the push itself because a record cannot hold a
            // function.
            const json record = params.args.is_array() && !params.args.empty() ? params.args[0] : json::object();
            VLContentLoadingParams loading = VLContentLoadingParams::fromJson(record);
            loading.callback = params.callback;
            return create(stack, std::move(loading));
        }});
    return module;
}

}  // namespace vl
