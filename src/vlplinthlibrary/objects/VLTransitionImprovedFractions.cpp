// The tween engine's fraction listeners.
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

#include <vector>

#include "vlplinthlibrary/objects/VLTransitionImprovedInternal.h"

namespace vl {

namespace {

// Fires a tween's fraction listeners once progress reaches them, each once per pass, since a loop
// clears the used marks; a tween without extras answers one shared empty list.
const std::vector<VLTweenFraction> kNoTweenFractions;

}  // namespace

const std::vector<VLTweenFraction>& VLTween::fractions() const {
    return extras_ != nullptr ? extras_->fractions : kNoTweenFractions;
}

void VLTween::fireFractions(double reached) {
    if (extras_ == nullptr) return;
    for (VLTweenFraction& fraction : extras_->fractions) {
        if (!fraction.used && fraction.fraction <= reached) {
            // Marked before the call, so a listener that leads back here is not fired twice.
            fraction.used = true;
            if (fraction.listener) fraction.listener(*object_, fraction.fraction);
        }
    }
}

}  // namespace vl
