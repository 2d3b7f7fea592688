// VLNormalizer: the level ladders of reported numbers.
#include "vlplinthlibrary/core/VLNormalizer.h"

namespace vl {

// Rounds numbers up or down to the steps of a ladder, working on value / scale and multiplying the
// chosen step back. Both searches scan from the front, so a ladder must ascend.
const std::vector<double>& VLNormalizer::defaultLevels() {
    static const std::vector<double> levels = [] {
        std::vector<double> ladder;
        auto add = [&](int from, int to, int step) {
            for (int level = from; level <= to; level += step) ladder.push_back(level);
        };
        add(1, 20, 1);
        add(25, 50, 5);
        add(60, 100, 10);
        add(120, 200, 20);
        add(300, 1000, 100);
        return ladder;
    }();
    return levels;
}

double VLNormalizer::normalizeCeil(double value, double scale, const std::vector<double>& levels) {
    if (levels.empty()) return value;
    double scaled = value / scale;
    // With the default ladder 22 becomes 25, and 230 at scale 10 becomes 250; 5000 stops at 1000.
    for (double level : levels) {
        if (scaled <= level) return level * scale;
    }
    return levels.back() * scale;
}

double VLNormalizer::normalizeFloor(double value, double scale, const std::vector<double>& levels) {
    if (levels.empty()) return value;
    double scaled = value / scale;
    if (scaled < levels.front()) return 0;
    double chosen = levels.front();
    for (double level : levels) {
        // 22 gives 20 and 250 gives 200, while 0.5 gives 0.
        if (level > scaled) break;
        chosen = level;
    }
    return chosen * scale;
}

}  // namespace vl
