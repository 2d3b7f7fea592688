// SceneManager: named scenes made from registered scene classes. A scene's
// view is a group in the display's scene layer. Going to a scene creates it
// (and its view) when needed and sends, in this order: create (new view
// only) to the next scene, willHide to the current one, willShow to the
// next, then after the effect's time didHide to the current one, didShow to
// the next, and destroy to the previous one when scenes are purged on every
// change. Overlays are scenes shown above the current one, modal (touches
// below are swallowed) or not; the scene beneath receives overlayBegan after
// the overlay's didShow and overlayEnded after it is hidden (overlays are
// destroyed when hidden). Touches are ignored while a transition runs.
//
// In a window (Display::preparesImages) the transition begins by getting the
// incoming scene's images ready: every bitmap the display's resources hand
// out while the scene is created and while it receives willShow is decoded
// and given its texture over the next frames, its view hidden meanwhile (the
// outgoing scene stays on screen), and only then does the effect start; so
// the frames that show the scene decode nothing. The images are those handed
// out then and those its view holds when the change starts (sheets kept
// elsewhere, such as the style's, included). Headless, and where nothing is
// left to prepare, the effect starts at once as before.
//
// A change or overlay asked for inside the tweens' step (a tween's
// completion: the end of the loading bar, an overlay's hide effect with a
// change queued behind it) starts at the next frame instead, as a change
// asked for during a transition waits for it: the scene is never built
// inside another frame's tween step, its building has a frame of its own,
// and the events keep their order.
//
// Effects: "" or "none", "fade", "crossFade", "slideLeft", "slideRight",
// "slideUp", "slideDown", "fromLeft", "fromRight", "fromTop", "fromBottom".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/display/Group.h"

namespace platform {

class Display;
class Tweens;
class SceneManager;

struct SceneEvent {
    const std::string& sceneName;
    const nlohmann::json& params;     // parameters of the change or overlay (null when none)
    const std::string& overlayName;   // overlayBegan / overlayEnded: the overlay's name
};

class Scene {
public:
    virtual ~Scene() = default;
    virtual void create(const SceneEvent&) {}
    virtual void willShow(const SceneEvent&) {}
    virtual void didShow(const SceneEvent&) {}
    virtual void willHide(const SceneEvent&) {}
    virtual void didHide(const SceneEvent&) {}
    virtual void destroy(const SceneEvent&) {}
    virtual void overlayBegan(const SceneEvent&) {}
    virtual void overlayEnded(const SceneEvent&) {}

    // The scene's view; exists from create until destroy.
    const std::shared_ptr<Group>& view() const { return view_; }
    const std::string& sceneName() const { return name_; }
    // The manager that made the scene; null once the scene was destroyed, so
    // a callback still held by a scene never reaches a manager that is gone.
    SceneManager* manager() const { return manager_; }

private:
    friend class SceneManager;
    std::shared_ptr<Group> view_;
    std::vector<std::shared_ptr<const Bitmap>> images_;  // handed out while built, until shown
    std::string name_;
    SceneManager* manager_ = nullptr;
};

using SceneFactory = std::function<std::shared_ptr<Scene>()>;

struct SceneOptions {
    std::string effect;                     // see the list above
    double time = -1;                       // ms; negative: the manager's default time
    const nlohmann::json* params = nullptr; // copied by the call
};

struct OverlayOptions {
    std::string effect;
    double time = -1;
    const nlohmann::json* params = nullptr;
    bool isModal = false;
    double offsetX = 0, offsetY = 0;  // where the overlay's view is placed
};

class SceneManager {
public:
    SceneManager(Display& display, Tweens& tweens);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void registerScene(const std::string& name, SceneFactory factory);
    bool hasScene(const std::string& name) const { return factories_.count(name) != 0; }
    // Forgets a scene class: later changes to it fail as for a name never
    // registered (a loaded scene of it stays until removed).
    void unregisterScene(const std::string& name) { factories_.erase(name); }

    // False (with a warning) for a name without a registered class.
    // `onShowing` runs once: when the new scene starts to show (its images
    // ready, its effect beginning), or at once when the change fails or is
    // given up (its images' preparation cancelled). A cover over the change
    // (a loading screen) goes then, and never outlives the change.
    bool gotoScene(const std::string& name, const SceneOptions& options = {}, std::function<void()> onShowing = {});
    // Makes the scene (and, unless `withoutView`, its view and create event) without showing it.
    bool loadScene(const std::string& name, bool withoutView = false, const nlohmann::json* params = nullptr);
    bool showOverlay(const std::string& name, const OverlayOptions& options = {});
    void hideOverlay(const std::string& effect = "", double time = -1);
    // Destroys a loaded scene that is not on screen.
    void removeScene(const std::string& name);
    void removeAll();

    void setPurgeOnSceneChange(bool purge) { purgeOnSceneChange_ = purge; }
    bool purgeOnSceneChange() const { return purgeOnSceneChange_; }
    double defaultTime = 500;

    const std::string& currentSceneName() const;
    const std::string& overlayName() const;
    std::shared_ptr<Scene> scene(const std::string& name) const;
    bool isTransitioning() const { return transitioning_; }
    // Whether the incoming scene's images are still being got ready.
    bool isPreparingImages() const { return preparation_ != 0; }

private:
    std::shared_ptr<Scene> instance(const std::string& name);
    void ensureView(Scene& scene, const nlohmann::json& params);
    void destroyScene(const std::string& name);
    void runEffect(const std::string& effect, double time, Group* incoming, Group* outgoing, std::function<void()> done);
    void finishTransition();
    void hideOverlayNow(const std::string& effect, double time, std::function<void()> then);
    void willShowRecorded(Scene& scene, const SceneEvent& event);
    void showWhenImagesReady(Scene& scene, std::function<void()> show);
    void cancelImagePreparation();
    bool insideTweenStep() const;
    void queueChange(std::function<void()> change);
    void startQueuedNextFrame();

    Display& display_;
    Tweens& tweens_;
    std::map<std::string, SceneFactory> factories_;
    std::map<std::string, std::shared_ptr<Scene>> scenes_;
    std::string current_, overlay_;
    std::shared_ptr<Group> overlayHolder_;
    bool purgeOnSceneChange_ = false;
    bool transitioning_ = false;
    bool tearingDown_ = false;  // in the destructor: scene changes asked for now are ignored
    std::vector<std::function<void()>> queued_;
    std::uint64_t nextFrameTimer_ = 0;  // starts the changes asked for inside the tween step
    std::string tweenTag_;
    std::uint64_t preparation_ = 0;  // the display's preparation of the incoming images
    std::function<void()> onShowing_;  // of the change whose images are being prepared
};

}  // namespace platform
