// Game: the run controller's assembly, camera, tick, touch and contact
// rules, power-ups, pause, death, revive, end and teardown.
#include "pondvault/screens/ScreenGame/Game.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "pondvault/config/CollisionFilters.h"
#include "pondvault/config/Constants.h"
#include "pondvault/config/GameConstants.h"
#include "pondvault/config/VLConfig.h"
#include "pondvault/run/BubbleEffect.h"
#include "pondvault/run/Chain.h"
#include "pondvault/run/Character.h"
#include "pondvault/run/Collectible.h"
#include "pondvault/run/GameBackground.h"
#include "pondvault/run/MagneticEffect.h"
#include "pondvault/run/ObstacleAttach.h"
#include "pondvault/run/ObstacleCannon.h"
#include "pondvault/run/ObstacleStage.h"
#include "pondvault/run/ObstacleTrampoline.h"
#include "pondvault/run/ParticleCollect.h"
#include "pondvault/run/ParticlePresets.h"
#include "pondvault/run/Pattern.h"
#include "pondvault/run/Radar.h"
#include "pondvault/run/RunServices.h"
#include "pondvault/run/RunSounds.h"
#include "vlplinthlibrary/core/VLChronometer.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/objects/VLStage.h"
#include "vlplinthlibrary/particles/VLParticles.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"
#include "vlplinthlibrary/progression/VLHighScoresManager.h"

