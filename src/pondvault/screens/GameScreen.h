// GameScreen: what every screen of the game shares. A screen is a scene of
// the platform's scene manager built from the game's style sheet; this base
// gives it the style factories (an element that cannot be built is
// reported and left out, so bad art never stops a screen), sounds,
// analytics, scene changes and overlays, the shared back-key chain, the
// touch lock of a closing overlay, notification listeners that go when the
// screen exits, and library services reached through the module loader. A
// service or scene that does not exist yet answers a short "not available"
// alert instead of acting.
#pragma once

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneManager.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"
#include "vlplinthlibrary/objects/VLStage.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace pv {

// A path of the game's asset globals ("assets/ScreenBuffs/", "assets.ScreenBuffs.")
// relative to the resource folder, which is the assets folder itself.
std::string inResources(std::string_view assetPath);
// An image record with its sheet, sheet description or file named that way.
nlohmann::json imageInResources(nlohmann::json image);

// Builds the screens' elements from the game's style sheet into a parent
// group. An element that cannot be built (a missing style or frame) is
// reported as a warning and left out, so bad art never stops a screen.
class ScreenElements {
public:
    ScreenElements(vl::Context& context, std::string owner) : context_(context), owner_(std::move(owner)) {}

    // How a background meets the visible screen: built to its size, or built
    // at the style's own size and scaled up to cover it.
    enum class Fit { fullScreen, cover };
    std::shared_ptr<platform::DisplayObject> background(int styleId, platform::Group& parent, Fit fit = Fit::fullScreen);
    std::shared_ptr<platform::DisplayObject> text(int styleId, const nlohmann::json& label, double x, double y,
                                                  platform::Group& parent, double anchorX = 0.5, double anchorY = 0.5,
                                                  std::optional<double> width = std::nullopt);
    // `params` are newButton's ({id, label, style, x, y}); the action runs on release.
    std::shared_ptr<platform::Group> button(nlohmann::json params, std::function<void()> onRelease,
                                            platform::Group& parent);
    // Image parameters of a data record; a path that names the resource
    // folder itself ("assets/...", "assets....") is taken from inside it.
    std::shared_ptr<platform::DisplayObject> image(const nlohmann::json& imageParams, double x, double y,
                                                   platform::Group& parent);
    std::shared_ptr<vl::VLLabelled> holder(int styleId, const nlohmann::json& label, double x, double y,
                                           platform::Group& parent);
    std::shared_ptr<vl::VLBox> box(int styleId, double width, double height, double x, double y,
                                   platform::Group& parent);
    // `params` are newStateButton's; `handlers` go with the states by position.
    std::shared_ptr<platform::Group> stateButton(nlohmann::json params, const std::vector<vl::ButtonHandlers>& handlers,
                                                 platform::Group& parent);
    // A section of the game's style sheet (null when absent).
    nlohmann::json styleSection(const std::string& section) const;
    vl::VLStyle& style() const { return context_.get<vl::VLStyle>(); }

    // Runs a style factory; what it cannot build is reported and answers null.
    template <class Make>
    auto contained(const char* what, Make make) -> decltype(make()) {
        try {
            return make();
        } catch (const std::exception& error) {
            reportUnbuilt(what, error);
            return nullptr;
        }
    }

private:
    void reportUnbuilt(const char* what, const std::exception& error) const;

    vl::Context& context_;
    std::string owner_;
};

class GameScreen : public platform::Scene {
public:
    explicit GameScreen(vl::Context& context, std::string name)
        : context_(context), elements_(context, std::move(name)) {}
    ~GameScreen() override;

    // A factory for the scene manager that lets the screen keep itself alive
    // while one of its own actions makes the manager destroy it.
    template <class Screen>
    static platform::SceneFactory factory(vl::Context& context) {
        return [&context] {
            auto screen = std::make_shared<Screen>(context);
            screen->self_ = screen;
            return screen;
        };
    }

    // The title and message of the alert a missing service or screen shows.
    static constexpr const char* kNotAvailableTitle = "Not available";
    static constexpr const char* kNotAvailableMessage = "This is not available yet.";

protected:
    // Holds the screen and its view until an action that may leave the screen is over.
    struct KeepAlive {
        std::shared_ptr<GameScreen> screen;
        std::shared_ptr<platform::Group> view;
    };
    KeepAlive keepAlive() { return {self_.lock(), view()}; }

    vl::Context& context() const { return context_; }
    vl::ScreenGeometry screen() const { return vl::currentScreenGeometry(context_); }
    vl::VLStyle& style() const { return context_.get<vl::VLStyle>(); }
    platform::Group& parentOr(platform::Group* parent) const { return parent ? *parent : *view(); }

