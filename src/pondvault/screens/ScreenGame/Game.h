// Game: the run controller. Building it assembles the whole world of one run
// inside one display group (background, camera group with the start plant,
// the lake, the eight streamed stages, the frog, the magnet and bubble
// effects, the touch detector, the water sensor and the best-distance
// marker); init() starts the run. The camera follows the frog's torso every
// frame; a 100 ms chronometer tick measures distance and score, advances the
// waves, streams the stages and updates the radars. Touches throw, withdraw,
// shoot and pop; physics contacts collect, credit, launch, bounce, start
// power-ups and kill the frog. Work caused by a contact is deferred by 0 ms
// timers, since bodies must not change inside a contact callback.
//
// The run reports through the notification kGameNotification (score changed,
// reward changed, reached high score, frog's death, game over; each info
// record carries its phase, target = targetId() and the phase's fields, read
// back by RunEvent), mission events to the missions manager, and credits paid
// at once into the ledger.
// World units: content units of the camera group, x to the right, y down.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "platform/physics/PhysicsTypes.h"
#include "pondvault/config/GameConfiguration.h"
#include "pondvault/run/GameWaves.h"
#include "pondvault/run/PatternPiece.h"
#include "pondvault/screens/ScreenGame/RunEvent.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/objects/VLStage.h"

namespace platform {
class DisplayObject;
class Group;
class PhysicsWorld;
struct TouchEvent;
}  // namespace platform
namespace vl {
class Context;
class VLChronometer;
}  // namespace vl

namespace pv {

class BubbleEffect;
class Character;
class Collectible;
class GameBackground;
class GameLake;
class MagneticEffect;
class ObstacleCannon;
class ObstacleStage;
class Radar;

// A boosted collectible type waiting for its distance.
struct UnlockDistance {
    std::string objectType;
    double distance = 0;
};

class Game {
public:
    static constexpr double kMaxHeight = 1536;  // camera limit, bubble ceiling and swing ceiling
    static constexpr double kMinHeight = 0;
    static constexpr double kDetectorLife = 100;
    static constexpr double kDeathDelay = 1500;
    static constexpr double kGameOverDelay = 500;

    // Builds everything; starts nothing (no listener, no timer).
    static std::shared_ptr<Game> create(vl::Context& context, RunConfiguration configuration);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The `target` of this controller's kGameNotification posts.
    std::uint64_t targetId() const { return reinterpret_cast<std::uintptr_t>(this); }
    const std::shared_ptr<platform::Group>& group() const { return group_; }
    const std::shared_ptr<platform::Group>& cameraGroup() const { return cameraGroup_; }
    const RunConfiguration& configuration() const { return configuration_; }
    Character& character() { return *character_; }
    BubbleEffect& bubbleEffect() { return *bubbleEffect_; }
    MagneticEffect& magneticEffect() { return *magneticEffect_; }
    ObstacleCannon& initialCannon() { return *initialCannon_; }
    GameLake& lake() { return *lake_; }
    ObstacleStage& stage(std::size_t index) { return *stages_.at(index); }  // from 0
    vl::VLChronometer& chronometer() { return *chronometer_; }
    vl::VLTimerControls& timers() { return timers_; }
    platform::BodyHandle detectorBody() const { return detectorBody_; }
    platform::BodyHandle waterBody() const { return waterBody_; }
    const std::vector<std::shared_ptr<Radar>>& radars() const { return radars_; }

    double initialDistance() const { return initialDistance_; }
    double distanceCurrent() const { return distanceCurrent_.value_or(0); }
    long scoreCurrent() const { return scoreCurrent_; }
    long rewardCurrent() const { return rewardCurrent_; }
    long tokensCurrent() const { return tokensCurrent_; }
    double highScore() const { return highScore_; }
    double ressurectCost() const { return ressurectCost_; }
    const std::vector<std::string>& usedBuffs() const { return usedBuffs_; }
    const std::vector<UnlockDistance>& unlockDistances() const { return unlockDistances_; }
    bool radarActive() const { return radarActive_; }
    bool hasEventListeners() const { return hasEventListeners_; }
    bool willKillCharacter() const { return willKillCharacter_; }
    bool isPaused() const { return paused_; }
    std::optional<platform::PhysicsPoint> ressurectPosition() const { return ressurectPosition_; }

    // --- start of a run ---
    void init();
    void restart();
    void resetVariables();

    // --- progress ---
    void setScore(long value);
    void resetScore() { setScore(0); }
    void setDistance(double value);
    void resetDistance() { setDistance(0); }
    void increaseReward(long value = 1);
    void resetReward();
    void updateWaves();
    void loadWave(const Wave* wave);
    void updateCameraGroup();
    // One 100 ms tick of the run's heavy work.
    void tick();

    // --- radars ---
    void addRadarToObject(const std::shared_ptr<Collectible>& object);
    void removeRadarFromObject(const Collectible& object);

    // --- listeners ---
    void addGameEventListeners();
    void removeGameEventListeners();
    // The pause, resume and continue notifications.
    void addEventListeners();
    void removeEventListeners();

