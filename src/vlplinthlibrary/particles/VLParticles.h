// VLParticles: the particle engine (the game reaches it as `Sparkwell`).
// Named emitters throw short-lived display objects (particles) of named
// particle types; every update moves, scales, turns, tints and fades them,
// lets force fields push them and removes them when their life ends.
//
// Particles are display objects placed in the emitter's parent group (or a
// type's DrawParent), but the engine keeps their numbers in one contiguous
// array of slots. Freed slots go on a lowest-first free list, and the image
// of a particle that died by age stays hidden in its slot to be shown again
// by the next image particle there, so steady emission allocates nothing.
//
// The engine's clock is the runtime clock less the time spent frozen.
// Operations that name a missing entry print their message and do nothing.
// Depends on the runtime, the display, and optionally audio and physics.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "platform/audio/Audio.h"
#include "platform/display/Display.h"
#include "platform/physics/PhysicsTypes.h"
#include "vlplinthlibrary/core/VLHelpers.h"

namespace platform {
class PhysicsWorld;
}

namespace vl {

class Context;
class VLParticles;
struct EmissionPoint;
struct ParticleColumns;
struct EdgeRun;
struct TypeSteps;
class ParticleImageArena;

// The sprite facility for sprite-set particles (the older sprite interface),
// handed in by the caller with UseSpriteAPI.
class ParticleSpriteAPI {
public:
    virtual ~ParticleSpriteAPI() = default;
    virtual std::shared_ptr<platform::DisplayObject> newSprite(const std::shared_ptr<void>& spriteSet) = 0;
    virtual void prepare(platform::DisplayObject& sprite, const std::string& sequence) = 0;
    virtual void play(platform::DisplayObject& sprite) = 0;
};

// The properties of a particle type, with their defaults. Speeds and rates
// per second, times in ms, angles in degrees (0 up, clockwise), colours as
// three components from 0 to 255. Optional members are "absent" defaults.
struct ParticleProperties {
    std::vector<std::string> imagePath;
    double imageWidth = 16, imageHeight = 16;
    double xOffset = 0, yOffset = 0;
    double xReference = 0.5, yReference = 0.5;
    std::shared_ptr<void> SpriteSet;
    std::shared_ptr<platform::ImageSheet> ImageSheet;
    std::shared_ptr<platform::SheetInfo> SheetInfo;  // null: the sheet's own description
    std::optional<std::vector<platform::SpriteSequence>> AnimationInfo;
    std::optional<std::vector<std::string>> frames;
    std::string animSequence;
    double weight = 0, weightVariation = 0;
    double velocityStart = 0, velocityVariation = 0, velocityChange = 0;
    double directionStart = 0, directionVariation = 0;
    double rotationStart = 0, rotationVariation = 0, rotationChange = 0;
    bool autoOrientation = false;
    bool useEmitterRotation = true;
    double alphaStart = 1, alphaVariation = 0, fadeInSpeed = 0;
    double alphaMax = 1, alphaMaxVariation = 0;
    double alphaMin = 0, alphaMinVariation = 0;
    double fadeOutSpeed = 0, fadeOutDelay = 0;
    double scaleStart = 1, scaleVariation = 0, scaleInSpeed = 0, scaleMax = 0;
    double scaleOutSpeed = 0, scaleOutDelay = 0;
    bool bounceX = false, bounceY = false;
    double bounciness = 1;
    int emissionShape = 0;  // 0 point, 1 line, 2 ring, 3 disc
    double emissionRadius = 0;
    std::optional<double> emissionStep;
    double lastEmissionStep = 0;
    bool killOutsideScreen = true;
    double lifeTime = 1000;
    std::optional<bool> faceEmitter;
    int fxID = 0;
    std::optional<platform::BodyDef> PhysicsMaterial;
    std::optional<nlohmann::json> PhysicsProperties;  // body settings by name (linearDamping, isBullet...)
    int randomMotionMode = 0;
    double randomMotionInterval = 0, randomMotionAmount = 0;
    std::optional<std::string> text;
    std::string font;  // "": the system font
    double fontSize = 12;
    std::array<double, 3> textColor{255, 255, 255};
    std::string blendMode = "normal";
    std::array<double, 3> colorStart{255, 255, 255};
    std::optional<std::array<double, 3>> colorChange;  // none: 0, no change
    std::vector<platform::SoundHandle> sounds;          // empty: absent
    platform::PlayOptions soundProps{};
    std::shared_ptr<platform::Group> DrawParent;
    std::optional<std::array<double, 4>> drawArea;  // left, top, right, bottom; none: the screen
    platform::TapListener TapListener;
    platform::TouchListener TouchListener;
    std::optional<bool> scaleLoop, fadeLoop;
    nlohmann::json extra = nlohmann::json::object();  // fields without a meaning here

