// GameConstants: the height bands.
#include "pondvault/config/GameConstants.h"

namespace pv {

HeightBands computeHeightBands(double screenBottom) {
    // Distances above the bottom of the screen: {lowest point, highest point}.
    static constexpr std::array<std::array<double, 2>, 8> kRise{{
        {38, 38},
        {130, 310},
        {732, 1250},
        {1552, 1552},
        {100, 300},
        {712, 1000},
        {1400, 1700},
        {300, 490},
    }};
    HeightBands bands{};
    for (std::size_t i = 0; i < bands.size(); ++i) {
        bands[i].minY = screenBottom - kRise[i][1];
        bands[i].maxY = screenBottom - kRise[i][0];
    }
    return bands;
}

}  // namespace pv
