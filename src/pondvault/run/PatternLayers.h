// PatternLayers: a pattern set's layers made ready for a stage: pieces of
// locked types taken out (their weight moved to a neighbour), each layer's
// weight and its pattern info. Filtering copies the set's json, so the
// layers of the context's own sets (context.get<PatternSets>()) are made
// once per set and lock list and shared by every stage of every run; the
// layers of any other set are made afresh on each call.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "pondvault/run/Pattern.h"
#include "pondvault/run/PatternData.h"

namespace vl {
class Context;
}

namespace pv {

struct WeightedLayer {
    std::shared_ptr<const PatternInfo> info;  // the filtered layer, at world scale
    nlohmann::json number;                    // the filtered layer
    double freq = 1;
};
using WeightedLayers = std::vector<WeightedLayer>;

class PatternLayers {
public:
    explicit PatternLayers(vl::Context& context) : context_(context) {}
    // The layers of `set` with `locked` types filtered out (the order of `locked` does not matter).
    std::shared_ptr<const WeightedLayers> layers(const PatternSet& set, const std::vector<std::string>& locked);

private:
    vl::Context& context_;
    std::map<std::pair<const PatternSet*, std::vector<std::string>>, std::shared_ptr<const WeightedLayers>> made_;
};

}  // namespace pv