    // Sets one property from data; answers false when the value does not fit.
    bool set(std::string_view property, const nlohmann::json& value);
    // Whether the property has a value (absent defaults have none until given).
    bool hasValue(std::string_view property) const;
    // A record from data: every field is set by name (unknown ones go to `extra`).
    static ParticleProperties fromJson(const nlohmann::json& record);
};

// A registered type: its properties, shared by every emitter and live
// particle of the type, and the per-millisecond rates derived from them.
struct ParticleType : ParticleProperties {
    std::string name;
    double vs = 0, vv = 0, vc = 0, rc = 0, fi = 0, fo = 0, si = 0, so = 0, we = 0, wv = 0;
    double ccR = 0, ccG = 0, ccB = 0;
    platform::BlendMode blend = platform::BlendMode::Normal;
    std::vector<std::shared_ptr<const platform::Bitmap>> bitmaps;  // of imagePath, resolved once
    // `frames` resolved in the sheet, remade when the sheet, its description or the names change
    struct FrameRef {
        double width, height;
        float u0, v0, u1, v1;
    };
    std::vector<std::optional<FrameRef>> frameRefs;
    const void* frameRefsSource[3] = {nullptr, nullptr, nullptr};
    bool deleted = false;
};

// One type attached to an emitter.
struct ParticleAttachment {
    std::string name;
    std::shared_ptr<ParticleType> type;
    double emissionRate = 0;  // particles per ms (per-second figure / 1000)
    double delay = 0, duration = 0;
    double startTime = 0, endTime = 0;
    double particlesToEmit = 0;
    bool active = false;
};

// A segment of a custom emission shape: its length and angle.
class ParticleShapeSegment : public platform::Group {
public:
    double myWidth = 0, myAngle = 0;
};

class ParticleEmissionShape : public platform::Group {
public:
    double myWidth = 0, myAngle = 0;
    std::vector<std::shared_ptr<ParticleShapeSegment>> Segments;
    bool useEmitterRotation = false, cornersOnly = false;
};

// An emitter: a display group (position and rotation are the group's).
class VLParticleEmitter : public platform::Group {
public:
    bool loop = false, autoDestroy = false, active = false, oneShot = false;
    double startTime = 0;
    double scale = 1;
    bool hasListener() const { return listenerId_ != 0; }
    std::vector<ParticleAttachment> PTypeSettings;  // in attach order
    std::optional<platform::SoundHandle> Sound;
    platform::PlayOptions SoundProperties{};
    bool soundAutoStop = false;
    double soundDelay = 0;
    int soundChannel = 0;
    std::weak_ptr<platform::DisplayObject> FollowObject;
    bool followRotation = false;
    double followRotationOffset = 0, followXOff = 0, followYOff = 0;
    std::shared_ptr<platform::Line> Arrow;
    std::shared_ptr<ParticleEmissionShape> Shape;

