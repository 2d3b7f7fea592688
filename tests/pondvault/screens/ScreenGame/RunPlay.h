// RunPlay: a whole run's world on a virtual clock for the game scene's
// tests: a fresh data folder, the display over the built assets, tweens, a
// physics world, the screen geometry of a 960 x 640 window, and an autopilot
// that plays the run by touching the anchors ahead, recording its touches.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tweens.h"
#include "pondvault/TouchReplay.h"
#include "pondvault/config/Constants.h"
#include "pondvault/config/GameConfiguration.h"
#include "pondvault/config/GameConstants.h"
#include "pondvault/config/VLStyleConfig.h"
#include "pondvault/run/Character.h"
#include "pondvault/run/ObstacleAttach.h"
#include "pondvault/run/ObstacleStage.h"
#include "pondvault/screens/ScreenGame/Game.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "PvBuildPaths.h"

namespace runplay {

struct World {
    explicit World(std::uint64_t seed)
        : random(seed),
          files(platform::Files::layoutFor(data.path(), PV_GENERATED_ASSETS_DIR)),
          context(vl::ContextPlatform{&runtime, &files, nullptr, &random}) {
        context.set(std::make_shared<vl::VLConfigRoot>());
        display = &context.set(std::make_shared<platform::Display>(runtime, PV_GENERATED_ASSETS_DIR));
        display->resize(960, 640);
        tweens = &context.set(std::make_shared<platform::Tweens>(runtime));
        platform::PhysicsWorldParams params;
        params.gravityY = pv::GameConstants::kGravity;
        params.stepMode = platform::PhysicsStepMode::Fixed;
        physics = &context.set(std::make_shared<platform::PhysicsWorld>(runtime, params));
        auto& screen = context.get<vl::VLScreenDimensions>();
        screen.setWindowPixels(960, 640);
        screen.install();
        // The game's style sheet, which the run's display draws with.
        context.get<vl::VLModuleRegistry>().addDefaults([](vl::VLModuleRegistry& registry) {
            vl::registerLibraryModules(registry);
            pv::registerStyleConfig(registry);
        });
        context.get<vl::VLRequire>().require(std::string(pv::kStyleConfigModule));
    }

    // Every info record of kGameNotification, in order.
    std::vector<nlohmann::json>& listenToRun() {
        auto& center = context.get<vl::VLNotification>();
        runEvents = vl::ScopedNotification(
            context.findShared<vl::VLNotification>(),
            center.registerListener(
                pv::kGameNotification, [this](vl::VLNotification&, const nlohmann::json& info) { posts.push_back(info); }));
        return posts;
    }
    bool posted(const std::string& phase) const {
        for (const auto& info : posts) {
            if (info.value("phase", "") == phase) return true;
        }
        return false;
    }
    std::optional<nlohmann::json> last(const std::string& phase) const {
        for (auto it = posts.rbegin(); it != posts.rend(); ++it) {
            if (it->value("phase", "") == phase) return *it;
        }
        return std::nullopt;
    }

    testsupport::TempDir data;
    platform::Runtime runtime;
    platform::Random random;
    platform::Files files;
    vl::Context context;
    platform::Display* display = nullptr;
    platform::Tweens* tweens = nullptr;
    platform::PhysicsWorld* physics = nullptr;
    std::vector<nlohmann::json> posts;
    vl::ScopedNotification runEvents;
};

// A run controller on the display, listening and started.
inline std::shared_ptr<pv::Game> startRun(World& world) {
    auto game = pv::Game::create(world.context, pv::GameConfiguration::create([](std::string_view) { return 1; }));
    world.display->defaultLayer()->insert(game->group());
    game->addEventListeners();
    game->init();
    return game;
}

// Plays like a careful player: shoots out of the start plant, then, when the
// frog falls without a tongue, touches the nearest anchor ahead of it on
// screen, and lets go after a swing. Every touch is recorded.
class Autopilot {
public:
    Autopilot(World& world, pv::Game& game) : world_(world), game_(game) {}

    void touch(double x, double y) {
        world_.display->touch().dispatch(1, platform::TouchPhase::Began, x, y);
        world_.display->touch().dispatch(1, platform::TouchPhase::Ended, x, y);
        script.push_back({frame_, platform::TouchPhase::Began, x, y});
        script.push_back({frame_, platform::TouchPhase::Ended, x, y});
    }

    // One frame of play, then the frame itself.
    void step() {
        using enum pv::CharacterState;
        const pv::CharacterState state = game_.character().state();
        const auto torso = world_.physics->position(game_.character().torso().body);
        const auto torsoOnScreen = game_.cameraGroup()->localToContent(torso.x, torso.y);
        if (state == kCharacterStateInsideCannon && frame_ >= 60 && frame_ - lastTouch_ > 60) {
            press(240, 160);
        } else if (state == kCharacterStateActive && frame_ - lastTouch_ > 35) {
            press(240, 160);
        } else if ((state == kCharacterStateIdle || state == kCharacterStateInvulnerable) &&
                   frame_ - lastTouch_ > 8) {
            if (auto anchor = anchorAhead(torsoOnScreen)) press(anchor->x, anchor->y);
        }
        world_.runtime.advanceFrames(1);
        ++frame_;
    }

    std::vector<pv::ScriptedTouch> script;

private:
    void press(double x, double y) {
        touch(x, y);
        lastTouch_ = frame_;
    }

    std::optional<platform::Point> anchorAhead(platform::Point frog) const {
        std::optional<platform::Point> best;
        for (std::size_t i = 0; i < 4; ++i) {
            for (const auto& item : game_.stage(i).items()) {
                if (!item || !item->object) continue;
                for (const auto& piece : pv::ObstacleStage::patternOf(*item).pieces()) {
                    auto* anchor = dynamic_cast<pv::ObstacleAttach*>(piece.get());
                    if (anchor == nullptr || !piece->display()->isVisible()) continue;
                    const platform::Point at = piece->display()->localToContent(0, 0);
                    // Never the corner of the pause button, so the script plays the same under the display.
                    const bool underPause = at.x > 400 && at.y < 75;
                    const bool ahead = at.x > frog.x + 40 && at.x < frog.x + 300 && at.y > 10 && at.y < 300 &&
                                       at.y < frog.y + 40 && !underPause;
                    if (ahead && (!best || at.x < best->x)) best = at;
                }
            }
        }
        return best;
    }

    World& world_;
    pv::Game& game_;
    long frame_ = 0, lastTouch_ = -1000;
};

// Replays a script from frame 0 against a run, frame by frame.
inline void replay(World& world, const std::vector<pv::ScriptedTouch>& script, long frames) {
    std::size_t next = 0;
    for (long frame = 0; frame < frames; ++frame) {
        for (; next < script.size() && script[next].frame == frame; ++next) {
            world.display->touch().dispatch(1, script[next].phase, script[next].x, script[next].y);
        }
        world.runtime.advanceFrames(1);
    }
}

}  // namespace runplay
