// SkyBands: walks the run's sky from the lake up past space, for the tests
// that look at its gradient bands.
#pragma once

#include "platform/display/Shapes.h"
#include "pondvault/run/GameBackground.h"

namespace runtest {

// Moves `background` up from the screen's bottom in steps of 96 units to
// 384 above the sky's 1536, calling `visit(height, band)` for each gradient
// band of the sky shown at each step.
template <class Visit>
void forEachSkyBand(pv::GameBackground& background, double screenLeft, double screenBottom, Visit&& visit) {
    for (double height = 0; height <= 1536 + 384; height += 96) {
        background.setPosition(screenLeft, screenBottom + height);
        for (const auto& band : background.skyGroup()->children()) {
            const auto* rect = dynamic_cast<const platform::Rect*>(band.get());
            if (rect == nullptr || !rect->hasGradient()) continue;
            visit(height, *rect);
        }
    }
}

}  // namespace runtest