    ParticleAttachment* attachment(std::string_view typeName);

private:
    friend class VLParticles;
    platform::ListenerId listenerId_ = 0;
    std::shared_ptr<const std::string> sharedName_;
    bool registered_ = false;
};

class VLFXField;

// The enter and leave events of a force field.
struct FXFieldEvent {
    const std::string& name;
    const char* phase;  // "enter" or "leave"
    VLFXField& FXField;
    int particleIndex;  // the particle's slot (GetParticle)
    double x, y;
    const std::string& particleType;
};
using FXFieldListener = std::function<void(const FXFieldEvent&)>;

// A force field: a display group (its marker) whose position and rotation
// are the group's; mode, strength and radius may be changed at any time.
class VLFXField : public platform::Group {
public:
    int mode = 0;  // 0 attract, 1 repel, 2 kill, 3 wind, 4 stream
    double strength = 1, radius = 1;
    int fxID = 0;
    bool enabled = true;
    std::uintptr_t uniqueID = 0;
    bool hasListener() const { return static_cast<bool>(Listener); }

private:
    friend class VLParticles;
    FXFieldListener Listener;  // the latest added, the one RemoveFXListener removes
    std::vector<FXFieldListener> registeredListeners_;  // every one added and not removed, in order
    bool registered_ = true;
};

// What GetParticle shows of one live particle (x, y in its parent group,
// speeds per ms, times on the engine clock).
struct Particle {
    bool isPhysicsParticle = false;
    std::shared_ptr<platform::DisplayObject> object;
    std::shared_ptr<ParticleType> PType;
    double x = 0, y = 0, rotation = 0, xSpeed = 0, ySpeed = 0;
    double alfa = 1, scale = 1, killTime = 0;
    std::array<double, 3> currColor{255, 255, 255};
    platform::BodyHandle body{};
    std::uintptr_t currFXField = 0;  // the uniqueID of the field it is in, 0 outside
    const std::string& typeName() const { return PType->name; }
};

// What every update reads and writes of one particle, in 96 bytes: speeds
// per ms, times on the engine clock, the type held by the slot, and the
// group its image was in at the last edge check (null: not known, it is
// read from the image again).
struct ParticleMotion {
    double x = 0, y = 0, xSpeed = 0, ySpeed = 0, weight = 0, rotation = 0, scale = 1, alfa = 1;
    double killTime = 0, fadeOutTime = 0;
    const ParticleType* type = nullptr;
    platform::Group* parent = nullptr;
};

// What a particle takes at birth from its type's alpha bounds and its
// emitter. Most particles have these defaults; only the others keep theirs
// in a slot of ParticleNumbers::looks (flagged in `live`), so that an
// update reads less memory for the rest.
struct ParticleLooks {
    double alphaMax = 1, alphaMin = 0, emitterAlpha = 1, emitterScale = 1;
};

// The per-frame numbers of every slot, in arrays indexed by slot - 1, so an
// update walks them in order and writes the images from them in one pass.
// The motion records hold what each update needs; the rest lie apart.
struct ParticleNumbers {
    // 0: a free slot; else the kind of particle, with a flag for own looks.
    std::vector<std::uint8_t> live;
    std::vector<ParticleMotion> motion;
    // Read only for the slots whose `live` flags looks other than the defaults.
    std::vector<ParticleLooks> looks;
    // Where a particle was before the update's move, for the steps that follow it.
    std::vector<double> lastX, lastY;
    // When the scale starts to change by the out speed (read only by types that have one).
    std::vector<double> scaleOutTime;
    std::vector<std::array<double, 3>> color;
    // The slot's image when it is the engine's own (written without dispatch), else null.
    std::vector<platform::DisplayObject*> ownImage;
    void addSlot();
    void clear();
};

// What a slot holds besides its numbers: its object, type and listeners.
// A free slot keeps its last type and emitter name for the next particle.
// A plain particle's birth and death touch only the first cache line.
struct alignas(64) ParticleSlot {
    bool alive = false;
    bool isPhysicsParticle = false;
    bool takesFill = false;
    bool reusable = false;  // `object` is a plain image that a later particle may show again
    bool carriesListener = false;
    bool listensToTouches = false;  // tapId or touchId is set
    bool holdsBody = false;         // `body` was set
    std::shared_ptr<platform::DisplayObject> object;
    std::shared_ptr<ParticleType> PType;
    std::shared_ptr<const std::string> emitterName;
    std::uintptr_t currFXField = 0;
    // Only for random motion, physics and touches.
    double lastRandomMotion = 0, nextRandomDir = 0, currRandomDir = 0;
    platform::BodyHandle body{};
    platform::ListenerId tapId = 0, touchId = 0;
};

struct VLParticlesParams {
    platform::Display* display = nullptr;         // required
    platform::Audio* audio = nullptr;             // emitter and particle sounds; none: silent
    platform::PhysicsWorld* physics = nullptr;    // physics particles; none: they move as plain ones
    Printer printer;                              // console lines; empty: stdout
};

class VLParticles {
public:
    VLParticles(Context& context, VLParticlesParams params);
    // With the context's display (required), audio and physics world (when installed).
    explicit VLParticles(Context& context);
    ~VLParticles();
    VLParticles(const VLParticles&) = delete;
    VLParticles& operator=(const VLParticles&) = delete;
    static std::shared_ptr<VLParticles> create(Context& context, VLParticlesParams params) {
        return std::make_shared<VLParticles>(context, std::move(params));
    }