    // --- elements (each inserted into `parent`, the view when null) ---
    ScreenElements& elements() { return elements_; }
    std::shared_ptr<platform::DisplayObject> addBackground(int styleId, platform::Group* parent = nullptr,
                                                           ScreenElements::Fit fit = ScreenElements::Fit::fullScreen) {
        return elements_.background(styleId, parentOr(parent), fit);
    }
    std::shared_ptr<platform::DisplayObject> addText(int styleId, const nlohmann::json& label, double x, double y,
                                                     platform::Group* parent = nullptr, double anchorX = 0.5,
                                                     double anchorY = 0.5) {
        return elements_.text(styleId, label, x, y, parentOr(parent), anchorX, anchorY);
    }
    std::shared_ptr<platform::Group> addButton(nlohmann::json params, std::function<void()> onRelease,
                                               platform::Group* parent = nullptr) {
        return elements_.button(std::move(params), std::move(onRelease), parentOr(parent));
    }
    std::shared_ptr<platform::DisplayObject> addImage(const nlohmann::json& imageParams, double x, double y,
                                                      platform::Group* parent = nullptr) {
        return elements_.image(imageParams, x, y, parentOr(parent));
    }
    std::shared_ptr<vl::VLLabelled> addHolder(int styleId, const nlohmann::json& label, double x, double y,
                                              platform::Group* parent = nullptr) {
        return elements_.holder(styleId, label, x, y, parentOr(parent));
    }
    std::shared_ptr<vl::VLBox> addBox(int styleId, double width, double height, double x, double y,
                                      platform::Group* parent = nullptr) {
        return elements_.box(styleId, width, height, x, y, parentOr(parent));
    }
    nlohmann::json styleSection(const std::string& section) const { return elements_.styleSection(section); }

    // --- sound and analytics ---
    // At `pitch` (1: the sound's own); a background sound already playing
    // is not started again.
    void playSound(std::string_view name, double pitch = 1);
    void stopSound(std::string_view name);
    void stopSoundGroup(std::string_view name);
    static void loadSoundGroups(vl::Context& context, std::initializer_list<std::string_view> groups);
    // The menu sounds (kGeneralSoundGroup), where the sound player has them.
    void loadMenuSounds() { loadSoundGroups(context_, {"kGeneralSoundGroup"}); }
    void logEvent(const std::string& name);

    // --- scenes ---
    // Goes to a registered scene; a scene that does not exist yet shows the
    // "not available" alert and answers false.
    bool goTo(std::string_view scene, double time, const nlohmann::json* params = nullptr,
              const std::string& effect = "crossFade");
    bool sceneExists(std::string_view scene) const;
    // Shows a registered overlay over this screen; a missing one shows the
    // "not available" alert and answers false.
    bool showOverlay(std::string_view overlay, double time, const nlohmann::json& params, bool modal,
                     const std::string& effect = "crossFade");
    // Locks the overlay's own touches (margin 4) and hides it with a cross-fade of 500 ms.
    void closeOverlay();
    void showNotAvailable();
    // False, after the "not available" alert where the scene is missing, when
    // the scene cannot be gone to or shown.
    bool canReach(std::string_view scene);
    // The leaderboard button of home and the results: the platform's
    // leaderboards screen (nothing where no game network exists).
    void openLeaderboards();

    // A library service through the module loader ("vlplinthlibrary." + name),
    // null when the module is missing or does not offer T.
    template <class T>
    std::shared_ptr<T> libraryService(const std::string& name) const {
        const auto* root = context_.find<vl::VLConfigRoot>();
        const std::string libPath = root ? root->configVL.libPath : "vlplinthlibrary.";
        return context_.get<vl::VLRequire>().require<T>(libPath + name);
    }

    // --- the back key ---
    // The action becomes the only listener of the shared chain.
    void makeOnlyBackKeyListener(std::function<void()> action);
    void clearBackKeyChain();

    // --- notifications, deregistered by stopListening and on destruction ---
    void listen(std::string_view name, std::function<void(const nlohmann::json&)> handler);
    void stopListening();

private:
    vl::Context& context_;
    ScreenElements elements_;
    std::weak_ptr<GameScreen> self_;
    vl::BackKeyListener backKey_;
    std::vector<vl::NotificationToken> tokens_;
};

// The four numbers of a run handed to the pause overlay and the results
// screen; each missing one counts as 0.
struct RunResults {
    long score = 0, highScore = 0, coins = 0, tokens = 0;
    static RunResults from(const nlohmann::json& params);
};

}  // namespace pv
