// PatternData: the pattern sets of the streamed world, data files under
// Patterns/ in the game's resources ("Patterns/LevelObjects0.json" is the
// module "Patterns.LevelObjects0"). A set holds weighted layers of pieces in
// editor units (four times the world scale) and the band its patterns stand
// in. Band values are written as expressions of the run's constants
// ("kHeightMinLevel4", "kDistanceGameStart+900", "screenBottom-700") and
// distribution pieces name a shared distribution ("kCollectibleDistribution1");
// both are resolved when the set is read.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vl {
class Context;
}

namespace pv {

struct PatternSet {
    std::string name;
    nlohmann::json layers = nlohmann::json::array();
    double minHeight = 0, maxHeight = 0;  // world y of the patterns' bottom edge
    std::optional<double> minDistance;    // world x before which none starts
};

// The twelve sets' names; the run streams nine of them.
const std::array<std::string_view, 12>& patternSetNames();

// The values the band expressions may name, at a screen bottom.
std::map<std::string, double, std::less<>> patternConstants(double screenBottom);
// A number as it stands, or "name", "name+n" or "name-n" over `constants`; throws vl::Error otherwise.
double resolvePatternValue(const nlohmann::json& value, const std::map<std::string, double, std::less<>>& constants);
// A shared distribution as json entries {number = {collectibleType}, freq}; throws for an unknown name.
nlohmann::json collectibleDistribution(std::string_view name);
// A set from its file's json; throws vl::Error naming the set when it is malformed
// (no layers, a layer without a bounding box, an unknown expression).
PatternSet patternSetFromJson(std::string name, const nlohmann::json& data,
                              const std::map<std::string, double, std::less<>>& constants);

// The sets of a library context, each read once (context.get<PatternSets>()).
class PatternSets {
public:
    explicit PatternSets(vl::Context& context) : context_(context) {}
    // Throws vl::Error when the file is missing or malformed: a run cannot stream without it.
    const PatternSet& set(std::string_view name);
    // Whether `set` is one of these (read here and kept as long as they are).
    bool holds(const PatternSet& set) const;

private:
    vl::Context& context_;
    std::map<std::string, PatternSet, std::less<>> sets_;
};

}  // namespace pv