    // --- engine state (readable; timeScale may be set by callers) ---
    bool debug = false;
    double gGravity = 0.98;
    double gEmitterColorR = 1, gEmitterColorG = 1, gEmitterColorB = 1;
    double gFXFieldColorR = 0, gFXFieldColorG = 1, gFXFieldColorB = 1;
    static constexpr double PI = 3.14159265358979323846;
    static constexpr double PI2 = 2 * PI;
    double gLastTime = 0;
    double gSuspTime = 0;
    double gLostTime = 0;
    int gSystemFrozen = 0;  // 0 running, 1 frozen by the application, 2 by the system
    int gParticlesRendered = 0;
    int gMaxParticles = 0;
    bool gCleanUpCalled = false;
    double timeScale = 1;
    double gScrW = 0, gScrH = 0;

    // The engine clock: runtime ms less the frozen time.
    double now() const;

    // --- emitters ---
    void CreateEmitter(const std::string& name, double x, double y, std::optional<double> rotation = {},
                       bool visible = false, bool loop = false, bool autoDestroy = false);
    void DeleteEmitter(const std::string& name);
    void ListEmitters();
    void StartEmitter(const std::string& name, bool oneShotMode = false);
    void StopEmitter(const std::string& name);
    void DefineEmissionShape(const std::string& name, const std::vector<double>& lines,
                             bool useEmitterRotation = false, bool cornersOnly = false, bool visible = false);
    void DeleteEmissionShape(const std::string& name);
    std::shared_ptr<VLParticleEmitter> GetEmitter(const std::string& name) const;
    std::optional<bool> EmitterIsActive(const std::string& name);
    void SetEmitterScale(const std::string& name, double scale);
    std::optional<double> GetEmitterScale(const std::string& name);
    // Receives the "particleKilled" runtime event (of every emitter); null removes.
    void SetEmitterListener(const std::string& name, platform::EventListener listener);
    void SetEmitterSound(const std::string& name, std::optional<platform::SoundHandle> sound, double soundDelay = 0,
                         bool autoStop = false, std::optional<platform::PlayOptions> soundProperties = {});
    void SetEmitterTarget(const std::string& emitterName, const std::shared_ptr<platform::DisplayObject>& object,
                          bool followRotation = false, std::optional<double> followRotationOffset = {},
                          std::optional<double> xOffset = {}, std::optional<double> yOffset = {});
    void ChangeEmissionRate(const std::string& emitterName, const std::string& typeName, double emissionRate);
    void SetEmitterColor(double r, double g, double b);
    const std::vector<std::string>& EmitterIndex() const { return emitterIndex_; }

    // --- particle types ---
    void CreateParticleType(const std::string& name, const std::optional<ParticleProperties>& properties);
    void SetParticleProperty(const std::string& name, const std::string& property, const nlohmann::json& value);
    void PrepareParticleSettings(const std::string& name);
    void DeleteParticleType(const std::string& name);
    // The shared record, for properties that are no data (listeners, sheets); null when missing.
    std::shared_ptr<ParticleType> GetParticleType(const std::string& name) const;
    void AttachParticleType(const std::string& emitterName, const std::string& typeName, double emissionRate,
                            double duration, double startDelay);
    // An empty type name detaches every type.
    void DetachParticleTypes(const std::string& emitterName, const std::string& typeName = "",
                             bool keepSound = false);
    void DeleteParticle(int slot);
    // An empty name clears every particle.
    void ClearParticles(const std::string& emitterName = "");
    void CleanUp();
    const std::vector<std::string>& ParticleTypeIndex() const { return typeIndex_; }

