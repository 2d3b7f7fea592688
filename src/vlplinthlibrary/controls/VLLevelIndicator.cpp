// VLLevelIndicator: marker layout and level display.
#include "vlplinthlibrary/controls/VLLevelIndicator.h"

#include <algorithm>

#include "vlplinthlibrary/controls/VLControlsStyle.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"

namespace vl {

// Builds a row of two-state markers and fills them up to a level. newDiscreteIndicator() creates
// and places the markers, and setLevel() then switches them by their index in markers_. Each
// marker shows one of its two images and hides the other.
VLLevelMarker::VLLevelMarker(std::shared_ptr<platform::DisplayObject> emptyImage,
                             std::shared_ptr<platform::DisplayObject> fullImage)
    : empty_(std::move(emptyImage)), fullImage_(std::move(fullImage)) {
    for (const auto& image : {empty_, fullImage_}) {
        if (!image) continue;
        image->setPosition(0, 0);
        insert(image);
    }
    setFull(false);
}

void VLLevelMarker::setFull(bool isFull) {
    full_ = isFull;
    if (empty_) empty_->setVisible(!isFull);
    if (fullImage_) fullImage_->setVisible(isFull);
}

std::shared_ptr<VLLevelIndicator> VLLevelIndicator::newDiscreteIndicator(Context& context,
                                                                         const VLLevelIndicatorParams& params) {
    auto indicator = std::make_shared<VLLevelIndicator>();
    const int n = static_cast<int>(params.levels.size());
    // A span is divided by the gaps between markers: five markers over a width of 100 stand 25
    // apart, at 0 to 100. The minimum of 1 avoids a division by zero for a single marker, which
    // sits at 0.
    const double stepX = params.width ? *params.width / std::max(1, n - 1) : params.offsetX;
    const double stepY = params.height ? *params.height / std::max(1, n - 1) : params.offsetY;
    auto style = n > 0 ? controlsStyle<contract::StyleFactories>(context) : nullptr;
    for (int i = 0; i < n; ++i) {
        const VLLevelMarkerImages& images = params.levels[static_cast<size_t>(i)];
        auto marker = std::make_shared<VLLevelMarker>(style ? style->newImage(images.emptyImage) : nullptr,
                                                      style ? style->newImage(images.fullImage) : nullptr);
        marker->setPosition(i * stepX, i * stepY);
        indicator->insert(marker);
        indicator->markers_.push_back(marker);
    }
    // This has to follow the loop, since setLevel() clamps to the markers present and would turn
    // any level into 0 before that.
    indicator->setLevel(params.initialLevel);
    return indicator;
}

void VLLevelIndicator::setLevel(int level) {
    const int n = static_cast<int>(markers_.size());
    level = std::clamp(level, 0, n);
    for (int i = 0; i < n; ++i) markers_[static_cast<size_t>(i)]->setFull(i < level);
}

}  // namespace vl
