// ObstacleAttach: the anchors the tongue sticks to (four leaves, a log, a
// balloon, two clouds and the moon). An anchor is a group with the type's
// image and a static body; leaves carry one of thirteen colour codes, drawn
// afresh at every placement. Anchors are recycled through one pool per type
// (77 in all), filled when a run is assembled: a placed anchor is visible
// with an active body, a pooled one hidden with its body off, left inside
// its last display parent until a pattern takes it again.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/Group.h"
#include "platform/display/Image.h"
#include "pondvault/run/PatternPiece.h"
#include "pondvault/run/PiecePools.h"

namespace vl {
class Context;
}

namespace pv {

struct AnchorType {
    std::string_view obstacleType;
    std::string_view frame;
    std::string_view sheet;
    std::string_view shape;
    bool tinted;
    std::size_t poolSize;
};
// The nine anchor types; null for another type.
const AnchorType* anchorType(std::string_view obstacleType);
const std::array<AnchorType, 9>& anchorTypes();

struct LeafTint {
    std::string_view colorCode;
    int red, green, blue;  // 0 to 255
};
// The thirteen codes in draw order, each drawn with the same chance.
const std::array<LeafTint, 13>& leafTints();

class ObstacleAttach : public PatternPiece {
public:
    // A new anchor of a type of the table, placed: visible, body active. Throws vl::Error for another type.
    static std::shared_ptr<ObstacleAttach> create(vl::Context& context, std::string_view obstacleType,
                                                  double rotation = 0);
    ~ObstacleAttach() override;

    std::shared_ptr<platform::DisplayObject> display() const override { return group_; }
    const std::shared_ptr<platform::Group>& group() const { return group_; }
    std::string_view obstacleType() const override { return type_->obstacleType; }
    const std::shared_ptr<platform::Image>& image() const { return image_; }
    platform::BodyHandle body() const { return body_; }
    const RunBodyTag& tag() const { return tag_; }
    // Leaves only: the code of this placement.
    const std::optional<std::string>& colorCode() const { return colorCode_; }
    // Set by the run at the first stick of a placement.
    bool used = false;

    // Shows the anchor turned by `rotation`, body on, and gives a leaf a fresh colour.
    void place(double rotation);
    // Hides it and turns its body off.
    void park();
    void destroy() override;

private:
    ObstacleAttach(vl::Context& context, const AnchorType& type);
    void drawColor();

    vl::Context& context_;
    const AnchorType* type_;
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<platform::Image> image_;
    platform::BodyHandle body_;
    RunBodyTag tag_;
    std::optional<std::string> colorCode_;
};

// The per-type anchor pools of a library context (context.get<AnchorPools>()).
class AnchorPools {
public:
    explicit AnchorPools(vl::Context& context) : context_(context) {}
    ~AnchorPools() { clearCache(); }

    // A pooled anchor of the type placed with that rotation, or a new one when its pool is empty.
    std::shared_ptr<ObstacleAttach> retrieve(std::string_view obstacleType, double rotation = 0);
    // The oldest pooled anchor of the type, placed; null when the pool is empty.
    std::shared_ptr<ObstacleAttach> getObstacleAttachFromCache(std::string_view obstacleType, double rotation);
    // Parks the anchor (used false); true when its pool took it or held it, false when full.
    bool addObstacleAttachToCache(const std::shared_ptr<ObstacleAttach>& anchor);
    // Fresh pools of the table's sizes, each filled to capacity.
    void initCache();
    // Destroys every pooled anchor and empties the pools.
    void clearCache() { pools_.clear(); }
    std::size_t pooledCount(std::string_view obstacleType) { return pools_.pooledCount(obstacleType); }
    // Anchors built since the context began (pool fills included).
    std::size_t builtCount() const { return pools_.builtCount(); }

private:
    vl::Context& context_;
    PiecePools<ObstacleAttach> pools_;
};

}  // namespace pv
