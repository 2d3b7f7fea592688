// ScreenStyling: styled elements, sounds and scene changes of the screens.
#include "pondvault/screens/ScreenStyling.h"

#include <algorithm>

#include "platform/scene/SceneManager.h"
#include "pondvault/run/RunSounds.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/objects/VLStage.h"
#include "vlplinthlibrary/presentation/VLAudio.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace pv::screens {

namespace {

template <class T>
std::shared_ptr<T> placed(platform::Group& parent, std::shared_ptr<T> object, double x, double y) {
    if (!object) return nullptr;
    object->setPosition(x, y);
    parent.insert(object);
    return object;
}

}  // namespace

vl::VLStyle& style(vl::Context& context) { return context.get<vl::VLStyle>(); }

std::string inResources(std::string_view assetPath) {
    for (std::string_view prefix : {std::string_view("assets/"), std::string_view("assets.")}) {
        if (assetPath.substr(0, prefix.size()) == prefix) return std::string(assetPath.substr(prefix.size()));
    }
    return std::string(assetPath);
}

nlohmann::json imageInResources(nlohmann::json image) {
    if (!image.is_object()) return image;
    for (const char* field : {"imageSheet", "sheetInfo", "name"}) {
        if (image.contains(field) && image[field].is_string()) image[field] = inResources(image[field].get<std::string>());
    }
    return image;
}

vl::ScreenGeometry geometry(vl::Context& context) { return vl::currentScreenGeometry(context); }

std::shared_ptr<platform::DisplayObject> addBackground(vl::Context& context, platform::Group& parent, int styleId) {
    nlohmann::json params{{"style", styleId}};
    const vl::ScreenGeometry screen = geometry(context);
    auto background = placed(parent, style(context).newBackground(params), screen.centerX, screen.centerY);
    // Styles are drawn for the 480 by 320 screen: wider screens stretch them to cover.
    if (background && background->contentWidth() > 0 && background->contentHeight() > 0) {
        const double cover = std::max(screen.screenWidth / background->contentWidth(),
                                      screen.screenHeight / background->contentHeight());
        if (cover > 1) background->setScale(cover, cover);
    }
    return background;
}

std::shared_ptr<platform::DisplayObject> addText(vl::Context& context, platform::Group& parent, int styleId,
                                                 const std::string& label, double x, double y) {
    vl::StyledTextParams params;
    params.style = vl::StyleRef(styleId);
    params.label = label;
    return placed(parent, style(context).newText(params), x, y);
}

std::shared_ptr<platform::Group> addButton(vl::Context& context, platform::Group& parent, const nlohmann::json& params,
                                           std::function<void()> onRelease) {
    nlohmann::json record = params;
    vl::ButtonHandlers handlers;
    handlers.onRelease = [onRelease = std::move(onRelease)](const platform::TouchEvent&) { onRelease(); };
    auto button = style(context).newButton(record, handlers);
    if (button) parent.insert(button);
    return button;
}

std::shared_ptr<vl::VLLabelled> addHolder(vl::Context& context, platform::Group& parent, int styleId,
                                          const nlohmann::json& label, double x, double y) {
    nlohmann::json params{{"style", styleId}, {"label", label}};
    return placed(parent, style(context).newHolder(params), x, y);
}

void loadMenuSounds(vl::Context& context) {
    auto* audio = context.find<vl::VLAudio>();
    if (audio == nullptr) return;
    if (auto group = audio->group("kGeneralSoundGroup")) audio->loadSoundGroup(group);
}

void playSound(vl::Context& context, std::string_view descriptor, double pitch) {
    RunSounds::playWith(context, descriptor, 1, pitch);
}

void goTo(platform::Scene& from, std::string_view scene, const std::string& effect, double time) {
    if (from.manager() == nullptr) return;
    platform::SceneOptions options;
    options.effect = effect;
    options.time = time;
    from.manager()->gotoScene(std::string(scene), options);
}

}  // namespace pv::screens