    // --- update and control ---
    void Update();
    void StartAutoUpdate();
    void StopAutoUpdate();
    bool autoUpdating() const { return enterFrameId_ != 0; }
    // The engine's handler of the application's "system" events (registered
    // when it is made): suspend freezes it, resume wakes it, others are ignored.
    void onSuspend(const nlohmann::json& event);
    void Freeze(bool bySystem = false);
    void WakeUp(bool bySystem = false);
    int CountParticles() const { return gParticlesRendered; }
    int CountEmitters(bool activeOnly = false) const;
    int GetMaxParticles() const { return gMaxParticles; }
    // The live particle in `slot` (from 1), or null. The record is a
    // snapshot, valid until the next call.
    const Particle* GetParticle(int slot) const;
    void UseSpriteAPI(std::shared_ptr<ParticleSpriteAPI> spriteFacility);
    void EnableDebug(bool state) { debug = state; }

    // --- force fields ---
    void CreateFXField(const std::string& name, std::optional<int> mode, double x, double y,
                       std::optional<double> strength = {}, std::optional<double> radius = {},
                       bool visible = false, std::optional<int> fxID = {});
    std::shared_ptr<VLFXField> GetFXField(const std::string& name) const;
    void EnableFXField(const std::string& name, bool state);
    void DeleteFXField(const std::string& name);
    // Replaces the field's listener (only one listens at a time).
    void AddFXListener(const std::string& name, FXFieldListener listener);
    void RemoveFXListener(const std::string& name);
    const std::vector<std::string>& FXFieldIndex() const { return fieldIndex_; }

    platform::Display& display() { return display_; }

private:
    void print(const std::string& line) const;
    void progress(const std::string& line) const;
    void removeEmitterFromIndex(const std::string& name);
    void dropEmitterListener(VLParticleEmitter& emitter);
    void stopEmitter(VLParticleEmitter& emitter);
    void restartEmitter(VLParticleEmitter& emitter, bool oneShot);
    void removeSound(VLParticleEmitter& emitter);
    void deriveSettings(ParticleType& type);

    // update steps
    void runEmitter(VLParticleEmitter& emitter, double time, double step);
    void followTarget(VLParticleEmitter& emitter, platform::Group& parent);
    void playEmitterSound(VLParticleEmitter& emitter, double time);
    void makeParticle(VLParticleEmitter& emitter, const EmissionPoint& point,
                      const std::shared_ptr<ParticleType>& shared, double radius, double time);
    int takeSlot();
    // Fetches what the birth in the next free slot will touch.
    void prefetchNextBirth() const;
    void releaseSlot(int slot);
    // Fetches what the death `n` places further on in dying_ will touch.
    void prefetchDeathAhead(size_t n) const;
    // The slot's object for this birth, or null when the type has nothing to show.
    platform::DisplayObject* makeDisplayObject(ParticleSlot& particle, ParticleType& type, platform::Group& parent,
                                               double x, double y);
    void resolveFrames(ParticleType& type);
    void placeOnShape(const VLParticleEmitter& emitter, const EmissionPoint& point, double& x, double& y,
                      double& rotation);
    void stepInOnePass(double time, double step, size_t count);
    void stepThroughFields(double time, double step, int highest);
    void killExpired(double time, int highest);
    // Takes the images that left in killExpired() out of their groups, one
    // pass per group, then finalizes them as removeSelf() does.
    void removeLeavingImages();
    void updateParticle(int slot, double time, double step);
    void tint(size_t i, double step);
    void writeImages(double time);
    void writeImage(const ParticleColumns& c, size_t i);
    void writeOtherObject(const ParticleColumns& c, size_t i);
    void moveParticle(size_t i, const ParticleType& type, double time, double step);
    void steerPhysicsParticle(size_t i, const ParticleType& type, double time);
    void applyFields(int slot, double time, double step);
    bool notifyField(VLFXField& field, const char* phase, int slot);
    // notifyField, then the particle (when still alive) remembers `remembered` as its field.
    bool notifyFieldThenRemember(VLFXField& field, const char* phase, int slot, std::uintptr_t remembered);
    void pushParticle(VLFXField& field, size_t i, double distance, double time, double step);
    void checkEdges(const ParticleColumns& c, size_t i, const TypeSteps& steps, double time, double lastX,
                    double lastY, EdgeRun& run);
    platform::Group* followParent(const ParticleColumns& c, size_t i, EdgeRun& run);
    void leaveArea(const ParticleColumns& c, size_t i, const ParticleType& type, platform::Point origin,
                   const std::array<double, 4>& area, double time, double lastX, double lastY);
    void beginEdgeChecks();
    void endEdgeChecks();
    // Whether the images noted in `noted` are still there.
    bool stillHolds(const platform::Group* noted);
    // The group the slot's image is in now, watched from here on.
    platform::Group* readParent(const ParticleColumns& c, size_t i);
    void killParticle(int slot);
    void deleteParticle(int slot, bool keepImage);
    bool stillAlive(int slot) const;
    void setFill(size_t i);
    // Births are put on top of their groups together, once per emitter pass.
    void raiseBorn();
    // Deletes the particles of the slots `doomed` picks, removing their
    // objects from their groups in one pass per group.
    template <class Doomed>
    void deleteParticles(Doomed doomed);
    void removeObjects(std::vector<std::shared_ptr<platform::DisplayObject>>& objects);
    static platform::Display* require(platform::Display* display);

