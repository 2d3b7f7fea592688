// VLLevelIndicator: a discrete level shown as a straight line of markers,
// each empty or full (module "VLLevelIndicator"): level n shows the first n
// markers full. Marker images are made by VLStyle's `newImage`, reached
// through the module loader. Positions are content units relative to the
// indicator.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"

namespace vl {

class Context;

struct VLLevelMarkerImages {
    nlohmann::json emptyImage, fullImage;  // image params of VLStyle's newImage
};

struct VLLevelIndicatorParams {
    std::vector<VLLevelMarkerImages> levels;
    double offsetX = 0, offsetY = 0;             // step from one marker to the next
    std::optional<double> width, height;         // when given: first-to-last span instead
    int initialLevel = 1;
};

class VLLevelMarker : public platform::Group {
public:
    VLLevelMarker(std::shared_ptr<platform::DisplayObject> emptyImage, std::shared_ptr<platform::DisplayObject> fullImage);
    void setFull(bool isFull);
    bool isFull() const { return full_; }
    const std::shared_ptr<platform::DisplayObject>& emptyImage() const { return empty_; }
    const std::shared_ptr<platform::DisplayObject>& fullImage() const { return fullImage_; }

private:
    std::shared_ptr<platform::DisplayObject> empty_, fullImage_;  // either may be null when the style made none
    bool full_ = false;
};

class VLLevelIndicator : public platform::Group {
public:
    static std::shared_ptr<VLLevelIndicator> newDiscreteIndicator(Context& context, const VLLevelIndicatorParams& params);

    // Clamped to 0..the number of markers.
    void setLevel(int level);
    const std::vector<std::shared_ptr<VLLevelMarker>>& markers() const { return markers_; }

private:
    std::vector<std::shared_ptr<VLLevelMarker>> markers_;
};

}  // namespace vl
