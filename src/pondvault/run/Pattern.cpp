// Pattern: pattern info, building and emptying patterns, the obstacle factory.
#include "pondvault/run/Pattern.h"

#include "platform/Random.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/Collectible.h"
#include "pondvault/run/ObstacleAttach.h"
#include "pondvault/run/ObstacleCannon.h"
#include "pondvault/run/ObstacleTrampoline.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace pv {

namespace {

// Builds patterns from layer data and takes them apart again. newPatternInfo scales a layer's
// items into PieceParams; Pattern::create turns each into a piece, through the obstacle factory or
// the collectible sources, and inserts its display object into the group. Anchors and drawn
// collectibles come from pools reached through the context, so removeItems offers pieces back
// before destroying those not taken. A pattern holds a plain pointer to its context, which must
// outlive it.
constexpr platform::Color kBoxColor{1, 1, 1, 180.0f / 255.0f};

bool isAnchorType(std::string_view type) { return anchorType(type) != nullptr; }
bool isCannonType(std::string_view type) { return type == kObstacleTypeCannon1 || type == kObstacleTypeCannon2; }

}  // namespace

PatternInfo newPatternInfo(const nlohmann::json& layer) {
    PatternInfo info;
    for (const auto& item : layer.value("items", nlohmann::json::array())) {
        PieceParams piece;
        piece.properties = item.value("properties", nlohmann::json::object());
        piece.x = item.value("x", 0.0) * kPatternScale;
        piece.y = item.value("y", 0.0) * kPatternScale;
        piece.width = item.value("width", 0.0) * kPatternScale;
        piece.height = item.value("height", 0.0) * kPatternScale;
        piece.rotation = item.value("angle", 0.0);
        // The box also sets the pattern's extent: 400 by 800 in the layer gives 100 by 200 here.
        // If a layer has several boxes, the last one counts.
        if (piece.properties.value("obstacleType", std::string()) == kObstacleTypeBoundingBox) {
            info.width = piece.width;
            info.height = piece.height;
        }
        info.items.push_back(std::move(piece));
    }
    return info;
}

std::optional<std::string> drawFromDistribution(const nlohmann::json& properties, double u) {
    const auto& entries = properties["collectibleDistribution"];
    double total = 0;
    // A stated total wins over the sum of the entries. When it exceeds that sum the draw can come
    // up empty: total 200, entries adding up to 100 and u = 0.9 start at 180 and end at 80, so no
    // type is returned.
    if (properties.contains("totalFreq")) {
        total = properties["totalFreq"].get<double>();
    } else {
        for (const auto& entry : entries) total += entry.value("freq", 0.0);
    }
    // Each entry takes its share off r, and the one that brings it to 0 or below is drawn. With
    // frequencies 50, 30, 20 and u = 0.6, r goes 60, 10, -20, which picks the second.
    double r = total * u;
    for (const auto& entry : entries) {
        const double freq = entry.value("freq", 0.0);
        r -= freq;
        // The test for a zero frequency matters at u = 0: r is then 0 from the start, and a
        // leading entry of frequency 0 would be drawn.
        if (freq != 0 && r <= 0) return entry["number"].value("collectibleType", std::string());
    }
    return std::nullopt;
}

// --- bounding box ---

std::shared_ptr<ObstacleBoundingBox> ObstacleBoundingBox::create(double width, double height) {
    auto box = std::make_shared<ObstacleBoundingBox>();
    box->rect_ = platform::Rect::create(width, height);
    box->rect_->setFillColor(kBoxColor);
    box->rect_->setVisible(false);
    return box;
}

std::string_view ObstacleBoundingBox::obstacleType() const { return kObstacleTypeBoundingBox; }

// --- the factory ---

