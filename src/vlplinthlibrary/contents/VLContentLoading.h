// VLContentLoading: the splash shown while something loads: the device's
// launch picture filling the screen, a looping loading strip 100 units below
// the centre and, optionally, the caller's extra content. It swallows every
// touch while it shows and takes no back key. After `loadingTime` ms from
// its start it pops itself and then calls back; with no loading time it
// stays until its owner pops it. Popped earlier, it calls nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLNonPreemptionManager.h"
#include "vlplinthlibrary/objects/VLContentStack.h"

namespace vl {

using DisplayBuilder = std::function<std::shared_ptr<platform::DisplayObject>()>;

struct VLContentLoadingParams {
    std::optional<double> loadingTime = 5000;  // nothing: never finishes by itself
    std::function<void()> callback;
    bool disableBackground = false;
    DisplayBuilder customBackgroundBuilder;  // default: the device splash
    DisplayBuilder extraContentBuilder;
    DisplayBuilder loadingBuilder;           // default: the loading strip
    std::optional<double> loadingX, loadingY;  // default: centre, centre + 100
    bool dontLoadExtraContent = false;

    // From a push's record; `loadingTime` false means never.
    static VLContentLoadingParams fromJson(const nlohmann::json& record);
};

class VLContentLoading : public VLContent {
public:
    static constexpr double kStripMs = 700;

    static std::shared_ptr<VLContentLoading> create(VLContentStack& stack, VLContentLoadingParams params);
    explicit VLContentLoading(Context& context) : context_(context) {}

    VLGameObject* gameObject() override { return features_.get(); }
    static VLContentModulePtr module();
    // The style sheet module "VLContentLoadingStylesheet": the loading
    // sheet's picture (`imageSheet`) and description module (`sheetInfo`).
    static nlohmann::json defaultStylesheet(Context& context);
    static std::string stylesheetPath(const Context& context);
    // The launch pictures tried, in order, for a screen (content units) and
    // platform: "android", "iphone" or "ipad"; with the rotation to apply.
    struct SplashChoice {
        std::vector<std::string> pictures;
        double width = 320, height = 480, rotation = 0;
    };
    static std::vector<SplashChoice> splashChoices(double screenWidth, double screenHeight, const std::string& rule,
                                                   double contentScale);

    // Builds the extra content and the loading object; runs once.
    void loadExtraContent();
    // The same inside a cooperative task, which gives up one step between
    // the extra content and the loading object.
    TaskCoroutine loadExtraContentWithYield();
    void finish();
    void deactivate();
    std::optional<bool> active() const { return active_; }
    const std::shared_ptr<platform::DisplayObject>& loadingObject() const { return loading_; }
    const std::shared_ptr<platform::DisplayObject>& background() const { return background_; }

private:
    void build(VLContentLoadingParams params);
    void insertChild(const std::shared_ptr<platform::DisplayObject>& child);
    void buildExtraContent();
    void buildLoadingObject();
    std::shared_ptr<platform::DisplayObject> deviceSplash();
    std::shared_ptr<platform::DisplayObject> loadingStrip();

    Context& context_;
    std::shared_ptr<VLGameObject> features_;
    std::optional<double> loadingTime_;
    std::function<void()> callback_;
    DisplayBuilder extraBuilder_, loadingBuilder_;
    double loadingX_ = 0, loadingY_ = 0;
    bool extraLoaded_ = false;
    std::optional<bool> active_;
    std::shared_ptr<platform::DisplayObject> background_, loading_;
};

}  // namespace vl
