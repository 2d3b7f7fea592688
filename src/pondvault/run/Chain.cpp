// Chain: the tongue's links, their pool, welds and layout.
#include "pondvault/run/Chain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display/Display.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tweens.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/GameShapes.h"
#include "pondvault/run/RunServices.h"
#include "pondvault/run/SpriteChain.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace pv {

namespace {

// Builds the tongue as a row of jointed physics links in which the first is the tip and each later
// one is joined to the link before it. Links are taken from a pool, or built when it has none, and
// go back there on removal. Extending lays the row along a straight line with the tip at the far
// end, and contracting gathers it, hidden, on the last link. Other objects can be welded to a
// link, with both sides recording the bond, and those welds are released before a link is pooled
// or the row contracts.
constexpr double kLinkTurnLimit = 45;  // degrees either way between neighbouring links

// Missing components count as 1, so {0.5} becomes (0.5, 1, 1). Alpha is fixed at 1 and a fourth
// component is ignored.
platform::Color tintOf(const vl::VLColor& color) {
    return platform::Color{static_cast<float>(color.size() > 0 ? color[0] : 1),
                           static_cast<float>(color.size() > 1 ? color[1] : 1),
                           static_cast<float>(color.size() > 2 ? color[2] : 1), 1};
}

}  // namespace

// --- links and their welds ---

void ChainLink::attachObject(const std::shared_ptr<LinkWeldable>& object, double x, double y) {
    if (!object || world == nullptr) return;
    if (std::find(attachedObjects.begin(), attachedObjects.end(), object) != attachedObjects.end()) return;
    if (!object->attachedLink.expired()) return;
    attachedObjects.push_back(object);
    // Weak, because the link already owns the object through attachedObjects; a shared pointer
    // back would keep both alive forever.
    object->attachedLink = weak_from_this();
    // The key is a raw address. It stays valid because attachedObjects holds the object for as
    // long as the entry exists.
    attachedObjectsJoints[object.get()] = world->createWeldJoint({.bodyA = body, .bodyB = object->weldBody(), .anchorX = x, .anchorY = y});
}

void ChainLink::unattachObject(const std::shared_ptr<LinkWeldable>& object) {
    auto it = std::find(attachedObjects.begin(), attachedObjects.end(), object);
    if (it == attachedObjects.end() || object->attachedLink.expired()) return;
    release(static_cast<std::size_t>(it - attachedObjects.begin()));
}

// Releases from the back, so no remaining element has to shift.
void ChainLink::unattachObjects() {
    while (!attachedObjects.empty()) release(attachedObjects.size() - 1);
}

void ChainLink::release(std::size_t index) {
    // A copy, not a reference: the erase below may drop the last other owner, and the object is
    // still used after it.
    std::shared_ptr<LinkWeldable> object = attachedObjects[index];
    auto joint = attachedObjectsJoints.find(object.get());
    if (joint != attachedObjectsJoints.end()) {
        if (world != nullptr) world->destroyJoint(joint->second);
        attachedObjectsJoints.erase(joint);
    }
    attachedObjects.erase(attachedObjects.begin() + static_cast<std::ptrdiff_t>(index));
    object->attachedLink.reset();
}

// --- the pool ---

ChainLinkPool::ChainLinkPool(vl::Context& context)
    : context_(context), world_(runPhysics(context)), display_(runDisplay(context)) {}

ChainLinkPool::~ChainLinkPool() {
    // The world may already be gone at the context's end; bodies go with it then.
    cache_.cleanupAllCaches([](const std::shared_ptr<ChainLink>& link) { link->sprite->removeSelf(); });
}

std::shared_ptr<ChainLink> ChainLinkPool::build(std::string_view cacheId, const std::string& chainType) {
    // Any id other than the tip's builds an ordinary link.
    const bool tip = cacheId == ChainLink::kTipCacheId;
    auto link = std::make_shared<ChainLink>();
    link->cacheId = std::string(tip ? ChainLink::kTipCacheId : ChainLink::kLinkCacheId);
    link->chainType = chainType;
    link->world = &world_;
    link->hasTopJoint = !tip;
    link->sprite = tip ? SpriteChain::newTip(context_, {chainType}) : SpriteChain::newLink(context_, {chainType});
    link->sprite->setPosition(0, 0);
    platform::BodyDef def;
    def.fixtures = runShapes(context_).fixtures(tip ? "chain_tip" : "chain_link");
    link->body = world_.createBodyOn(link->sprite, def);
    // Counts links ever built; destroy does not lower it.
    ++built_;
    return link;
}

// The welds refer to the link's body, so they are released while that body still exists.
void ChainLinkPool::destroy(const std::shared_ptr<ChainLink>& link) {
    link->unattachObjects();
    world_.destroyBody(link->body);
    link->sprite->removeSelf();
}

