// StandInScreens: the stand-in boosts overlay and missions scene.
#include "pondvault/screens/StandInScreens.h"

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/scene/SceneManager.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/RunServices.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLStage.h"
#include "vlplinthlibrary/core/VLTimerControls.h"

namespace pv {

namespace {

// A dimmed panel over the whole screen with a title and text buttons.
class StandIn : public platform::Scene {
public:
    explicit StandIn(vl::Context& context) : context_(context), timers_(context) {}

protected:
    vl::ScreenGeometry screen() const { return vl::currentScreenGeometry(context_); }

    void panel(const std::string& title) {
        auto shade = platform::Rect::create(screen().screenWidth, screen().screenHeight);
        shade->setFillColor({0.02, 0.08, 0.12, 0.75});
        shade->setPosition(screen().centerX, screen().centerY);
        // Answers every touch as handled, so that it does not go on to whatever lies beneath the
        // panel.
        shade->addTouchListener([](const platform::TouchEvent&) { return true; });
        view()->insert(shade);
        title_ = text(title, 24, 0, -40);
    }

    // dx and dy are offsets from the screen's centre: the title's 0, -40 puts it 40 units above
    // the middle.
    std::shared_ptr<platform::Text> text(const std::string& label, double size, double dx, double dy) {
        platform::TextParams params;
        params.text = label;
        params.fontSize = size;
        return runDisplay(context_).newText(view().get(), params, screen().centerX + dx, screen().centerY + dy);
    }

    // The rectangle alone listens; the label is only drawn over it. The action runs when a touch
    // ends, but every phase is answered as handled, so a press on the button does not also count
    // for the shade behind it.
    void button(const std::string& label, double dx, std::function<void()> onRelease) {
        auto back = platform::Rect::create(130, 36);
        back->setFillColor({0.15, 0.55, 0.35, 1});
        back->setPosition(screen().centerX + dx, screen().centerY + StandInLayout::kButtonY);
        view()->insert(back);
        // Made after the rectangle and in the same view, so the label is drawn on top of it.
        text(label, 18, dx, StandInLayout::kButtonY);
        back->addTouchListener([onRelease = std::move(onRelease)](const platform::TouchEvent& event) {
            if (event.phase == platform::TouchPhase::Ended) onRelease();
            return true;
        });
    }

    void hide(double time = 500) {
        if (manager() != nullptr) manager()->hideOverlay("crossFade", time);
    }

    void playAgain() {
        if (manager() != nullptr) manager()->gotoScene(std::string(gameScreenVeskFile), {"crossFade", 250, nullptr});
    }

    vl::Context& context_;
    vl::VLTimerControls timers_;
    std::shared_ptr<platform::Text> title_;
};

class BoostsStandIn : public StandIn {
public:
    using StandIn::StandIn;
    void create(const platform::SceneEvent&) override {
        panel("Boosts");
        // The action captures the scene by raw pointer, so the button must not outlive the scene
        // whose view it was put in.
        button("Play", 0, [this] { hide(200); });
    }
};

class MissionsStandIn : public StandIn {
public:
    using StandIn::StandIn;
    void create(const platform::SceneEvent&) override {
        panel("Missions");
        button("Play", 0, [this] { playAgain(); });
    }
};

// Registers a factory, not a screen: a new Screen is made at each call of the factory. The check
// comes first, so a scene already registered under the name is kept.
template <class Screen>
void addIfMissing(vl::Context& context, platform::SceneManager& scenes, std::string_view name) {
    if (scenes.hasScene(std::string(name))) return;
    // The context is captured by reference and must outlive the scene manager's use of this
    // factory.
    scenes.registerScene(std::string(name), [&context] { return std::make_shared<Screen>(context); });
}

}  // namespace

void registerStandInScreens(vl::Context& context, platform::SceneManager& scenes) {
    addIfMissing<BoostsStandIn>(context, scenes, buffsScreenVeskFile);
    addIfMissing<MissionsStandIn>(context, scenes, achievementsScreenVeskFile);
}

}  // namespace pv