    platform::Runtime& runtime_;
    platform::Random& random_;
    platform::Display& display_;
    platform::Audio* audio_;
    platform::PhysicsWorld* physics_;
    Printer printer_;

    std::unordered_map<std::string, std::shared_ptr<VLParticleEmitter>> emitters_;
    std::vector<std::string> emitterIndex_;
    std::vector<std::shared_ptr<VLParticleEmitter>> emitterOrder_;  // parallel to emitterIndex_
    std::vector<std::shared_ptr<VLParticleEmitter>> emitterPass_;   // snapshot reused by each update
    std::unordered_map<std::string, std::shared_ptr<ParticleType>> types_;
    std::vector<std::string> typeIndex_;
    std::unordered_map<std::string, std::shared_ptr<VLFXField>> fields_;
    std::vector<std::string> fieldIndex_;
    std::vector<std::shared_ptr<VLFXField>> fieldOrder_;

    std::vector<ParticleSlot> particles_;  // slot n lives at index n - 1
    ParticleNumbers numbers_;              // the same slots' per-frame numbers
    std::vector<std::uint64_t> freeSlots_;  // one bit per slot, set while it is free
    size_t freeHint_ = 0;                   // no free slot below index freeHint_
    std::vector<int> dying_;               // slots whose time was up in this update, in order
    // Images born in this emitter pass, with their groups, in order of birth
    // (held by their slots until they are raised).
    std::vector<std::pair<platform::Group*, platform::DisplayObject*>> born_;
    std::vector<platform::DisplayObject*> bornRun_;
    // Objects of particles deleted together, removed from their groups at once.
    std::vector<std::shared_ptr<platform::DisplayObject>>* doomedObjects_ = nullptr;
    // While deaths are batched, the kept images leaving their groups (each
    // held by its slot); removing them one by one from a large group would
    // cost a search and a shift each.
    bool batchesLeavingImages_ = false;
    std::vector<platform::DisplayObject*> leavingImages_;
    std::vector<platform::DisplayObject*> leavingRun_;
    mutable Particle view_;  // GetParticle's snapshot
    std::shared_ptr<ParticleImageArena> imageArena_;  // where the engine's images live
    std::shared_ptr<ParticleSpriteAPI> gSpriteAPI;

    platform::ListenerId enterFrameId_ = 0;
    platform::ListenerId systemListenerId_ = 0;
    nlohmann::json killEvent_;

    std::array<double, 4> screenArea_{};  // {0, 0, gScrW, gScrH} in the pass under way
    // The groups that hold images, with their count of children that left
    // as seen at the end of the last edge check: while it stands and the
    // group lives, the images noted in it are still there.
    struct WatchedGroup {
        platform::Group* group;
        std::weak_ptr<const platform::DisplayObject> alive;
        std::uint64_t seenRemovals;
        bool steady;  // for the pass under way
        bool used;    // some particle of this pass was noted in it
    };
    std::vector<WatchedGroup> watchedGroups_;
    platform::Group* lastWatched_ = nullptr;
    std::uintptr_t nextFieldIdentity_ = 0;
};

// The game's name for the engine.
using Sparkwell = VLParticles;

}  // namespace vl
