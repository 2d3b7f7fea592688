// VLScoreNormalizer: score and play-count ladders (see the header).
#include "vlplinthlibrary/progression/VLScoreNormalizer.h"

#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLNormalizer.h"
#include "vlplinthlibrary/progression/VLProgressionRecords.h"

namespace vl {

using nlohmann::json;

namespace {

// Scores and play counts take separate paths to the shared rounding functions: a score goes up the
// default levels stretched by the scale, a play count goes down the ladder built here with a fixed
// scale of 1. That ladder is built once, on first use, and has every whole number to 20, then
// wider steps.
const std::vector<double>& playCountLadder() {
    static const std::vector<double> ladder = [] {
        std::vector<double> values;
        for (int value = 1; value <= 20; ++value) values.push_back(value);
        for (double value : {25, 30, 35, 40, 45, 50, 100}) values.push_back(value);
        return values;
    }();
    return ladder;
}

}  // namespace

double VLScoreNormalizer::scale() const {
    if (context_ == nullptr) return scale_;
    const json* record = context_->get<VLGlobals>().get("configVLScore").json();
    const double scale = record != nullptr && record->is_object() ? numberOr(*record, "scale", 1) : 1;
    // A zero, negative or NaN scale from the record falls back to 1; a scale given to the
    // constructor is returned as it is.
    return scale > 0 ? scale : 1;
}

double VLScoreNormalizer::normalize(double score) const {
    return VLNormalizer::normalizeCeil(score, scale(), VLNormalizer::defaultLevels());
}

std::variant<double, std::string> VLScoreNormalizer::normalizePlayCount(double playCount) {
    const double rounded = VLNormalizer::normalizeFloor(playCount, 1, playCountLadder());
    // The raw count decides the form: 19 stays a number, while 37 rounds to 35 and becomes text.
    if (playCount >= 20) return fmt::format("{}+", rounded);
    return rounded;
}

}  // namespace vl