    // --- touch and contacts (the run listeners call these) ---
    bool touchEventListener(const platform::TouchEvent& event);
    void detectorEventListener(const platform::CollisionEvent& event);
    void characterBodyPartsPreCollisionEventListener(const platform::PreCollisionEvent& event);
    void characterBodyPartsCollisionEventListener(const platform::CollisionEvent& event);
    void ropeLinkCollisionEventListener(const platform::CollisionEvent& event);
    void magneticCollisionEventListener(const platform::CollisionEvent& event);
    void highScoreSensorCollisionEventListener(const platform::CollisionEvent& event);
    void stageEventListener(std::string_view phase, const vl::VLStageItemHandle* item, const void* stage);
    void activateDetector();
    void deactivateDetector();
    // Collects and credits what sticks to the tongue, then withdraws it.
    void withdrawCharacterRope(Character& character, bool ignorePowerUps = false);
    void resolveCollectible(const Collectible& collectible, bool ignorePowerUps = false);
    void startSpecial(std::string_view collectibleType);
    void stopSpecial(std::string_view collectibleType);

    // --- pause, death, revive, end ---
    void pause();
    void resume();
    void killCharacter();
    void ressurectCharacter();
    void finish();
    void teardown();
    void loadBuffs();

private:
    Game(vl::Context& context, RunConfiguration configuration);
    void build();
    void buildWorld();
    void buildFrog();
    void buildSensors();
    void buildHighScoreMarker();
    platform::BodyHandle addStaticSensor(const std::shared_ptr<platform::DisplayObject>& shape,
                                         const platform::CollisionFilter& filter, const RunBodyTag& tag);
    void post(RunEvent event);
    void postMissionEvent(std::string_view eventName, const nlohmann::json& value);
    void defer(std::function<void()> work);
    platform::PhysicsPoint torsoPosition() const;

    void throwAt(platform::PhysicsPoint point, platform::BodyHandle anchor);
    void enterPlant(platform::BodyHandle sensor);
    void bounceOn(platform::BodyHandle pad);
    void collectByBody(platform::BodyHandle body);
    void burstAt(std::string_view emitterType, double x, double y);
    std::shared_ptr<ObstacleCannon> findCannon(const PatternPiece* piece) const;
    std::shared_ptr<Collectible> findCollectible(platform::BodyHandle body) const;
    void startBubble();
    void stopBubble();
    void startMagnet();
    void stopMagnet();
    void stopTurbo();

    vl::Context& context_;
    platform::PhysicsWorld& world_;
    vl::VLNotification& notifications_;
    RunConfiguration configuration_;
    double initialDistance_ = 0;
    std::shared_ptr<platform::Group> group_, cameraGroup_;
    std::shared_ptr<platform::Group> objectGroup_, lilyPadGroup_, collectibleGroup_;
    std::unique_ptr<GameBackground> background_;
    std::unique_ptr<GameLake> lake_;
    std::shared_ptr<ObstacleCannon> initialCannon_;
    std::vector<std::unique_ptr<ObstacleStage>> stages_;
    std::shared_ptr<Character> character_;
    std::shared_ptr<MagneticEffect> magneticEffect_;
    std::shared_ptr<BubbleEffect> bubbleEffect_;
    platform::JointHandle magnetJoint_;
    std::shared_ptr<platform::DisplayObject> detector_, waterLevel_;
    platform::BodyHandle detectorBody_, waterBody_;
    RunBodyTag waterTag_, highScoreTag_;
    std::string highScoreEmitterId_;
    std::shared_ptr<platform::DisplayObject> highScoreEmitter_, highScoreActivation_, highScoreDeactivation_;
    platform::BodyHandle highScoreActivationBody_, highScoreDeactivationBody_;
    bool highScoreActivationUsed_ = false, highScoreDeactivationUsed_ = false;
    double highScore_ = 0;
    GameWavesManager wavesManager_;
    std::shared_ptr<vl::VLChronometer> chronometer_;

    std::optional<double> distanceCurrent_;
    long scoreCurrent_ = 0, rewardCurrent_ = 0, tokensCurrent_ = 0;
    std::optional<double> distanceGoal_;
    double ressurectCost_ = 1;
    std::optional<platform::PhysicsPoint> ressurectPosition_;
    bool willKillCharacter_ = false;
    bool paused_ = false;
    std::vector<std::string> usedBuffs_;
    std::vector<UnlockDistance> unlockDistances_;
    bool radarActive_ = false;
    std::vector<std::shared_ptr<Radar>> radars_;
    std::vector<std::pair<const Collectible*, std::shared_ptr<Radar>>> radarOf_;
    std::vector<platform::JointHandle> radarJoints_;

    bool hasEventListeners_ = false;
    std::vector<platform::ListenerId> physicsListeners_;
    platform::ListenerId touchListener_ = 0, frameListener_ = 0, chronometerListener_ = 0;
    std::size_t stageListener_ = 0;
    std::optional<int> ropeListener_;
    platform::ListenerId magnetListener_ = 0;
    std::vector<vl::NotificationToken> notificationTokens_;
    // The records of the phases posted on every tick and coin, refilled in place.
    nlohmann::json scoreInfo_, rewardInfo_;
    bool delivering_ = false;
    vl::VLTimerControls timers_;
};

}  // namespace pv