std::shared_ptr<PatternPiece> Obstacle::create(vl::Context& context, const PieceParams& params) {
    const std::string type = params.properties.value("obstacleType", std::string());
    if (isAnchorType(type)) return context.get<AnchorPools>().retrieve(type, params.rotation);
    if (isCannonType(type)) {
        CannonParams plant;
        plant.obstacleType = type;
        plant.rotation = params.rotation;
        return ObstacleCannon::create(context, plant);
    }
    if (type == kObstacleTypeTrampoline1) return ObstacleTrampoline::create(context);
    if (type == kObstacleTypeBoundingBox) return ObstacleBoundingBox::create(params.width, params.height);
    return nullptr;
}

std::optional<bool> Obstacle::removeObstacle(vl::Context& context, const std::shared_ptr<PatternPiece>& obstacle) {
    if (!obstacle || !isAnchorType(obstacle->obstacleType())) return std::nullopt;
    // The cast is unchecked and relies on the anchor type test above.
    return context.get<AnchorPools>().addObstacleAttachToCache(std::static_pointer_cast<ObstacleAttach>(obstacle));
}

void Obstacle::initCaches(vl::Context& context) { context.get<AnchorPools>().initCache(); }

void Obstacle::clearCaches(vl::Context& context) { context.get<AnchorPools>().clearCache(); }

// --- patterns ---

std::shared_ptr<Pattern> Pattern::create(vl::Context& context, const PatternInfo& info) {
    auto pattern = std::make_shared<Pattern>();
    // Set before the loop because makePiece reaches the pools and the random source through it.
    pattern->context_ = &context;
    pattern->pieces_.reserve(info.items.size());
    for (const PieceParams& params : info.items) {
        auto piece = pattern->makePiece(params);
        // An unknown obstacle type or an empty draw yields no piece; the pattern is built without
        // it.
        if (!piece) continue;
        auto object = piece->display();
        // Moves the origin from the box's left edge to its top centre: in a box 100 wide, x = 50
        // becomes 0 and x = 10 becomes -40, while y stays.
        object->setPosition(params.x - info.width / 2, params.y);
        pattern->insert(object);
        pattern->pieces_.push_back(std::move(piece));
    }
    return pattern;
}

std::shared_ptr<PatternPiece> Pattern::makePiece(const PieceParams& params) {
    const nlohmann::json& properties = params.properties;
    // The order decides for an item with several of these keys: an obstacle type comes first, then
    // a fixed collectible, then a distribution.
    if (properties.contains("obstacleType")) return Obstacle::create(*context_, params);
    if (properties.contains("collectibleType")) {
        return Collectible::create(*context_, properties["collectibleType"].get<std::string>());
    }
    if (properties.contains("collectibleDistribution")) {
        // The random source advances for distribution pieces alone, so the other pieces do not
        // shift the sequence of draws.
        auto type = drawFromDistribution(properties, context_->random().next());
        if (type) return context_->get<CollectiblePools>().retrieve(*type);
    }
    return nullptr;
}

void Pattern::pause() {
    for (const auto& piece : pieces_) {
        if (piece->hasTimers()) piece->pause();
    }
}

void Pattern::resume() {
    for (const auto& piece : pieces_) {
        if (piece->hasTimers()) piece->resume();
    }
}

void Pattern::stop() {
    for (const auto& piece : pieces_) {
        if (piece->hasTimers()) piece->stop();
    }
}

void Pattern::removeItems() {
    for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it) {
        const std::shared_ptr<PatternPiece>& piece = *it;
        bool pooled = false;
        if (!piece->obstacleType().empty()) {
            // Both "not an anchor" and "the pool is full" become false here, and the piece is
            // destroyed below.
            pooled = Obstacle::removeObstacle(*context_, piece).value_or(false);
        } else if (!piece->collectibleType().empty()) {
            // Collectibles of a fixed type are offered too, although makePiece did not take them
            // from the pool.
            pooled = context_->get<CollectiblePools>().addCollectibleToCache(std::static_pointer_cast<Collectible>(piece));
        }
        if (!pooled) piece->destroy();
    }
    // Drops the pattern's own references, so calling this again finds nothing to return or
    // destroy.
    pieces_.clear();
}

}  // namespace pv
