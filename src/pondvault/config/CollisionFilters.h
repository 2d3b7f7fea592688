// CollisionFilters: who meets whom in a run, in one table. Every physical
// thing of a run belongs to one category bit and names in its mask the
// categories it meets; two fixtures touch only when each one's mask holds the
// other's category. The physics shapes table ("Game-shapes") carries the same
// filters for the bodies it describes; the run's own sensors take theirs
// from here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/physics/PhysicsTypes.h"

namespace pv {

namespace category {
inline constexpr std::uint16_t kCharacter = 1;        // the frog's body parts
inline constexpr std::uint16_t kTongueLink = 2;
inline constexpr std::uint16_t kTongueTip = 4;
inline constexpr std::uint16_t kWater = 8;            // the lake's sensor
inline constexpr std::uint16_t kCollectible = 16;
inline constexpr std::uint16_t kPole = 32;            // the swing's rigid rod: meets nothing
inline constexpr std::uint16_t kAnchor = 64;          // leaves, logs, balloons, clouds, the moon
inline constexpr std::uint16_t kDetector = 128;       // the touch detector
inline constexpr std::uint16_t kMagnet = 256;         // the magnet's sensor
inline constexpr std::uint16_t kLaunchPlant = 512;    // start plant and carnivorous plants
inline constexpr std::uint16_t kHighScore = 1024;     // the best-distance sensors (torso only)
inline constexpr std::uint16_t kBounce = 2048;        // lily pads and the bubble
inline constexpr std::uint16_t kRadar = 4096;         // pinned to the torso, meets nothing
}  // namespace category

struct CollisionRow {
    std::string_view body;  // a kind of body (a shape name or the run's own sensor)
    platform::CollisionFilter filter;
};

namespace detail {
using namespace category;
inline constexpr std::uint16_t kCharacterMask = kWater | kCollectible | kAnchor | kLaunchPlant | kBounce;
}  // namespace detail

// The filters of every kind of body; limbs are every frog part but the torso.
inline constexpr std::array<CollisionRow, 14> kCollisionTable{{
    {"torso", {category::kCharacter, detail::kCharacterMask | category::kHighScore, 0}},
    {"limb", {category::kCharacter, detail::kCharacterMask, 0}},
    {"tongueLink", {category::kTongueLink, category::kCollectible | category::kDetector, 0}},
    {"tongueTip", {category::kTongueTip, category::kCollectible | category::kDetector, 0}},
    {"anchor", {category::kAnchor, category::kDetector, 0}},
    {"collectible",
     {category::kCollectible, category::kCharacter | category::kTongueLink | category::kTongueTip | category::kMagnet,
      0}},
    {"launchPlant", {category::kLaunchPlant, category::kCharacter, 0}},
    {"lilyPad", {category::kBounce, category::kCharacter, 0}},
    {"bubble", {category::kBounce, category::kCharacter, 0}},
    {"magnet", {category::kMagnet, category::kCollectible, 0}},
    {"detector", {category::kDetector, category::kAnchor, 0}},
    {"water", {category::kWater, category::kCharacter, 0}},
    {"highScore", {category::kHighScore, category::kCharacter, 0}},
    {"pole", {category::kPole, 0, 0}},
}};

// The filter of a kind of body in the table; the pole's (meets nothing) for an unknown kind.
constexpr platform::CollisionFilter collisionFilterFor(std::string_view body) {
    for (const CollisionRow& row : kCollisionTable) {
        if (row.body == body) return row.filter;
    }
    return {category::kPole, 0, 0};
}

inline constexpr bool filtersMeet(const platform::CollisionFilter& a, const platform::CollisionFilter& b) {
    return (a.maskBits & b.categoryBits) != 0 && (b.maskBits & a.categoryBits) != 0;
}

inline constexpr platform::CollisionFilter kCollisionFilterDetector = collisionFilterFor("detector");
inline constexpr platform::CollisionFilter kCollisionFilterPole = collisionFilterFor("pole");
inline constexpr platform::CollisionFilter kWaterCollisionFilter = collisionFilterFor("water");
inline constexpr platform::CollisionFilter kHighScoreSensorCollisionFilter = collisionFilterFor("highScore");
inline constexpr platform::CollisionFilter kRadarCollisionFilter{category::kRadar, 0, 0};

}  // namespace pv