namespace pv {

namespace {

// Builds one run and drives it from three sources: the chronometer's timeChanged event runs tick()
// for distance, score, waves and stages, the frame listener moves the camera, and touch and
// contact listeners change the frog. Contact handlers mostly read, set a flag and defer() the real
// change, which then looks its body up again. Named timers end the power-ups, and they share
// timers_ with the deferred work, so pausing or stopping timers_ reaches both. create() builds,
// init() starts or restarts, finish() ends the run with its result, and teardown() stops the
// pieces and clears the caches.
constexpr const char* kDetectorTimer = "detectorDeactivationTimer";
constexpr const char* kBubbleTimer = "bubbleSpecialTimer";
constexpr const char* kTurboTimer = "turboSpecialTimer";
constexpr const char* kMagnetTimer = "magneticSpecialTimer";
constexpr const char* kGameOverTimer = "dispatchGameOverTimer";
// The run's music plays softly while the run goes and at full volume after a revive.
constexpr double kRunMusicVolume = 0.4;
constexpr double kMusicFadeMs = 500;

vl::ScreenGeometry screenOf(vl::Context& context) { return vl::currentScreenGeometry(context); }

// A body without a tag gives an empty view, so callers can compare ids without a null check.
std::string_view bodyIdOf(const platform::PhysicsWorld& world, platform::BodyHandle body) {
    const RunBodyTag* tag = bodyTag(world, body);
    return tag ? tag->bodyId : std::string_view{};
}

// Gives null for an untagged body, for a tag without an owner such as the water's, and for an
// owner of another type. The contact handlers rely on this to tell the pieces apart. The pointer
// is borrowed and must not be kept for deferred work.
template <class Piece>
Piece* ownerOf(const platform::PhysicsWorld& world, platform::BodyHandle body) {
    const RunBodyTag* tag = bodyTag(world, body);
    return tag ? dynamic_cast<Piece*>(tag->owner) : nullptr;
}

nlohmann::json highScoresConfig(vl::Context& context) {
    nlohmann::json config = vl::configurationModule(context, "VLHighScoresManagerConfig");
    return config.is_object() ? config : nlohmann::json::object();
}

// Takes the first entry of the category's list as the best score; an empty list or an entry that
// is not a number counts as 0, which buildHighScoreMarker() reads as "no marker".
double bestScore(vl::Context& context, const std::string& category) {
    vl::VLHighScoresManager scores(context, highScoresConfig(context));
    const nlohmann::json best = scores.getHighScoresForCategory(category);
    return !best.empty() && best[0].is_number() ? best[0].get<double>() : 0;
}

}  // namespace

std::shared_ptr<Game> Game::create(vl::Context& context, RunConfiguration configuration) {
    std::shared_ptr<Game> game(new Game(context, std::move(configuration)));
    game->build();
    return game;
}

Game::Game(vl::Context& context, RunConfiguration configuration)
    : context_(context),
      world_(runPhysics(context)),
      notifications_(context.get<vl::VLNotification>()),
      configuration_(std::move(configuration)),
      wavesManager_(&gameWaves()),
      timers_(context) {}

// Joints go before the bodies they pin: the radars and the magnet hang on the frog's torso, so
// their joints are destroyed while both ends still exist. The sensor bodies were created by this
// class and are destroyed by hand; the pieces are released after that, and the display group that
// holds their groups leaves last.
Game::~Game() {
    removeEventListeners();
    teardown();
    for (platform::JointHandle joint : radarJoints_) world_.destroyJoint(joint);
    world_.destroyJoint(magnetJoint_);
    for (platform::BodyHandle body :
         {detectorBody_, waterBody_, highScoreActivationBody_, highScoreDeactivationBody_}) {
        world_.destroyBody(body);
    }
    radars_.clear();
    radarOf_.clear();
    stages_.clear();
    character_.reset();
    magneticEffect_.reset();
    bubbleEffect_.reset();
    initialCannon_.reset();
    group_->removeSelf();
}

// --- assembly ---

void Game::build() {
    world_.setGravity(0, GameConstants::kGravity);
    world_.setContinuous(true);
    // Must be set before the build steps below: the start plant, the frog and the high score
    // marker are placed by it, and tick() subtracts it to get the distance.
    initialDistance_ = screenOf(context_).centerX;
    group_ = platform::Group::create();
    buildWorld();
    // Needs buildWorld() first, because the frog is put into the camera group and loaded into the
    // start plant.
    buildFrog();
    buildSensors();
    buildHighScoreMarker();
    vl::VLChronometerParams pace;
    pace.tick = configuration_.gameChronometer.tick;
    pace.initialTime = configuration_.gameChronometer.initialTime;
    chronometer_ = vl::VLChronometer::create(context_, pace);
    // These caches and the collectible pools are filled once per Game and cleared in teardown();
    // init() and restart() use them as they are.
    Obstacle::initCaches(context_);
    context_.get<CollectiblePools>().initCache();
}

// The order of insertion is the order of drawing: the lake covers the objects and the start plant,
// lily pads and collectibles lie over the lake, and the frog, added later, lies over them. The
// background stays outside the camera group because updateCameraGroup() moves it separately.
void Game::buildWorld() {
    const vl::ScreenGeometry screen = screenOf(context_);
    background_ = GameBackground::create(context_);
    group_->insert(background_->group());
    cameraGroup_ = platform::Group::create();
    group_->insert(cameraGroup_);

    objectGroup_ = platform::Group::create();
    cameraGroup_->insert(objectGroup_);
    initialCannon_ = ObstacleCannon::create(context_, {});
    initialCannon_->group()->setPosition(initialDistance_, screen.screenBottom - 254);
    cameraGroup_->insert(initialCannon_->group());
    lake_ = GameLake::create(context_);
    cameraGroup_->insert(lake_->group());
    lilyPadGroup_ = platform::Group::create();
    collectibleGroup_ = platform::Group::create();
    cameraGroup_->insert(lilyPadGroup_);
    cameraGroup_->insert(collectibleGroup_);
    stages_ = makeRunStages(context_, {lilyPadGroup_, objectGroup_, collectibleGroup_});
}

void Game::buildFrog() {
    CharacterParams params;
    const auto* settings = context_.find<vl::VLSettingsFile>();
    // Without a settings file or a stored name the default character type stays in params.
    if (settings != nullptr) params.characterType = settings->readString(std::string(kCurrentCharacter), params.characterType);
    try {
        character_ = Character::create(context_, params);
    } catch (const std::exception&) {
        character_ = Character::create(context_, CharacterParams{});  // an unknown stored frog: the first one
    }
    cameraGroup_->insert(character_->group());
    character_->setPosition(initialDistance_, -100);
    character_->join();
    // The run begins with the frog inside the start plant, so the first touch shoots it out rather
    // than throwing a rope.
    initialCannon_->loadObject(character_->group(), character_->torso().body,
                               [this] { character_->enterCannon(initialCannon_); });

    const platform::PhysicsPoint torso = torsoPosition();
    magneticEffect_ = MagneticEffect::create(context_, 700);
    cameraGroup_->insert(magneticEffect_->group());
    // The effect's body is moved onto the torso before the pivot is made at that point; pinned
    // from elsewhere, the two bodies would be held together at the wrong offset.
    world_.setPosition(magneticEffect_->body(), torso.x, torso.y);
    platform::PivotJointDef pin;
    pin.bodyA = character_->torso().body;
    pin.bodyB = magneticEffect_->body();
    pin.anchorX = torso.x, pin.anchorY = torso.y;
    magnetJoint_ = world_.createPivotJoint(pin);
    magneticEffect_->deactivate();

    // The bubble is centred on the right thigh and, unlike the magnet, gets no joint here;
    // startBubble() moves it to the thigh again before it is switched on.
    const platform::PhysicsPoint thigh = world_.position(character_->part(kCharacterRightThigh).body);
    bubbleEffect_ = BubbleEffect::create(context_, 200);
    cameraGroup_->insert(bubbleEffect_->group());
    world_.setPosition(bubbleEffect_->body(), thigh.x, thigh.y);
}

// The body is created on the shape, so callers position the shape first. The box takes half sizes:
// the water's rectangle, 10 high, gives a half height of 5. The shape is hidden and serves only to
// carry the body.
platform::BodyHandle Game::addStaticSensor(const std::shared_ptr<platform::DisplayObject>& shape,
                                           const platform::CollisionFilter& filter, const RunBodyTag& tag) {
    shape->setVisible(false);
    cameraGroup_->insert(shape);
    platform::BodyDef def;
    def.type = platform::BodyType::Static;
    def.fixtures = {platform::FixtureDef{.shape = platform::BoxShape{shape->width() / 2, shape->height() / 2},
                                         .density = 0, .friction = 0, .bounce = 0, .isSensor = true, .filter = filter}};
    def.userData = tagValue(tag);
    return world_.createBodyOn(shape, def);
}

void Game::buildSensors() {
    const vl::ScreenGeometry screen = screenOf(context_);
    auto detector = platform::Circle::create(1);
    detector->setFillColor({0, 0, 0, 0});
    detector_ = detector;
    cameraGroup_->insert(detector_);
    platform::BodyDef def;
    def.fixtures = {platform::FixtureDef{.shape = platform::CircleShape{1}, .density = 0, .friction = 0,
                                         .bounce = 0, .isSensor = true, .filter = kCollisionFilterDetector}};
    // The strong damping slows whatever speed the detector picks up, so it stays close to the
    // touched point while it is active.
    def.linearDamping = 100;
    // The detector sleeps until a touch; activateDetector() wakes it for kDetectorLife and no
    // longer.
    def.active = false;
    def.awake = false;
    detectorBody_ = world_.createBodyOn(detector_, def);

    waterTag_ = {kWaterBodyId, nullptr};
    auto water = platform::Rect::create(screen.screenWidth, 10);
    water->setPosition(screen.centerX, screen.screenBottom - 50);
    waterLevel_ = water;
    waterBody_ = addStaticSensor(waterLevel_, kWaterCollisionFilter, waterTag_);
}

void Game::buildHighScoreMarker() {
    const double best = bestScore(context_, configuration_.highScoreCategory);
    highScore_ = std::max(0.0, best);
    // Without a best score there is no emitter and both sensor bodies stay unset, which is why the
    // camera and listener code test isValid() before using them.
    if (best <= 0) return;
    const vl::ScreenGeometry screen = screenOf(context_);
    // The score counts from the start position, so the marker adds it back: a best of 1200 with a
    // start at 240 puts the marker at x 1440.
    const double x = best + initialDistance_;
    // The emitter is only fetched and placed here; it starts when the frog touches the activation
    // sensor.
    auto [emitter, name] = context_.get<ParticlePresets>().preset(kParticleHighScoreModule).retrieveEmitter();
    highScoreEmitterId_ = name;
    highScoreEmitter_ = emitter;
    if (emitter) {
        emitter->setRotation(90);
        emitter->setPosition(x, screen.centerY);
        cameraGroup_->insert(emitter);
    }
    highScoreTag_ = {kHighScoreSensorBodyId, nullptr};
    // The sensor ends at the marker and reaches two screen widths back. With a width of 480 and
    // the marker at 1440, its centre is 960 and it spans 480 to 1440, so the particles run before
    // the marker comes into view.
    auto activation = platform::Rect::create(2 * screen.screenWidth, screen.screenHeight);
    activation->setPosition(x - screen.screenWidth, screen.centerY);
    highScoreActivation_ = activation;
    highScoreActivationBody_ = addStaticSensor(activation, kHighScoreSensorCollisionFilter, highScoreTag_);
    // A strip of 10 around the marker itself: touching it stops the particles and reports the high
    // score.
    auto deactivation = platform::Rect::create(10, screen.screenHeight);
    deactivation->setPosition(x, screen.centerY);
    highScoreDeactivation_ = deactivation;
    highScoreDeactivationBody_ = addStaticSensor(deactivation, kHighScoreSensorCollisionFilter, highScoreTag_);
}

// --- posting ---

// Score and coins are posted on every tick and every coin: their records are
// kept and refilled in place, so those posts allocate nothing. The rarer
// phases, and a post made while another is being delivered, get a record of
// their own.
void Game::post(RunEvent event) {
    event.target = targetId();
    nlohmann::json* kept = event.phase == RunPhase::scoreChanged    ? &scoreInfo_
                           : event.phase == RunPhase::rewardChanged ? &rewardInfo_
                                                                    : nullptr;
    // While a delivery runs, its listeners may still be reading the kept record, so a nested post
    // must not overwrite it.
    if (kept == nullptr || delivering_) {
        notifications_.notify(kGameNotification, event.toJson());
        return;
    }
    event.writeTo(*kept);
    delivering_ = true;
    // Clears the flag on leaving the function, even when a listener throws; a flag left set would
    // send later posts down the allocating path for good.
    struct DeliveryEnd {
        bool& delivering;
        ~DeliveryEnd() { delivering = false; }
    } end{delivering_};
    notifications_.notify(kGameNotification, *kept);
}

// Without an achievements manager the event is dropped.
void Game::postMissionEvent(std::string_view eventName, const nlohmann::json& value) {
    if (auto* missions = context_.find<vl::VLAchievementsManager>()) missions->postEvent(eventName, value);
}

// Contact callbacks run inside the physics step, where bodies must not be moved, joined or
// destroyed, so the work waits for a zero-delay timer. It may find its target gone, hence the
// callers pass body handles and check them again. stopAllTimers() discards work that has not run
// yet.
void Game::defer(std::function<void()> work) {
    timers_.startTimer(0, [work = std::move(work)](const vl::TimerFiring&) { work(); });
}

platform::PhysicsPoint Game::torsoPosition() const { return world_.position(character_->torso().body); }

// --- start of a run ---

void Game::resetVariables() {
    tokensCurrent_ = 0;
    ressurectCost_ = 1;
    // init() comes through here, so loadBuffs() has to run after it if its list of used boosts is
    // to survive.
    usedBuffs_.clear();
    // The waves go back to the start here, but their first goal is set later by loadWave(), once
    // the score has been reset.
    wavesManager_.resetWaves();
    chronometer_->reset();
    resetScore();
    resetDistance();
    resetReward();
    if (auto* missions = context_.find<vl::VLAchievementsManager>()) missions->clean();
    postMissionEvent(kSwingEvent, 0);
}

void Game::init() {
    resetVariables();
    // Leftovers of an earlier run, such as deferred contacts, power-up ends or a pending game
    // over, must not fire into the new one, so they are dropped before anything is started.
    timers_.stopAllTimers();
    paused_ = false;
    world_.start();
    // Stopping first makes the chronometer start afresh even if the previous run left it going.
    chronometer_->stop();
    chronometer_->start();
    character_->startChangeColor();
    addGameEventListeners();
    loadWave(wavesManager_.currentWave());
    runParticles(context_).WakeUp();
    RunSounds::fadeOut(context_, kBGMMenu, kMusicFadeMs);
    RunSounds::resumeGroup(context_, kGameSoundGroup);
    RunSounds::playWith(context_, kBGMGame, kRunMusicVolume, 1);
}

// With the listeners still registered, addGameEventListeners() in init() would return at once;
// removing them first makes it register the full set again.
void Game::restart() {
    removeGameEventListeners();
    init();
}

// --- progress ---

void Game::setScore(long value) {
    scoreCurrent_ = value;
    // The shown best follows the score as soon as the score passes it; the stored list is not
    // changed before finish().
    highScore_ = std::max(highScore_, static_cast<double>(value));
    post(RunEvent::scoreChanged(value));
}

void Game::setDistance(double value) {
    // Taken before the old value is overwritten, since the missions get the step and not the
    // total. Going from 120.4 to 125.9 posts 5.5, while the score becomes 125.
    const double delta = value - distanceCurrent_.value_or(0);
    distanceCurrent_ = value;
    setScore(static_cast<long>(std::floor(value)));
    // Walks backwards so that erase() leaves the entries still to be visited in place. An entry
    // reached is removed, so its object type is unlocked once, in each of the stages.
    for (auto it = unlockDistances_.end(); it != unlockDistances_.begin();) {
        --it;
        if (it->distance > value) continue;
        for (auto& stage : stages_) stage->unlockObjectType(it->objectType);
        it = unlockDistances_.erase(it);
    }
    postMissionEvent(kDistanceTraveledEvent, delta);
}

// Coins go into the ledger at the moment they are collected, so death or leaving the run does not
// take them back. rewardCurrent_ is just the run's own total, for the counter and the final
// result.
void Game::increaseReward(long value) {
    rewardCurrent_ += value;
    context_.get<vl::VLCredits>().addCredits(std::string(kCreditCoins), static_cast<double>(value));
    postMissionEvent(kCollectCoinsEvent, value);
    post(RunEvent::rewardChanged(rewardCurrent_));
}

// Only the run's total returns to 0; coins already in the ledger stay there.
void Game::resetReward() {
    rewardCurrent_ = 0;
    post(RunEvent::rewardChanged(0));
}

void Game::loadWave(const Wave* wave) {
    if (wave == nullptr) return;
    // The goal counts from the score at loading, not from the previous goal: a wave with goal 500
    // loaded at score 803 ends at 1303.
    distanceGoal_ = static_cast<double>(scoreCurrent_) + wave->distanceGoal;
    // Stops at the shorter of the two lists; a stage for which the wave has no entry keeps what it
    // had.
    for (std::size_t i = 0; i < stages_.size() && i < wave->stages.size(); ++i) stages_[i]->loadWave(wave->stages[i]);
}

// Moves on by at most one wave per tick, even when the distance has jumped far beyond the goal.
void Game::updateWaves() {
    if (!distanceGoal_ || *distanceGoal_ > distanceCurrent()) return;
    wavesManager_.goToNextWave();
    loadWave(wavesManager_.currentWave());
}

void Game::tick() {
    const platform::PhysicsPoint torso = torsoPosition();
    // The maximum with the old distance keeps it from falling when the frog swings back. With a
    // start at 240, a torso at 540 gives 300, and a later torso at 500 still leaves 300.
    setDistance(std::max({0.0, distanceCurrent(), torso.x - initialDistance_}));
    // Runs before the stages update, so that they already work with the new wave in the tick that
    // reaches the goal.
    updateWaves();
    for (auto& stage : stages_) stage->update();
    for (auto& radar : radars_) radar->update();
    // The y axis points down, so -torso.y is the height. A bubble that carries the frog above
    // kMaxHeight is popped, though a young one may refuse and is asked again on the next tick.
    if (bubbleEffect_->isActive() && -torso.y > kMaxHeight) stopSpecial(kCollectibleType1);
}

void Game::updateCameraGroup() {
    const vl::ScreenGeometry screen = screenOf(context_);
    const platform::PhysicsPoint torso = torsoPosition();
    // Holds the torso at x 100 of the camera's parent: a torso at 340 gives -240, and 340 - 240 is
    // 100. Vertically it is held at 150 until the clamp stops the camera.
    const double cameraX = 100 - torso.x;
    const double cameraY = std::clamp(150 - torso.y, kMinHeight, kMaxHeight);
    cameraGroup_->setPosition(cameraX, cameraY);
    background_->setPosition(screen.screenLeft + cameraX, screen.screenBottom + cameraY);
    vl::VLParallax& lake = lake_->parallaxBackground();
    lake.setPosition(screen.screenLeft + cameraX, lake.group()->y());
    // The water sensor is moved against the camera so that it stays under the screen; left where
    // it was built, the frog would soon be past it and could fall without dying.
    world_.setPosition(waterBody_, screen.centerX - cameraX, world_.position(waterBody_).y);
    // The marker keeps its x, which stands for a distance, but follows the camera vertically so
    // that it stays centred on the screen whatever the frog's height.
    const double markerY = screen.centerY - cameraY;
    if (highScoreEmitter_) highScoreEmitter_->setY(markerY);
    for (platform::BodyHandle body : {highScoreActivationBody_, highScoreDeactivationBody_}) {
        if (world_.isValid(body)) world_.setPosition(body, world_.position(body).x, markerY);
    }
}

// --- radars ---

void Game::addRadarToObject(const std::shared_ptr<Collectible>& object) {
    if (!object) return;
    // An item may be announced again while it still has a radar; a second one would break the rule
    // of one entry per object that the removal relies on.
    for (const auto& entry : radarOf_) {
        if (entry.first == object.get()) return;
    }
    RadarParams params;
    params.minDistance = 150;
    auto radar = Radar::create(context_, params);
    radar->loadObject(object->collectibleType(), object->group());
    const platform::PhysicsPoint torso = torsoPosition();
    cameraGroup_->insert(radar->group());
    world_.setPosition(radar->body(), torso.x, torso.y);
    platform::PivotJointDef pin;
    pin.bodyA = character_->torso().body;
    pin.bodyB = radar->body();
    pin.anchorX = torso.x, pin.anchorY = torso.y;
    // radarJoints_ and radarOf_ grow together and are erased at the same index, so entry i of one
    // belongs to entry i of the other.
    radarJoints_.push_back(world_.createPivotJoint(pin));
    // The key is a plain address that does not keep the item alive, so the entry has to go when
    // the item is collected or leaves its stage.
    radarOf_.emplace_back(object.get(), radar);
    radars_.push_back(radar);
}

void Game::removeRadarFromObject(const Collectible& object) {
    for (std::size_t i = 0; i < radarOf_.size(); ++i) {
        if (radarOf_[i].first != &object) continue;
        // This copy keeps the radar alive after both lists have dropped it, until its group is
        // taken off the display. An object without a radar falls through the loop and nothing
        // happens.
        std::shared_ptr<Radar> radar = radarOf_[i].second;
        radar->unloadObject();
        world_.destroyJoint(radarJoints_[i]);
        radarJoints_.erase(radarJoints_.begin() + static_cast<long>(i));
        radarOf_.erase(radarOf_.begin() + static_cast<long>(i));
        radars_.erase(std::find(radars_.begin(), radars_.end(), radar));
        radar->group()->removeSelf();
        return;
    }
}

void Game::stageEventListener(std::string_view phase, const vl::VLStageItemHandle* item, const void* stage) {
    // The stage events are shared, so events from stages that do not belong to this run are
    // ignored.
    const bool ours = std::any_of(stages_.begin(), stages_.end(), [&](const auto& s) { return s.get() == stage; });
    if (!ours || item == nullptr || !*item || !(*item)->object) return;
    if (phase != "add" && phase != "remove") return;
    // The boost matters for adding alone. Removal runs regardless, and removeRadarFromObject()
    // ignores items that have no radar.
    if (phase == "add" && !radarActive_) return;
    for (const auto& piece : ObstacleStage::patternOf(**item).pieces()) {
        auto collectible = std::dynamic_pointer_cast<Collectible>(piece);
        if (!collectible) continue;
        if (phase == "remove") {
            removeRadarFromObject(*collectible);
        } else if (collectible->collectibleType() == kCollectibleType6) {
            addRadarToObject(collectible);
        }
    }
}

// --- listeners ---

void Game::addGameEventListeners() {
    // A second registration would handle each contact and tick twice.
    if (hasEventListeners_) return;
    hasEventListeners_ = true;
    physicsListeners_.push_back(world_.addCollisionListener(
        detectorBody_, [this](const platform::CollisionEvent& event) { detectorEventListener(event); }));
    touchListener_ = group_->addTouchListener([this](const platform::TouchEvent& event) { return touchEventListener(event); });
    // The frog is made of several bodies and each gets both listeners, so one object can report
    // several contacts in one step. The handlers below guard against that with flags.
    for (const auto& [name, part] : character_->bodyParts()) {
        physicsListeners_.push_back(world_.addCollisionListener(
            part.body, [this](const platform::CollisionEvent& event) { characterBodyPartsCollisionEventListener(event); }));
        physicsListeners_.push_back(world_.addPreCollisionListener(
            part.body, [this](const platform::PreCollisionEvent& event) { characterBodyPartsPreCollisionEventListener(event); }));
    }
    for (platform::BodyHandle sensor : {highScoreActivationBody_, highScoreDeactivationBody_}) {
        if (!world_.isValid(sensor)) continue;
        physicsListeners_.push_back(world_.addCollisionListener(
            sensor, [this](const platform::CollisionEvent& event) { highScoreSensorCollisionEventListener(event); }));
    }
    stageListener_ = context_.get<vl::VLStageEvents>().addListener(
        [this](const vl::VLStageEvent& event) { stageEventListener(event.phase, event.item, &event.target); });
    frameListener_ = context_.runtime().addEnterFrameListener([this](const platform::FrameInfo&) { updateCameraGroup(); });
    chronometerListener_ =
        context_.runtime().events().addListener(vl::kChronometerEvent, [this](const platform::Event& event) {
            if (event.data.value("phase", "") != "timeChanged") return;
            // Chronometer events share the runtime's dispatcher, so the id picks out this run's
            // own.
            if (event.data.value("target", std::uint64_t{0}) != chronometer_->targetId()) return;
            tick();
        });
}

// The listeners capture this and must be gone before the Game is. The flag makes a repeated call,
// as from finish() and then teardown(), do nothing.
void Game::removeGameEventListeners() {
    if (!hasEventListeners_) return;
    hasEventListeners_ = false;
    for (platform::ListenerId id : physicsListeners_) world_.removeListener(id);
    physicsListeners_.clear();
    group_->removeListener(touchListener_);
    if (auto* stages = context_.find<vl::VLStageEvents>()) stages->removeListener(stageListener_);
    context_.runtime().removeEnterFrameListener(frameListener_);
    context_.runtime().events().removeListener(chronometerListener_);
    touchListener_ = frameListener_ = chronometerListener_ = 0;
}

void Game::addEventListeners() {
    // Pause, resume and continue stay registered through finish() and restart(), which remove the
    // run's listeners only. The check keeps a second call from answering one notification twice.
    if (!notificationTokens_.empty()) return;
    auto keep = [this](vl::NotificationToken token) { notificationTokens_.push_back(token); };
    keep(notifications_.registerListener(kPauseNotification, [this](vl::VLNotification&, const nlohmann::json&) { pause(); }));
    keep(notifications_.registerListener(kResumeNotification, [this](vl::VLNotification&, const nlohmann::json&) { resume(); }));
    keep(notifications_.registerListener(kContinueGameNotification, [this](vl::VLNotification&, const nlohmann::json& info) {
        // An answer without "continue" counts as no and ends the run.
        if (info.is_object() && info.value("continue", false)) {
            ressurectCharacter();
        } else {
            finish();
        }
    }));
}

void Game::removeEventListeners() {
    for (const vl::NotificationToken& token : notificationTokens_) notifications_.deregister(token);
    notificationTokens_.clear();
}

// --- touch ---

bool Game::touchEventListener(const platform::TouchEvent& event) {
    if (event.phase == platform::TouchPhase::Began) {
        // Focus brings the rest of this touch to the group wherever the finger moves, so the end
        // arrives here and releases it.
        runDisplay(context_).touch().setFocus(group_, event.id);
        using enum CharacterState;
        const CharacterState state = character_->state();
        if (state == kCharacterStateIdle || state == kCharacterStateInvulnerable) {
            // Touches come in screen content coordinates while the bodies live in the moving
            // camera group, so the point is converted before the detector is placed there.
            const platform::Point point = cameraGroup_->contentToLocal(event.x, event.y);
            activateDetector();
            world_.setPosition(detectorBody_, point.x, point.y);
        } else if (state == kCharacterStateActive) {
            withdrawCharacterRope(*character_);
        } else if (state == kCharacterStateInsideCannon) {
            // The frog leaves its state in the shot's callback and not at the touch itself.
            if (auto plant = std::static_pointer_cast<ObstacleCannon>(character_->inCannon())) {
                plant->shootObject([this] { character_->exitCannon(); });
            }
        } else if (state == kCharacterStateInsideBubble) {
            stopSpecial(kCollectibleType1);
        }
    } else if (event.phase == platform::TouchPhase::Ended || event.phase == platform::TouchPhase::Cancelled) {
        runDisplay(context_).touch().setFocus(nullptr, event.id);
    }
    return true;
}

void Game::activateDetector() {
    world_.setActive(detectorBody_, true);
    world_.setAwake(detectorBody_, true);
    // The timer has a fixed name, so a new touch gives the detector its full life again instead of
    // inheriting the rest of the old one.
    timers_.startTimer(kDetectorTimer, kDetectorLife, [this](const vl::TimerFiring&) { deactivateDetector(); });
}

void Game::deactivateDetector() {
    world_.setActive(detectorBody_, false);
    world_.setAwake(detectorBody_, false);
    // Also called when the detector hits something, and then the pending timer must go, or it
    // could cut short the detector of the next touch.
    timers_.stopTimer(kDetectorTimer);
}

void Game::detectorEventListener(const platform::CollisionEvent& event) {
    // Ropes are refused once the frog is at kMaxHeight or higher; the touch then just uses up the
    // detector.
    if (bodyIdOf(world_, event.other) == kObstaclesAttachBodyId && -torsoPosition().y < kMaxHeight) {
        if (character_->state() == CharacterState::kCharacterStateActive) return;
        // The point is read now, because by the time the deferred throw runs the detector may have
        // moved.
        const platform::PhysicsPoint point = world_.position(detectorBody_);
        const platform::BodyHandle anchor = event.other;
        defer([this, point, anchor] { throwAt(point, anchor); });
    }
    defer([this] { deactivateDetector(); });
}

void Game::throwAt(platform::PhysicsPoint point, platform::BodyHandle anchorBody) {
    // The anchor can be destroyed between the contact and this deferred call.
    if (!world_.isValid(anchorBody)) return;
    character_->throwRope(point.x, point.y, anchorBody);
    // The throw may produce no rope, and then neither the swing nor the anchor counts for the
    // missions.
    if (!character_->rope()) return;
    ropeListener_ = character_->rope()->addEventListener(
        [this](const platform::CollisionEvent& event) { ropeLinkCollisionEventListener(event); });
    postMissionEvent(kSwingEvent, 1);
    auto* anchor = ownerOf<ObstacleAttach>(world_, anchorBody);
    // A swing counts on each throw, but the anchor's colour and type count only the first time it
    // is used.
    if (anchor == nullptr || anchor->used) return;
    anchor->used = true;
    if (anchor->colorCode()) postMissionEvent(*anchor->colorCode(), 1);
    postMissionEvent(anchor->obstacleType(), 1);
}

// Pays for what sticks to the rope, then lets the frog pull it in. enterPlant() sets
// ignorePowerUps so that a bubble on the rope does not start just as the frog goes into a plant;
// coins, tokens and the other power-ups still count.
void Game::withdrawCharacterRope(Character& character, bool ignorePowerUps) {
    if (const auto& rope = character.rope()) {
        const platform::PhysicsPoint torso = world_.position(character.torso().body);
        int n = 0;
        for (const auto& link : rope->links()) {
            const auto carried = link->attachedObjects;  // collecting lets go of them
            for (const auto& object : carried) {
                auto collectible = std::dynamic_pointer_cast<Collectible>(object);
                // Only what is still stuck counts: an item the body took meanwhile is already paid.
                if (!collectible || collectible->state() != CollectibleState::kCollectibleStateStuck) continue;
                collectible->collected = true;
                // n counts across the links, so each further item gets its own sound and delay and
                // the sounds do not fall together.
                const auto [silent, delay] = Collectible::withdrawSoundFor(n++);
                collectible->collect(silent, delay);
                resolveCollectible(*collectible, ignorePowerUps);
                removeRadarFromObject(*collectible);
                // The burst appears at the frog and not at the item, because the rope brings the
                // item in.
                burstAt(collectible->emitterType(), torso.x, torso.y);
            }
        }
        // Removed while the rope still exists; withdrawRope() follows below.
        if (ropeListener_) rope->removeEventListener(*ropeListener_);
    }
    ropeListener_.reset();
    character.withdrawRope();
}

void Game::burstAt(std::string_view emitterType, double x, double y) {
    auto [emitter, name] = context_.get<ParticleCollect>().retrieveEmitter(emitterType);
    if (!emitter) return;
    emitter->setPosition(x, y);
    cameraGroup_->insert(emitter);
    context_.get<ParticleCollect>().startEmitter(name, true);
}

// --- contacts of the frog ---

void Game::characterBodyPartsPreCollisionEventListener(const platform::PreCollisionEvent& event) {
    using enum CharacterState;
    const CharacterState state = character_->state();
    const std::string_view other = bodyIdOf(world_, event.other);
    // An invulnerable frog passes through everything. Inside a bubble, contact with the bubble's
    // own body alone stays solid, which keeps the frog in it.
    bool enabled = state != kCharacterStateInvulnerable;
    if (other != kBubbleBodyId) enabled = enabled && state != kCharacterStateInsideBubble;
    if (other == kObstaclesTrampolineBodyId && enabled) {
        // Smaller y is higher: a part at -80 lands on a pad at -60, while a part at -40 passes
        // through from below.
        enabled = world_.position(event.self).y < world_.position(event.other).y;  // only from above
    }
    event.contact.setEnabled(enabled);
}

void Game::characterBodyPartsCollisionEventListener(const platform::CollisionEvent& event) {
    using enum CharacterState;
    const CharacterState state = character_->state();
    if (event.phase != platform::ContactPhase::Began || state == kCharacterStateInvulnerable) return;
    const bool insideCannon = state == kCharacterStateInsideCannon;
    const bool insideBubble = state == kCharacterStateInsideBubble;
    const std::string_view other = bodyIdOf(world_, event.other);
    const platform::BodyHandle body = event.other;
    if (other == kObstaclesCannonBodyId) {
        if (!insideBubble && !insideCannon) defer([this, body] { enterPlant(body); });
    } else if (other == kObstaclesTrampolineBodyId) {
        const bool fromAbove = world_.position(event.self).y < world_.position(event.other).y;
        if (fromAbove && !insideBubble) defer([this, body] { bounceOn(body); });
    } else if (other == kCollectibleBodyId) {
        auto* collectible = ownerOf<Collectible>(world_, body);
        if (collectible == nullptr || collectible->collected ||
            collectible->state() != CollectibleState::kCollectibleStateIdle) {
            return;
        }
        // Set during the contact and not in the deferred call: several body parts can touch one
        // item in the same step, and each would otherwise pay for it.
        collectible->collected = true;
        defer([this, body] { collectByBody(body); });
    } else if (other == kWaterBodyId) {
        if (state == kCharacterStateDead || willKillCharacter_) return;
        // Several parts reach the water together, and this flag lets one of them schedule the
        // death. killCharacter() clears it, and from then on the Dead state blocks further ones.
        willKillCharacter_ = true;
        defer([this] { killCharacter(); });
    }
}

void Game::enterPlant(platform::BodyHandle sensor) {
    auto plant = findCannon(ownerOf<ObstacleCannon>(world_, sensor));
    if (!plant) return;
    character_->resetBodyPartsPosition();
    withdrawCharacterRope(*character_, true);
    // The plant holds this callback, so a strong pointer to itself would keep it alive; the weak
    // one also covers a plant that its stage has dropped before the frog arrives.
    plant->loadObject(character_->group(), character_->torso().body, [this, weak = std::weak_ptr(plant)] {
        auto loaded = weak.lock();
        if (!loaded) return;
        character_->enterCannon(loaded);
        if (!loaded->usedCannon() && loaded->obstacleType() == kObstacleTypeCannon2) {
            postMissionEvent(kEnterCannonEvent, 1);
        }
    });
}

void Game::bounceOn(platform::BodyHandle pad) {
    auto* trampoline = ownerOf<ObstacleTrampoline>(world_, pad);
    if (trampoline == nullptr) return;
    // The rope has to go before the bounce, or it would hold the frog back. Its items are paid
    // for, power-ups included.
    withdrawCharacterRope(*character_);
    trampoline->bounceObject(character_->group(), character_->torso().body);
}

void Game::collectByBody(platform::BodyHandle body) {
    auto collectible = findCollectible(body);
    if (!collectible) return;
    // A frog entering a bubble may not hang on a rope, so the rope is withdrawn before
    // resolveCollectible() starts the bubble.
    if (collectible->collectibleType() == kCollectibleType1) withdrawCharacterRope(*character_);
    // The item may have stuck to a rope link since the contact. Detached, and moved out of the
    // stuck state below, it cannot be paid a second time when the rope is withdrawn.
    if (auto link = collectible->attachedLink.lock()) link->unattachObject(collectible);
    collectible->transitionWithInput(CollectibleInput::kCollectibleInputCollected);
    const platform::PhysicsPoint at = world_.position(collectible->body());
    burstAt(collectible->emitterType(), at.x, at.y);
    removeRadarFromObject(*collectible);
    resolveCollectible(*collectible);
}

std::shared_ptr<Collectible> Game::findCollectible(platform::BodyHandle body) const {
    // Deferred callers may hold the handle of a body that is already destroyed. The shared pointer
    // returned keeps the item alive while they use it.
    if (!world_.isValid(body)) return nullptr;
    auto* collectible = ownerOf<Collectible>(world_, body);
    return collectible ? collectible->shared_from_this() : nullptr;
}

// Turns a borrowed pointer into its owning one by comparing addresses. The start plant belongs to
// no stage and is checked first; a piece that has left the stages gives null, and the frog then
// does not enter.
std::shared_ptr<ObstacleCannon> Game::findCannon(const PatternPiece* piece) const {
    if (piece == nullptr) return nullptr;
    if (piece == initialCannon_.get()) return initialCannon_;
    for (const auto& stage : stages_) {
        for (const auto& item : stage->items()) {
            if (!item || !item->object) continue;
            for (const auto& each : ObstacleStage::patternOf(*item).pieces()) {
                if (each.get() == piece) return std::dynamic_pointer_cast<ObstacleCannon>(each);
            }
        }
    }
    return nullptr;
}

void Game::ropeLinkCollisionEventListener(const platform::CollisionEvent& event) {
    if (event.phase != platform::ContactPhase::Began) return;
    auto* collectible = ownerOf<Collectible>(world_, event.other);
    if (collectible == nullptr || collectible->state() != CollectibleState::kCollectibleStateIdle) return;
    const platform::BodyHandle linkBody = event.self, body = event.other;
    defer([this, linkBody, body] {
        auto item = findCollectible(body);
        // The body may have taken it in the same step: only a still idle, unpaid item sticks.
        const bool idle = item && item->state() == CollectibleState::kCollectibleStateIdle;
        if (!idle || item->collected || !character_->rope()) return;
        for (const auto& link : character_->rope()->links()) {
            // The rope may have been replaced since the contact, so the link is looked up by its
            // body; without a match the item stays idle and can be collected later.
            if (link->body != linkBody) continue;
            const platform::PhysicsPoint at = world_.position(item->body());
            link->attachObject(item, at.x, at.y);
            item->transitionWithInput(CollectibleInput::kCollectibleInputStick);
            return;
        }
    });
}

void Game::magneticCollisionEventListener(const platform::CollisionEvent& event) {
    if (event.phase != platform::ContactPhase::Began) return;
    auto* collectible = ownerOf<Collectible>(world_, event.other);
    if (collectible == nullptr || collectible->state() != CollectibleState::kCollectibleStateIdle) return;
    const platform::BodyHandle body = event.other;
    defer([this, body] {
        // The magnet just starts pulling the item; nothing is paid here.
        if (auto item = findCollectible(body)) magneticEffect_->startAttractingItem(item);
    });
}

void Game::highScoreSensorCollisionEventListener(const platform::CollisionEvent& event) {
    if (event.self == highScoreActivationBody_) {
        // The frog's many parts touch the sensor again and again, but the flag lets the first
        // contact alone count.
        if (highScoreActivationUsed_) return;
        highScoreActivationUsed_ = true;
        if (!highScoreEmitterId_.empty()) {
            context_.get<ParticlePresets>().preset(kParticleHighScoreModule).startEmitter(highScoreEmitterId_, false);
        }
    } else if (event.self == highScoreDeactivationBody_) {
        if (highScoreDeactivationUsed_) return;
        highScoreDeactivationUsed_ = true;
        if (!highScoreEmitterId_.empty()) {
            context_.get<ParticlePresets>().preset(kParticleHighScoreModule).stopEmitter(highScoreEmitterId_);
        }
        // Posted even when no emitter was available, so the message does not depend on the
        // particles.
        post(RunEvent::reachedHighScore());
    }
}

// --- rewards and power-ups ---

void Game::resolveCollectible(const Collectible& collectible, bool ignorePowerUps) {
    const std::string_view type = collectible.collectibleType();
    // A kind without a value pays 0.
    const long value = collectible.kind().value.value_or(0);
    if (type == kCollectibleType1) {
        // ignorePowerUps holds back type 1 alone; types 2 and 7 below start in either case.
        if (!ignorePowerUps) startSpecial(type);
    } else if (type == kCollectibleType2 || type == kCollectibleType7) {
        startSpecial(type);
    } else if (type == kCollectibleType3 || type == kCollectibleType4 || type == kCollectibleType5) {
        increaseReward(value);
    } else if (type == kCollectibleType6) {
        // Like coins, tokens are credited at once; tokensCurrent_ just keeps the run's sum for the
        // game over record.
        context_.get<vl::VLCredits>().addCredits(std::string(kCreditTokens), static_cast<double>(value));
        postMissionEvent(kCollectTokensEvent, value);
        tokensCurrent_ += value;
    }
}

void Game::startSpecial(std::string_view collectibleType) {
    if (collectibleType == kCollectibleType1) startBubble();
    if (collectibleType == kCollectibleType2) {
        character_->startTurbo();
        // A second pick-up restarts the named timer, so times do not add up: with a duration of
        // 5000 ms and another item after 3000, turbo ends at 8000 and not at 10000.
        timers_.startTimer(kTurboTimer, configuration_.powerUpDurations[std::string(kCollectibleType2)],
                           [this](const vl::TimerFiring&) { stopTurbo(); });
    }
    if (collectibleType == kCollectibleType7) startMagnet();
}

void Game::stopSpecial(std::string_view collectibleType) {
    if (collectibleType == kCollectibleType1) stopBubble();
    if (collectibleType == kCollectibleType2) stopTurbo();
    if (collectibleType == kCollectibleType7) stopMagnet();
}

void Game::startBubble() {
    // An active bubble is not moved or started again; a further item just renews its time.
    if (!bubbleEffect_->isActive()) {
        const platform::PhysicsPoint thigh = world_.position(character_->part(kCharacterRightThigh).body);
        world_.setPosition(bubbleEffect_->body(), thigh.x, thigh.y);
        bubbleEffect_->activate();
    }
    character_->enterBubble();
    timers_.startTimer(kBubbleTimer, configuration_.powerUpDurations[std::string(kCollectibleType1)],
                       [this](const vl::TimerFiring&) { stopBubble(); });
}

void Game::stopBubble() {
    const std::optional<bool> popped = bubbleEffect_->deactivate();
    // No value or false means that nothing popped. The timer then keeps running and the frog stays
    // inside, so a refused tap does not leave the bubble without an end.
    if (!popped || !*popped) return;
    timers_.stopTimer(kBubbleTimer);
    character_->exitBubble();
}

void Game::stopTurbo() {
    character_->stopTurbo();
    timers_.stopTimer(kTurboTimer);
}

void Game::startMagnet() {
    if (!magneticEffect_->isActive()) {
        // While inactive it stayed where it was left (its pin acts on active bodies only).
        const platform::PhysicsPoint torso = torsoPosition();
        world_.setPosition(magneticEffect_->body(), torso.x, torso.y);
        magneticEffect_->activate();
        // Registered only on activation, so an item picked up while the magnet runs extends the
        // time without adding a second listener.
        magnetListener_ = world_.addCollisionListener(
            magneticEffect_->body(), [this](const platform::CollisionEvent& event) { magneticCollisionEventListener(event); });
    }
    timers_.startTimer(kMagnetTimer, configuration_.powerUpDurations[std::string(kCollectibleType7)],
                       [this](const vl::TimerFiring&) { stopMagnet(); });
}

// May be called with no magnet running, as killCharacter() and teardown() do: a listener id of 0
// means there is none to remove.
void Game::stopMagnet() {
    timers_.stopTimer(kMagnetTimer);
    if (magnetListener_ != 0) world_.removeListener(magnetListener_);
    magnetListener_ = 0;
    magneticEffect_->stop();
}

// --- pause, death, revive, end ---

void Game::pause() {
    if (paused_) return;
    paused_ = true;
    RunSounds::pauseGroup(context_, kGameSoundGroup);
    // This also holds back deferred work and the end of each power-up, so neither runs out during
    // the pause.
    timers_.pauseAllTimers();
    chronometer_->pause();
    world_.pause();
    character_->pause();
    bubbleEffect_->pause();
    magneticEffect_->pause();
    initialCannon_->pause();
    for (auto& stage : stages_) stage->pause();
    lake_->pause();
    runParticles(context_).Freeze();
}

// Mirrors pause() piece by piece; whatever is added to one has to be added to the other, or it
// stays frozen or runs on through a pause.
void Game::resume() {
    if (!paused_) return;
    paused_ = false;
    RunSounds::resumeGroup(context_, kGameSoundGroup);
    timers_.resumeAllTimers();
    chronometer_->resume();
    world_.start();
    character_->resume();
    bubbleEffect_->resume();
    magneticEffect_->resume();
    initialCannon_->resume();
    for (auto& stage : stages_) stage->resume();
    lake_->resume();
    runParticles(context_).WakeUp();
}

void Game::killCharacter() {
    willKillCharacter_ = false;
    // The rope goes before the power-ups are stopped: its items are still paid for, and a power-up
    // they start is ended by the calls below.
    withdrawCharacterRope(*character_);
    // A bubble younger than its minimum life refuses to pop: it floats on,
    // empty, until its own timer ends (the frog leaves it in kill()).
    stopSpecial(kCollectibleType1);
    stopSpecial(kCollectibleType2);
    stopSpecial(kCollectibleType7);
    character_->kill();
    const vl::ScreenGeometry screen = screenOf(context_);
    const platform::PhysicsPoint torso = torsoPosition();
    // The lake's animation takes screen coordinates, so the torso's x is converted out of the
    // camera group.
    const double cx = cameraGroup_->localToContent(torso.x, torso.y).x;
    lake_->makePiranhaAnimation({cx, screen.screenBottom - 70}, {cx + 200, screen.screenBottom - 70});
    // The revive point lies 200 further on, the same way the animation travels: a death at x 900
    // brings the frog back at 1100.
    ressurectPosition_ = platform::PhysicsPoint{torso.x + 200, torso.y};
    timers_.startTimer(kDeathDelay, [this](const vl::TimerFiring&) {
        post(RunEvent::characterDeath(ressurectCost_));
    });
    RunSounds::fadeOut(context_, kBGMGame, kMusicFadeMs);
}

void Game::ressurectCharacter() {
    // Another "continue" for a frog that is already alive is ignored, so the price is not doubled
    // twice for one death.
    if (!ressurectPosition_ || character_->state() != CharacterState::kCharacterStateDead) return;
    character_->resetBodyPartsPosition();
    const platform::PhysicsPoint torso = torsoPosition();
    // Moves the whole frog by the distance its torso lacks: with the character at 0, the torso at
    // 930 and the target at 1100, it goes to 170. The parts are reset first, so the torso is
    // measured in its normal pose.
    character_->setPosition(character_->x() + ressurectPosition_->x - torso.x,
                            character_->y() + ressurectPosition_->y - torso.y);
    character_->ressurect();
    const vl::ScreenGeometry screen = screenOf(context_);
    const platform::PhysicsPoint back = torsoPosition();
    lake_->makeSplashAnimation(cameraGroup_->localToContent(back.x, back.y).x, screen.screenBottom - 130);
    world_.setLinearVelocity(character_->torso().body, GameConstants::kRessurectXSpeed, GameConstants::kRessurectYSpeed);
    // The price is sent with the next death: 1 for the first, then 2, then 4. resetVariables()
    // sets it back to 1.
    ressurectCost_ *= 2;
    postMissionEvent(kReviveEvent, 1);
    // The callback outlives nothing it needs: the music is played by name through the context.
    vl::Context& context = context_;
    RunSounds::playThen(context_, kSFXRevive, 1, [&context] { RunSounds::play(context, kBGMGame); });
}

void Game::finish() {
    // Has to come before the game over timer is started below, or it would cancel that one too.
    // Dropping the deferred work also keeps late coins out of the result.
    timers_.stopAllTimers();
    removeGameEventListeners();
    chronometer_->stop();
    const long score = scoreCurrent_;
    const std::string& category = configuration_.highScoreCategory;
    double best = score;
    {
        vl::VLHighScoresManager scores(context_, highScoresConfig(context_));
        // Added before the list is read, so a new record is already the best that is reported. If
        // the list gives no number, the run's own score stands in.
        scores.addScoreToCategory(category, score);
        const nlohmann::json high = scores.getHighScoresForCategory(category);
        if (!high.empty() && high[0].is_number()) best = high[0].get<double>();
    }
    // The result is fixed now and copied into the timer, so nothing that happens during the delay
    // changes what is posted.
    const RunEvent over = RunEvent::gameOver(score, best, rewardCurrent_, tokensCurrent_);
    timers_.startTimer(kGameOverTimer, kGameOverDelay, [this, over](const vl::TimerFiring&) { post(over); });
    RunSounds::stop(context_, kBGMGame);
}

void Game::teardown() {
    // Comes first, so no deferred contact or power-up end runs while the pieces are being stopped.
    timers_.stopAllTimers();
    removeGameEventListeners();
    stopMagnet();
    if (chronometer_) chronometer_->stop();
    for (auto& stage : stages_) stage->finish();
    // The frog's, the effects' and the start plant's timers too, so nothing acts on a run that is gone.
    if (character_) {
        character_->stop();
        character_->stopChangeColor();
        auto& engine = runParticles(context_);
        // The engine holds the turbo emitters by name, so they are deleted by name here; an empty
        // name or one the engine no longer knows is skipped.
        for (const std::string& name : {character_->emitterTurboId(), character_->emitterTurboIdleId()}) {
            if (!name.empty() && engine.GetEmitter(name)) engine.DeleteEmitter(name);
        }
    }
    if (bubbleEffect_) bubbleEffect_->stop();
    if (magneticEffect_) magneticEffect_->stop();
    if (initialCannon_) initialCannon_->stop();
    if (lake_) lake_->stop();
    // The caches and pools are cleared after the stages, the frog and the effects have been
    // stopped, as these are what uses them.
    Obstacle::clearCaches(context_);
    context_.get<CollectiblePools>().clearCache();
    context_.get<ChainLinkPool>().clearCache();
    context_.get<ParticlePresets>().preset(kParticleLillypadModule).deleteEmitters();
    context_.get<ParticlePresets>().preset(kParticleHighScoreModule).deleteEmitters();
    context_.get<ParticleCollect>().deleteEmitters();
    // The world comes from the context and not from this Game, so it is left paused; the next
    // init() starts it again.
    world_.pause();
}

void Game::loadBuffs() {
    auto& credits = context_.get<vl::VLCredits>();
    struct Boost {
        std::string_view credit;
        std::function<void()> apply;
    };
    // Each entry pairs a credit with its effect. The first two change nothing at once:
    // setDistance() unlocks type 5 at 5000 and type 4 at 10000. The radar affects items that
    // stages add after this call, not those already there.
    const Boost boosts[] = {
        {kCreditBuff1, [this] { unlockDistances_.push_back({std::string(kCollectibleType5), 5000}); }},
        {kCreditBuff2, [this] { unlockDistances_.push_back({std::string(kCollectibleType4), 10000}); }},
        {kCreditBuff3,
         [this] {
             stages_.front()->loadPatterns(context_.get<PatternSets>().set("LevelObjects0_1"));
             stages_.front()->offsetFactor = 0.2;
         }},
        {kCreditBuff4, [this] { radarActive_ = true; }},
    };
    for (const Boost& boost : boosts) {
        const std::string credit(boost.credit);
        // One credit is spent per boost and run, however many are owned: 3 leave 2 for later runs.
        // A boost without credit is skipped and does not reach usedBuffs_.
        if (credits.getCredits(credit) <= 0) continue;
        credits.removeCredits(credit, 1);
        boost.apply();
        postMissionEvent(kUsedBuffEvent, credit);
        usedBuffs_.push_back(credit);
    }
    // Posted whether or not a boost was used, so missions tied to a frog count runs without boosts
    // too.
    postMissionEvent(kUsedCharacterEvent, character_->characterType());
}

}  // namespace pv
