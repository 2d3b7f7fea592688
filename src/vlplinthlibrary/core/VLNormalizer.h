// VLNormalizer: maps a number onto a ladder of levels, so that scores and
// play counts are reported in a few coarse buckets.
#pragma once

#include <vector>

namespace vl {

class VLNormalizer {
public:
    VLNormalizer() = delete;

    // 1..20 by 1, 25..50 by 5, 60..100 by 10, 120..200 by 20, 300..1000 by 100.
    static const std::vector<double>& defaultLevels();
    // level x scale for the first level with value / scale <= level; the top
    // level x scale above it. Empty levels give the value unchanged.
    static double normalizeCeil(double value, double scale = 1, const std::vector<double>& levels = defaultLevels());
    // 0 below the first level; else the greatest level at or below
    // value / scale, times scale.
    static double normalizeFloor(double value, double scale = 1, const std::vector<double>& levels = defaultLevels());
};

}  // namespace vl