// Links of an earlier type are destroyed first, so the pool holds only the new one. The ordinary
// links are filled to capacity, while a single tip is made whatever the tip capacity is.
void ChainLinkPool::initCache(const std::string& chainType) {
    clearCache();
    cache_.addCacheForId(std::string(ChainLink::kLinkCacheId), kLinkCapacity);
    cache_.addCacheForId(std::string(ChainLink::kTipCacheId), kTipCapacity);
    for (std::size_t i = 0; i < kLinkCapacity; ++i) addChainLinkToCache(build(ChainLink::kLinkCacheId, chainType));
    addChainLinkToCache(build(ChainLink::kTipCacheId, chainType));
}

bool ChainLinkPool::addChainLinkToCache(const std::shared_ptr<ChainLink>& link) {
    world_.setActive(link->body, false);
    world_.setAwake(link->body, false);
    link->sprite->setVisible(false);
    // Moved to the stage so that a pooled link no longer sits in the group of the chain that used
    // it.
    display_.stage().insert(link->sprite);
    return cache_.addObjectToCacheId(link->cacheId, link);
}

// Returns null when the pool has no link of this kind. The link comes back visible, unrotated and
// white, with its body active but asleep; placing and tinting it is left to the caller.
std::shared_ptr<ChainLink> ChainLinkPool::getChainLinkFromCache(std::string_view cacheId) {
    auto link = cache_.getObjectFromCacheId(std::string(cacheId));
    if (!link) return nullptr;
    world_.setActive(link->body, true);
    world_.setAwake(link->body, false);
    link->sprite->setVisible(true);
    link->sprite->setRotation(0);
    link->sprite->setFillColor(platform::Color{1, 1, 1, 1});
    return link;
}

void ChainLinkPool::clearCache() {
    cache_.cleanupAllCaches([this](const std::shared_ptr<ChainLink>& link) { destroy(link); });
}

std::size_t ChainLinkPool::pooledCount(std::string_view cacheId) {
    // An id that has no cache yet counts as zero.
    return cache_.hasCacheForId(std::string(cacheId)) ? cache_.getCacheForId(std::string(cacheId)).count() : 0;
}

// --- the tongue ---

int Chain::linkCountFor(double length) { return std::max(2, static_cast<int>(std::ceil(length / kLinkLength - 1e-9))); }

Chain::Chain(vl::Context& context, ChainParams params)
    : context_(context),
      world_(runPhysics(context)),
      pool_(context.get<ChainLinkPool>()),
      params_(std::move(params)),
      group_(vl::VLPhysicsGroup::newGroup()) {}

// Drops only the collision listeners. Handing the links back to the pool is the work of teardown.
Chain::~Chain() {
    for (auto& [token, ids] : listeners_) {
        for (platform::ListenerId id : ids) world_.removeListener(id);
    }
}

std::shared_ptr<Chain> Chain::create(vl::Context& context, ChainParams params) {
    std::shared_ptr<Chain> chain(new Chain(context, std::move(params)));
    const ChainParams& p = chain->params_;
    // The count follows the straight distance: 3.2 link lengths give 4 links and exactly 3 give 3,
    // because the small tolerance absorbs rounding. Very short distances still give 2, a tip and
    // one link.
    const int count = linkCountFor(std::hypot(p.finalX - p.initialX, p.finalY - p.initialY));
    for (int i = 0; i < count; ++i) chain->addLink();
    return chain;
}

std::shared_ptr<ChainLink> Chain::newLink() { return pool_.build(ChainLink::kLinkCacheId, params_.chainType); }
std::shared_ptr<ChainLink> Chain::newTip() { return pool_.build(ChainLink::kTipCacheId, params_.chainType); }

// Appends at the end: the first call takes a tip, later calls ordinary links. The link is placed
// and stored before it is joined, since joinLink reads the body positions and the neighbour is
// found as the second to last entry.
void Chain::addLink() {
    const bool first = links_.empty();
    std::shared_ptr<ChainLink> link = pool_.getChainLinkFromCache(first ? ChainLink::kTipCacheId : ChainLink::kLinkCacheId);
    if (!link) link = first ? newTip() : newLink();
    group_->insert(link->sprite);
    link->sprite->setFillColor(tintOf(params_.currentColor));
    double x = 0, y = 0;
    if (!first) {
        const ChainLink& previous = *links_.back();
        // Lines the new link's top joint up with the previous link's bottom joint. A previous link
        // at x 10 with its bottom joint at 2, and a top joint at 3, gives x 9.
        x = previous.sprite->x() + previous.bottomJoint.x - link->topJoint.x;
        y = previous.sprite->y() + kLinkLength;
    }
    world_.setTransform(link->body, x, y, 0);
    links_.push_back(link);
    if (!first) joinLink(link, links_[links_.size() - 2]);
}

