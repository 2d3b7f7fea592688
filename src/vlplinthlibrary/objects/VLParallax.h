// VLParallax: a background of tiled layers moving at different speeds, so
// far layers seem to travel more slowly than near ones. Each layer is a tiled
// grid in a group of its own inside the parallax group. The owner moves the
// parallax with its camera (setPosition, move), or lets it drift by itself
// every frame (start).
#pragma once

#include <memory>
#include <vector>

#include "platform/Events.h"
#include "vlplinthlibrary/objects/VLGridController.h"

namespace vl {

struct VLParallaxLayerParams {
    VLGridParams grid;  // its group is made by the parallax
    double layerXOffset = 0, layerYOffset = 0;
    // Share of every movement the layer follows: 1 moves with the parallax,
    // 0 stays still on the screen.
    double velocityFactorX = 1, velocityFactorY = 1;
    int zIndex = 1;  // position among the parallax group's children (1 = back)
};

struct VLParallaxParams {
    std::vector<VLParallaxLayerParams> layers;
    double velocity = 1;  // drift per frame while started, in content units
    double orientationX = -1, orientationY = 0;
};

class VLParallax {
public:
    struct Layer {
        std::shared_ptr<platform::Group> group;
        std::unique_ptr<VLGridController> grid;
        double factorX = 1, factorY = 1;
    };

    static std::unique_ptr<VLParallax> create(Context& context, VLParallaxParams params);
    ~VLParallax();
    VLParallax(const VLParallax&) = delete;
    VLParallax& operator=(const VLParallax&) = delete;

    const std::shared_ptr<platform::Group>& group() const { return group_; }
    const std::vector<Layer>& layers() const { return layers_; }

    // Moves every layer by (dx, dy) weighted with its factors; the parallax
    // group itself stays.
    void move(double dx, double dy);
    // Places the parallax group and counter-moves the layers so each moves on
    // the screen by the change weighted with its factors.
    void setPosition(double x, double y);
    // Empties every layer and queues the screen-sized area at (x, y); shows
    // nothing until the next update.
    void loadPosition(double x, double y);
    void start();
    void stop();
    double velocity = 1;
    double orientationX = -1, orientationY = 0;

private:
    explicit VLParallax(Context& context) : context_(context) {}
    Context& context_;
    std::shared_ptr<platform::Group> group_;
    std::vector<Layer> layers_;
    platform::ListenerId frameListener_ = 0;
};

}  // namespace vl
