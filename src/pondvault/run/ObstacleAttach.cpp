// ObstacleAttach: anchors, their tints and their pools.
#include "pondvault/run/ObstacleAttach.h"

#include "platform/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/GameShapes.h"
#include "pondvault/run/RunServices.h"
#include "pondvault/run/RunSheets.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLMath.h"

namespace pv {

// Builds, places, parks and recycles static anchors. A type's text is looked up in the table here,
// which fixes the image, the fixtures, the tinting and the pool size. AnchorPools::retrieve first
// tries the type's pool and builds a new anchor only when that yields none; both paths go through
// place, so an anchor is handed out visible, active and, if its type is tinted, freshly coloured.
// Returning one goes through park, which the next place undoes.
const std::array<AnchorType, 9>& anchorTypes() {
    static const std::array<AnchorType, 9> kTypes{{
        {kObstacleTypeAttach1, "leaf00", "Obstacles1-sheet", "leafOriginal", true, 15},
        {kObstacleTypeAttach2, "leaf01", "Obstacles1-sheet", "leafHorizontalFlip", true, 15},
        {kObstacleTypeAttach3, "leaf02", "Obstacles1-sheet", "leaf2Original", true, 15},
        {kObstacleTypeAttach4, "leaf03", "Obstacles1-sheet", "leaf2HorizontalFlip", true, 15},
        {kObstacleTypeAttach5, "log", "Obstacles1-sheet", "log", false, 4},
        {kObstacleTypeAttach6, "balloon", "Obstacles1-sheet", "balloon", false, 4},
        {kObstacleTypeAttach7, "cloud00", "Obstacles1-sheet", "cloud1", false, 4},
        {kObstacleTypeAttach8, "cloud01", "Obstacles1-sheet", "cloud2", false, 4},
        {kObstacleTypeAttach9, "moon", "Obstacles2-sheet", "moon", false, 1},
    }};
    return kTypes;
}

// The result points into a function-local static table, so it stays valid and an anchor can keep
// it as type_ without owning it.
const AnchorType* anchorType(std::string_view obstacleType) {
    for (const AnchorType& type : anchorTypes()) {
        if (type.obstacleType == obstacleType) return &type;
    }
    return nullptr;
}

// kColor11 and kColor12 repeat the RGB of kColor1 and kColor2, so leaves that look the same can
// carry different codes. Compare the codes, not the fills.
const std::array<LeafTint, 13>& leafTints() {
    static const std::array<LeafTint, 13> kTints{{
        {kColor1, 197, 255, 86},   {kColor2, 0, 255, 240},   {kColor3, 204, 84, 255},  {kColor4, 201, 183, 101},
        {kColor5, 226, 255, 111},  {kColor6, 111, 255, 179}, {kColor7, 79, 255, 255},  {kColor8, 43, 171, 46},
        {kColor9, 255, 206, 56},   {kColor10, 88, 197, 119}, {kColor11, 197, 255, 86}, {kColor12, 0, 255, 240},
        {kSpecialColor1, 255, 65, 65},
    }};
    return kTints;
}

// --- one anchor ---

ObstacleAttach::ObstacleAttach(vl::Context& context, const AnchorType& type)
    : context_(context), type_(&type), group_(platform::Group::create()), tag_{kObstaclesAttachBodyId, this} {}

std::shared_ptr<ObstacleAttach> ObstacleAttach::create(vl::Context& context, std::string_view obstacleType,
                                                       double rotation) {
    const AnchorType* type = anchorType(obstacleType);
    if (type == nullptr) throw vl::Error("ERROR : ObstacleAttach : new - unknown anchor type " + std::string(obstacleType));
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<ObstacleAttach> anchor(new ObstacleAttach(context, *type));
    anchor->image_ = context.get<RunSheets>().newFrameImage(type->sheet, std::string(type->frame));
    anchor->group_->insert(anchor->image_);
    platform::BodyDef def;
    def.type = platform::BodyType::Static;
    def.fixtures = runShapes(context).fixtures(type->shape);
    def.userData = tagValue(anchor->tag_);
    anchor->body_ = runPhysics(context).createBodyOn(anchor->group_, def);
    anchor->place(rotation);
    return anchor;
}

// Runs destroy even if a caller already has; body_ is then an empty handle.
ObstacleAttach::~ObstacleAttach() { destroy(); }

// Does not touch `used`: park clears the flag, and a new anchor starts with it false.
void ObstacleAttach::place(double rotation) {
    platform::PhysicsWorld& world = runPhysics(context_);
    world.setActive(body_, true);
    group_->setVisible(true);
    group_->setRotation(rotation);
    if (type_->tinted) drawColor();
}

void ObstacleAttach::park() {
    used = false;
    runPhysics(context_).setActive(body_, false);
    group_->setVisible(false);
}

void ObstacleAttach::destroy() {
    // find allows for a context without a physics world, so the display part is still removed in
    // that case.
    if (auto* world = context_.find<platform::PhysicsWorld>()) world->destroyBody(body_);
    body_ = {};
    group_->removeSelf();
}

void ObstacleAttach::drawColor() {
    // Built once, at the first draw. Weight 1 per row gives each row a chance of 1 in 13.
    static const std::vector<vl::WeightedEntry<std::size_t>> kDistribution = [] {
        std::vector<vl::WeightedEntry<std::size_t>> entries;
        for (std::size_t i = 0; i < leafTints().size(); ++i) entries.push_back({i, 1});
        return entries;
    }();
    // Should the draw yield no index, the first row is used.
    const std::size_t index = vl::drawNumberFromDistribution(kDistribution, context_.random()).value_or(0);
    const LeafTint& tint = leafTints()[index];
    // Fill channels run from 0 to 1: kColor4 (201, 183, 101) becomes about (0.79, 0.72, 0.40).
    image_->setFillColor({tint.red / 255.0f, tint.green / 255.0f, tint.blue / 255.0f, 1});
    colorCode_ = std::string(tint.colorCode);
}

// --- pools ---

std::shared_ptr<ObstacleAttach> AnchorPools::retrieve(std::string_view obstacleType, double rotation) {
    if (auto pooled = getObstacleAttachFromCache(obstacleType, rotation)) return pooled;
    return pools_.build([&] { return ObstacleAttach::create(context_, obstacleType, rotation); });
}

std::shared_ptr<ObstacleAttach> AnchorPools::getObstacleAttachFromCache(std::string_view obstacleType, double rotation) {
    auto anchor = pools_.take(obstacleType);
    if (anchor) anchor->place(rotation);
    return anchor;
}

bool AnchorPools::addObstacleAttachToCache(const std::shared_ptr<ObstacleAttach>& anchor) {
    if (!anchor) return false;
    // Parked before the offer, so an anchor that a full pool turns down is hidden and inactive as
    // well.
    anchor->park();
    return pools_.offer(anchor->obstacleType(), anchor);
}

void AnchorPools::initCache() {
    clearCache();
    for (const AnchorType& type : anchorTypes()) {
        // create hands over a placed anchor, so the second callback has to park it on its way into
        // the pool.
        pools_.fill(
            type.obstacleType, type.poolSize, [&] { return ObstacleAttach::create(context_, type.obstacleType); },
            [this](const std::shared_ptr<ObstacleAttach>& anchor) { addObstacleAttachToCache(anchor); });
    }
}

}  // namespace pv
