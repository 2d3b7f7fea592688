// GameConstants: the fixed tuning numbers of a run (physics speeds, boosts,
// the turbo pace, gravity), the eight height bands the world is streamed in
// and the distance from which the first patterns are placed. Speeds are in
// world units per second, times in milliseconds, y grows downward (negative
// y speeds point up). One world unit is one content unit.
#pragma once

#include <array>

namespace pv {

struct GameConstants {
    // Downward gravity in metres per second squared at the physics world's
    // 30 units per metre (420 world units per second squared).
    static constexpr double kGravity = 14;
    static constexpr double kRessurectXSpeed = 1040;
    static constexpr double kRessurectYSpeed = -1200;
    static constexpr double kCharacterBubbleXSpeed = 4;
    static constexpr double kCharacterBubbleYSpeed = 4;
    static constexpr double kTurboSpeedBoost = 16;
    static constexpr double kTurboBoostPeriod = 40;
    static constexpr double kCharacterThrowForce = 320;
    static constexpr double kCharacterWithdrawForce = 320;
    static constexpr double kCannonForce = 1600;
    static constexpr double kTrampolineForce = 1200;
};

// The world x from which pattern sets place their first patterns.
inline constexpr double kDistanceGameStart = 480;

// A band of world heights; the smaller y is the higher one.
struct HeightBand {
    double minY = 0;
    double maxY = 0;
};
using HeightBands = std::array<HeightBand, 8>;

// The bands kHeightMinLevel0/kHeightMaxLevel0 .. kHeightMinLevel7/kHeightMaxLevel7,
// measured up from the bottom of the visible screen. Computed once, from the
// screen geometry at the moment the run first loads.
HeightBands computeHeightBands(double screenBottom);

}  // namespace pv
