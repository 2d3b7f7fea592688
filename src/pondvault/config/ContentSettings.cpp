// ContentSettings: image variant choice.
#include "pondvault/config/ContentSettings.h"

namespace pv {

std::string imageSuffixFor(const ContentSettings& settings, double scaleFactor) {
    std::string chosen;
    double best = 0;
    for (const ImageVariant& variant : settings.imageVariants) {
        // With the default variants, scale 1 leaves the suffix empty, 2 picks "-ipad" and 4
        // "-ipadhd". List order matters only between equal thresholds: the later wins.
        if (scaleFactor >= variant.fromScale && variant.fromScale >= best) {
            best = variant.fromScale;
            chosen = variant.suffix;
        }
    }
    return chosen;
}

}  // namespace pv
