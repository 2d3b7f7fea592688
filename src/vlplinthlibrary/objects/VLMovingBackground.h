// VLMovingBackground: an endless strip of images scrolling along one axis.
// A cyclic list of image infos is laid edge to edge across the screen; every
// moveBackground() moves the images by the velocity, builds the next image of
// the cycle where the strip would open a gap, and removes the images that
// left the screen. The screen edges decide everything (no frames or buffer).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class Group;
class ImageSheet;
}  // namespace platform

namespace vl {

class Context;

// A number, or a uniform draw between min and max for every image built.
struct VLOffsetRange {
    double min = 0, max = 0;
    static VLOffsetRange fixed(double value) { return VLOffsetRange{value, value}; }
};

// One of three forms, tried in this order: a file at a size, a frame of an
// image sheet by name, or a builder.
struct VLMovingBackgroundImage {
    std::string file;
    double width = 0, height = 0;
    std::shared_ptr<platform::ImageSheet> imageSheet;
    std::string imageName;
    std::function<std::shared_ptr<platform::DisplayObject>(const VLMovingBackgroundImage&)> newImage;
    VLOffsetRange offsetX, offsetY;
};

struct VLMovingBackgroundParams {
    std::vector<VLMovingBackgroundImage> images;  // at least one
    double senseX = -1, senseY = 0;               // exactly one component not 0
    double velocity = 0;                          // distance per moveBackground() along the sense
};

class VLMovingBackground {
public:
    // Checks the parameters, builds the group and runs the initial fill.
    static std::unique_ptr<VLMovingBackground> create(Context& context, VLMovingBackgroundParams params);

    const std::shared_ptr<platform::Group>& group() const { return group_; }
    // Reversing the direction flips the side on which new images are built.
    void setVelocity(double velocity);
    void moveBackground(std::optional<double> velocity = std::nullopt);

    double senseX() const { return senseX_; }
    double senseY() const { return senseY_; }
    size_t infoCount() const { return infos_.size(); }
    // The image built for position `index` (1-based), or null.
    std::shared_ptr<platform::DisplayObject> imageAt(size_t index) const;

private:
    struct Built {
        std::shared_ptr<platform::DisplayObject> object;
        double offsetX = 0, offsetY = 0;  // the drawn offsets of this image
    };

    explicit VLMovingBackground(Context& context) : context_(context) {}
    void initialize();
    bool infoToImage(size_t index);
    Built build(const VLMovingBackgroundImage& info);
    bool isOffScreen(const Built& image) const;
    bool leavesGap(const Built& neighbour) const;
    bool horizontal() const { return senseX_ != 0; }
    static double halfWidth(const platform::DisplayObject& object);
    static double halfHeight(const platform::DisplayObject& object);

    Context& context_;
    std::shared_ptr<platform::Group> group_;
    std::vector<VLMovingBackgroundImage> cycle_;  // the infos as given
    std::vector<VLMovingBackgroundImage> infos_;  // whole repetitions of the cycle
    std::vector<std::optional<Built>> built_;     // per info position
    double senseX_ = -1, senseY_ = 0;
    double velocity_ = 0;
    int creationSide_ = 1;
    std::optional<size_t> lastFilled_;
};

}  // namespace vl
