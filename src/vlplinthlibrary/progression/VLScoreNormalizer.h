// VLScoreNormalizer: rounds a score up, and a play count down, onto fixed
// ladders of values, so that many numbers fall into a few classes. The score
// ladder is scaled by `scale` of the optional global record configVLScore
// (1 without it), read at each call.
#pragma once

#include <string>
#include <variant>

namespace vl {

class Context;

class VLScoreNormalizer {
public:
    explicit VLScoreNormalizer(Context& context) : context_(&context) {}
    explicit VLScoreNormalizer(double scale) : scale_(scale) {}

    double normalize(double score) const;
    // Below 20 the rounded number; from 20 on its text followed by "+".
    static std::variant<double, std::string> normalizePlayCount(double playCount);
    double scale() const;

private:
    Context* context_ = nullptr;  // the globals' scale; without it `scale_`
    double scale_ = 1;
};

}  // namespace vl
