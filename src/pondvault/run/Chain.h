// Chain: the frog's tongue, a chain of small physics links from the point
// where it stuck (the tip, first link) to the mouth (last link), 12 units
// apart, each joined to the one before by a rigid distance joint and a pivot
// limited to 45 degrees either way. Links catch collectibles: an object a
// link touches can be welded to it and is let go when the tongue goes.
//
// Links come from one pool per library context (20 links and 1 tip, filled
// when a frog is built), so a tongue of up to 21 links is built without
// creating a body; longer tongues build the missing links, and at teardown the
// pool keeps what fits and the rest is destroyed. Pooled links are hidden,
// their bodies switched off and asleep, parked at the top of the display.
// Bodies and joints must not be made or removed inside a contact callback.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Sprite.h"
#include "platform/physics/PhysicsTypes.h"
#include "vlplinthlibrary/core/VLCache.h"
#include "vlplinthlibrary/objects/VLColorTransition.h"
#include "vlplinthlibrary/objects/VLPhysicsGroup.h"

namespace platform {
class PhysicsWorld;
class Display;
class Tweens;
}  // namespace platform
namespace vl {
class Context;
}

namespace pv {

class ChainLink;

// Something a link can carry welded to it (the run's collectibles).
class LinkWeldable {
public:
    virtual ~LinkWeldable() = default;
    virtual platform::BodyHandle weldBody() const = 0;
    // The link it hangs on, while welded.
    std::weak_ptr<ChainLink> attachedLink;
};

class ChainLink : public std::enable_shared_from_this<ChainLink> {
public:
    static constexpr std::string_view kLinkCacheId = "link";
    static constexpr std::string_view kTipCacheId = "tip";

    std::string cacheId;  // "link" or "tip"
    std::string chainType;
    std::shared_ptr<platform::Sprite> sprite;
    platform::BodyHandle body;
    bool hasTopJoint = false;  // links only: the point where it hangs from the link before it
    platform::PhysicsPoint topJoint{0, -3};
    platform::PhysicsPoint bottomJoint{0, 3};
    std::vector<std::shared_ptr<LinkWeldable>> attachedObjects;
    std::map<const LinkWeldable*, platform::JointHandle> attachedObjectsJoints;
    platform::JointHandle distanceJoint, pivotJoint;  // to the link before, while joined

    // Welds `object` to this link at (x, y); nothing when it is already welded here or to any link.
    void attachObject(const std::shared_ptr<LinkWeldable>& object, double x, double y);
    // Nothing when the object is not welded to this link.
    void unattachObject(const std::shared_ptr<LinkWeldable>& object);
    // Lets every welded object go, the last welded first.
    void unattachObjects();

    platform::PhysicsWorld* world = nullptr;

private:
    void release(std::size_t index);
};

// The shared pool of links and tips.
class ChainLinkPool {
public:
    static constexpr std::size_t kLinkCapacity = 20;
    static constexpr std::size_t kTipCapacity = 1;

    explicit ChainLinkPool(vl::Context& context);
    ~ChainLinkPool();

    // Makes both caches afresh (dropping what they held) and fills them with
    // 20 links and one tip of `chainType`.
    void initCache(const std::string& chainType);
    // Parks the link; true when its cache took it or already held it, false when full.
    bool addChainLinkToCache(const std::shared_ptr<ChainLink>& link);
    // The oldest pooled link of that cache, shown, upright, white, its body
    // on but asleep; null when the cache is empty.
    std::shared_ptr<ChainLink> getChainLinkFromCache(std::string_view cacheId);
    // Destroys every pooled link and empties both caches.
    void clearCache();

    // A fresh link or tip of `chainType` at (0, 0), not pooled.
    std::shared_ptr<ChainLink> build(std::string_view cacheId, const std::string& chainType);
    // Removes the link's body and sprite.
    void destroy(const std::shared_ptr<ChainLink>& link);

    std::size_t pooledCount(std::string_view cacheId);
    // How many links and tips this pool has built so far.
    std::size_t builtCount() const { return built_; }

private:
    vl::Context& context_;
    platform::PhysicsWorld& world_;
    platform::Display& display_;
    vl::VLCache<ChainLink> cache_;
    std::size_t built_ = 0;
};

struct ChainParams {
    std::string chainType = "kTongueType1";
    double initialX = 0, initialY = 0;
    double finalX = 0, finalY = 100;
    vl::VLColor currentColor{1, 1, 1, 1};
};

class Chain {
public:
    static constexpr double kLinkLength = 12;  // between the centres of neighbouring links

    // A tongue with max(2, ceil(L / 12)) links for the distance L between the
    // two points, hanging straight down from its tip; lay it out with extend.
    static std::shared_ptr<Chain> create(vl::Context& context, ChainParams params = {});
    static int linkCountFor(double length);
    ~Chain();

    const std::shared_ptr<vl::VLPhysicsGroup>& group() const { return group_; }
    const std::vector<std::shared_ptr<ChainLink>>& links() const { return links_; }
    const std::string& chainType() const { return params_.chainType; }
    const vl::VLColor& currentColor() const { return params_.currentColor; }

    void addLink();
    void removeLink();
    std::shared_ptr<ChainLink> newLink();
    std::shared_ptr<ChainLink> newTip();
    void joinLink(const std::shared_ptr<ChainLink>& link, const std::shared_ptr<ChainLink>& toLink);
    void unjoinLink(const std::shared_ptr<ChainLink>& link);
    // Lays the links on the line from the initial to the final point: the tip
    // on the final point, each further link 12 units nearer the initial one.
    void extend(double initialX, double initialY, double finalX, double finalY);
    // Lets go of every welded object, stacks the links on the last one and hides them.
    void contract();
    // Removes every link, from the mouth end to the tip.
    void teardown();

    // A contact listener on every link the tongue holds now; the token removes it from all of them.
    int addEventListener(platform::CollisionListener listener);
    void removeEventListener(int token);

    // Tweens every link's tint from one colour to another over `time` ms.
    void changeRopeColor(const vl::VLColor& from, const vl::VLColor& to, double time);

private:
    Chain(vl::Context& context, ChainParams params);

    vl::Context& context_;
    platform::PhysicsWorld& world_;
    ChainLinkPool& pool_;
    ChainParams params_;
    std::shared_ptr<vl::VLPhysicsGroup> group_;
    std::vector<std::shared_ptr<ChainLink>> links_;
    std::map<int, std::vector<platform::ListenerId>> listeners_;
    int nextToken_ = 1;
};

}  // namespace pv