// Both joints take their anchors from where the bodies are now, so the links must already be in
// place. The distance joint runs between the two positions, and the pivot sits at the new link's
// top joint and limits the bend. The handles are kept on the later link of the pair.
void Chain::joinLink(const std::shared_ptr<ChainLink>& link, const std::shared_ptr<ChainLink>& toLink) {
    const platform::PhysicsPoint a = world_.position(link->body), b = world_.position(toLink->body);
    link->distanceJoint = world_.createDistanceJoint(
        {.bodyA = link->body, .bodyB = toLink->body, .anchorAX = a.x, .anchorAY = a.y, .anchorBX = b.x, .anchorBY = b.y,
         .frequency = 0, .dampingRatio = 1});
    link->pivotJoint = world_.createPivotJoint({.bodyA = link->body, .bodyB = toLink->body,
                                                .anchorX = a.x + link->topJoint.x, .anchorY = a.y + link->topJoint.y,
                                                .enableLimit = true, .lowerAngle = -kLinkTurnLimit,
                                                .upperAngle = kLinkTurnLimit});
}

void Chain::unjoinLink(const std::shared_ptr<ChainLink>& link) {
    if (link->pivotJoint.isSet()) world_.destroyJoint(link->pivotJoint);
    if (link->distanceJoint.isSet()) world_.destroyJoint(link->distanceJoint);
    // Cleared so that a link reused from the pool carries no old handles and a second call does
    // nothing.
    link->pivotJoint = {};
    link->distanceJoint = {};
}

// Removes from the end, so the tip goes last. The joints to the neighbour are stored on the link
// being removed, so unjoining it frees the pair completely.
void Chain::removeLink() {
    if (links_.empty()) return;
    std::shared_ptr<ChainLink> link = links_.back();
    links_.pop_back();
    link->unattachObjects();
    unjoinLink(link);
    // The pool refuses a link when it can't store it, and the link is then destroyed.
    if (!pool_.addChainLinkToCache(link)) pool_.destroy(link);
}

void Chain::teardown() {
    while (!links_.empty()) removeLink();
    for (auto& [token, ids] : listeners_) {
        for (platform::ListenerId id : ids) world_.removeListener(id);
    }
    // Emptied so that the destructor does not remove the same listeners again.
    listeners_.clear();
}

// Places the tip at the final point and the others at steps of one link length back towards the
// start. The initial point only sets the direction; the number of links does not change. From (0,
// 0) to (0, -100) the angle is -90 degrees, so the rotation is 0; from (0, 0) to (100, 0) the
// rotation is 90.
void Chain::extend(double initialX, double initialY, double finalX, double finalY) {
    const double angle = std::atan2(finalY - initialY, finalX - initialX);
    const double rotation = 90 + angle * 180 / std::numbers::pi;
    for (std::size_t k = 0; k < links_.size(); ++k) {
        const double along = static_cast<double>(k) * kLinkLength;
        // Undoes the hiding done by contract.
        links_[k]->sprite->setVisible(true);
        world_.setTransform(links_[k]->body, finalX - along * std::cos(angle), finalY - along * std::sin(angle), rotation);
        // Placing a body does not express a movement, so speed left from before is cleared.
        world_.setLinearVelocity(links_[k]->body, 0, 0);
        world_.setAngularVelocity(links_[k]->body, 0);
    }
}

// The links stay in the row with their joints intact, so a later extend can lay them out again;
// only the welds are dropped. The last link's position is read once, before any link moves.
void Chain::contract() {
    if (links_.empty()) return;
    const platform::PhysicsPoint last = world_.position(links_.back()->body);
    for (const auto& link : links_) {
        link->unattachObjects();
        world_.setPosition(link->body, last.x, last.y);
        link->sprite->setVisible(false);
    }
}

// One token stands for a listener on each link present at the time of the call. Links added later
// are not covered, and an empty chain still yields a valid token.
int Chain::addEventListener(platform::CollisionListener listener) {
    const int token = nextToken_++;
    std::vector<platform::ListenerId>& ids = listeners_[token];
    for (const auto& link : links_) ids.push_back(world_.addCollisionListener(link->body, listener));
    return token;
}

// An unknown or already removed token is ignored.
void Chain::removeEventListener(int token) {
    auto it = listeners_.find(token);
    if (it == listeners_.end()) return;
    for (platform::ListenerId id : it->second) world_.removeListener(id);
    listeners_.erase(it);
}

// Starts a separate transition per link with the same colours and duration, so the whole row
// changes together.
void Chain::changeRopeColor(const vl::VLColor& from, const vl::VLColor& to, double time) {
    platform::Tweens& tweens = runTweens(context_);
    for (const auto& link : links_) {
        vl::VLColorTransitionParams step;
        step.colorFrom = from;
        step.colorTo = to;
        step.time = time;
        vl::VLColorTransition::colorTransition(tweens, link->sprite, step);
    }
}

}  // namespace pv
