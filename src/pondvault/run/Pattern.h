// Pattern: one layer of pattern data made into a group of pieces at world
// scale. Pattern info is the layer read at 0.25 (pieces' centres and sizes,
// the bounding box's size as the pattern's). A pattern is a physics-safe
// group whose origin is the top centre of its bounding box: moving it moves
// every piece, so bodies stay in world coordinates. Emptying it returns
// anchors and distribution collectibles to their pools and destroys the rest.
// The obstacle factory (`Obstacle`) makes pieces by obstacle type.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Shapes.h"
#include "pondvault/run/PatternPiece.h"
#include "vlplinthlibrary/objects/VLPhysicsGroup.h"

namespace vl {
class Context;
}

namespace pv {

inline constexpr double kPatternScale = 0.25;

struct PieceParams {
    nlohmann::json properties = nlohmann::json::object();  // obstacleType, collectibleType or collectibleDistribution
    double x = 0, y = 0;           // centre, layer coordinates (origin at the box's top-left)
    double width = 0, height = 0;
    double rotation = 0;           // degrees, unscaled
};

struct PatternInfo {
    std::vector<PieceParams> items;  // the layer's order, the bounding box included
    double width = 0, height = 0;    // the bounding box's
    std::vector<std::string> lockedTypes;
};

// The info of a layer of pattern data.
PatternInfo newPatternInfo(const nlohmann::json& layer);

// The invisible box that gives a pattern its extent.
class ObstacleBoundingBox : public PatternPiece {
public:
    static std::shared_ptr<ObstacleBoundingBox> create(double width, double height);
    std::shared_ptr<platform::DisplayObject> display() const override { return rect_; }
    std::string_view obstacleType() const override;
    void destroy() override { rect_->removeSelf(); }

private:
    std::shared_ptr<platform::Rect> rect_;
};

class Pattern : public vl::VLPhysicsGroup {
public:
    // Builds the pieces of `info` into a new pattern at (0, 0).
    static std::shared_ptr<Pattern> create(vl::Context& context, const PatternInfo& info);

    const std::vector<std::shared_ptr<PatternPiece>>& pieces() const { return pieces_; }
    // Passed on to the pieces that run timers, in child order.
    void pause();
    void resume();
    void stop();
    // Back to the pools, or destroyed, the last piece first. Pooled pieces stay inside, hidden.
    void removeItems();

private:
    std::shared_ptr<PatternPiece> makePiece(const PieceParams& params);

    vl::Context* context_ = nullptr;
    std::vector<std::shared_ptr<PatternPiece>> pieces_;
};

// The obstacle factory.
namespace Obstacle {
// An anchor (pooled), a launch plant, a lily pad or a bounding box; null for another type.
std::shared_ptr<PatternPiece> create(vl::Context& context, const PieceParams& params);
// True when an anchor's pool took it, false when full, nothing for other obstacles.
std::optional<bool> removeObstacle(vl::Context& context, const std::shared_ptr<PatternPiece>& obstacle);
void initCaches(vl::Context& context);
void clearCaches(vl::Context& context);
}  // namespace Obstacle

// The collectible type a distribution piece draws (r = totalFreq x u); none when every entry was filtered out.
std::optional<std::string> drawFromDistribution(const nlohmann::json& properties, double u);

}  // namespace pv
