// Collectible: the fireflies (coins), the gem bug (a token) and the three
// power-up bugs (bubble, turbo, magnet). A collectible is a group with the
// type's sprite and a dynamic sensor body held still by damping; it is idle,
// stuck to the tongue, or collected (invisible, body off, its sound pending).
// Distribution collectibles are recycled through one pool per type (38 in
// all), filled when a run is assembled.
#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Group.h"
#include "platform/display/Sprite.h"
#include "pondvault/run/Chain.h"
#include "pondvault/run/PatternPiece.h"
#include "pondvault/run/PiecePools.h"
#include "vlplinthlibrary/core/VLStateMachine.h"
#include "vlplinthlibrary/core/VLTimerControls.h"

namespace vl {
class Context;
}

namespace pv {

// A collectible's states and inputs. The library's state machine keys its
// table by text: name() answers each one's text.
enum class CollectibleState { kCollectibleStateIdle, kCollectibleStateStuck, kCollectibleStateCollected };
enum class CollectibleInput { kCollectibleInputStick, kCollectibleInputCollected };

const std::string& name(CollectibleState state);
const std::string& name(CollectibleInput input);
std::ostream& operator<<(std::ostream& out, CollectibleState state);
std::ostream& operator<<(std::ostream& out, CollectibleInput input);

// A set of sounds of which one plays, at pitchStart plus a random share of pitchVar.
struct SoundSet {
    std::vector<std::string_view> sounds;
    double pitchStart = 1;
    double pitchVar = 0;
};

struct CollectibleKind {
    std::string_view collectibleType;
    std::string_view shape;
    std::optional<int> value;  // coins of a firefly, tokens of the gem bug; none for power-ups
    std::string_view emitterType;
    std::optional<SoundSet> collectedSounds;
    std::size_t poolSize;
};
const std::array<CollectibleKind, 7>& collectibleKinds();
// Null for another type.
const CollectibleKind* collectibleKind(std::string_view collectibleType);

class Collectible : public PatternPiece, public LinkWeldable, public std::enable_shared_from_this<Collectible> {
public:
    static constexpr double kIdleDamping = 100;
    static constexpr int kMaxCollectSounds = 6;
    static constexpr double kCollectSoundSpacing = 50;  // ms between the collected sounds of one withdraw

    // A new idle collectible, visible, body active. Throws vl::Error for another type.
    static std::shared_ptr<Collectible> create(vl::Context& context, std::string_view collectibleType);
    ~Collectible() override;

    std::shared_ptr<platform::DisplayObject> display() const override { return group_; }
    const std::shared_ptr<platform::Group>& group() const { return group_; }
    const std::shared_ptr<platform::Sprite>& sprite() const { return sprite_; }
    std::string_view collectibleType() const override { return kind_->collectibleType; }
    const CollectibleKind& kind() const { return *kind_; }
    std::string_view emitterType() const { return kind_->emitterType; }
    platform::BodyHandle body() const { return body_; }
    platform::BodyHandle weldBody() const override { return body_; }
    const RunBodyTag& tag() const { return tag_; }
    static const SoundSet& stickSounds();
    // Set by the run on body contact, so a second contact of the same step does nothing.
    bool collected = false;

    CollectibleState state() const { return state_; }
    void transitionWithInput(CollectibleInput input);
    // Collected with its sound delayed by `soundDelay` ms, or silent.
    void collect(bool doNotPlaySound = false, double soundDelay = 0);
    // The collected-input settings of the n-th collectible (from 0) carried in on one withdraw.
    static std::pair<bool, double> withdrawSoundFor(int n) {
        return {n >= kMaxCollectSounds, kCollectSoundSpacing * n};
    }
    void resetState();

    void activate();
    void deactivate();
    bool hasTimers() const override { return true; }
    void pause() override;
    void resume() override;
    void stop() override;
    void playSound(const SoundSet& set);
    void playStickSound() { playSound(stickSounds()); }
    void playCollectedSound();
    void destroy() override;
    vl::VLTimerControls& timers() { return timers_; }

private:
    Collectible(vl::Context& context, const CollectibleKind& kind);
    std::shared_ptr<const vl::VLStateMachine::States> stateTable();
    // An on-enter hook that first records `state` as the collectible's state.
    vl::VLStateMachine::Hook entering(CollectibleState state, std::function<void(const nlohmann::json&)> action);

    vl::Context& context_;
    const CollectibleKind* kind_;
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<platform::Sprite> sprite_;
    platform::BodyHandle body_;
    RunBodyTag tag_;
    vl::VLTimerControls timers_;
    std::unique_ptr<vl::VLStateMachine> machine_;
    CollectibleState state_ = CollectibleState::kCollectibleStateIdle;
};

// The per-type collectible pools of a library context (context.get<CollectiblePools>()).
class CollectiblePools {
public:
    explicit CollectiblePools(vl::Context& context) : context_(context) {}
    ~CollectiblePools() { clearCache(); }

    std::shared_ptr<Collectible> retrieve(std::string_view collectibleType);
    // The oldest pooled collectible of the type, active, idle, shown, unrotated; null when the pool is empty.
    std::shared_ptr<Collectible> getCollectibleFromCache(std::string_view collectibleType);
    // Stops, deactivates and hides it; true when its pool took it or held it, false when full.
    bool addCollectibleToCache(const std::shared_ptr<Collectible>& collectible);
    void initCache();
    void clearCache() { pools_.clear(); }
    std::size_t pooledCount(std::string_view collectibleType) { return pools_.pooledCount(collectibleType); }
    std::size_t builtCount() const { return pools_.builtCount(); }

private:
    vl::Context& context_;
    PiecePools<Collectible> pools_;
};

}  // namespace pv
