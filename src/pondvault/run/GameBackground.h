// GameBackground: the scenery of a run. The background behind the world: a
// sky of four gradient bands 1536 units tall that moves with the world
// vertically, a space picture that fades in near the top, and three
// parallax layers (far clouds at 0.6, near clouds at 0.85, the swamp at 1).
// The lake in front: a strip of looping water with a piranha that jumps out
// when the frog falls in, and splashes. Every layer is a streamed grid whose
// cell images come from small caches filled when the object is built.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Group.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "vlplinthlibrary/core/VLCache.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/objects/VLGridController.h"
#include "vlplinthlibrary/objects/VLParallax.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace vl {
class Context;
}

namespace pv {

// The space picture's alpha for the y the background is moved to.
double spaceAlpha(double y);

// Image caches shared by the layers of one scenery object.
class SceneryCaches {
public:
    using Maker = std::function<std::shared_ptr<platform::DisplayObject>()>;
    explicit SceneryCaches(std::shared_ptr<platform::Group> owner) : owner_(std::move(owner)) {}
    // A cache of `size` filled with that many hidden images made by `make`.
    void addCache(const std::string& id, std::size_t size, const Maker& make);
    // The oldest cached image, shown; a new one when the cache is empty.
    std::shared_ptr<platform::DisplayObject> take(const std::string& id, const Maker& make);
    // Kept hidden in the owner when its cache has room, destroyed otherwise.
    void give(const std::string& id, const std::shared_ptr<platform::DisplayObject>& image);
    std::size_t count(const std::string& id) { return caches_.hasCacheForId(id) ? caches_.getCacheForId(id).count() : 0; }
    std::size_t made() const { return made_; }

private:
    std::shared_ptr<platform::Group> owner_;
    vl::VLCache<platform::DisplayObject> caches_;
    std::size_t made_ = 0;
};

class GameBackground {
public:
    static constexpr double kSkyHeight = 1536;

    static std::unique_ptr<GameBackground> create(vl::Context& context);
    ~GameBackground();

    const std::shared_ptr<platform::Group>& group() const { return group_; }
    const std::shared_ptr<platform::Group>& skyGroup() const { return skyGroup_; }
    vl::VLGridController& skyGridController() { return *skyGrid_; }
    const std::shared_ptr<platform::Image>& spaceImage() const { return space_; }
    vl::VLParallax& parallaxBackground() { return *parallax_; }
    SceneryCaches& caches() { return caches_; }

    // The camera's position: x = screenLeft + its horizontal offset, y = screenBottom + its vertical one.
    void setPosition(double x, double y);

private:
    explicit GameBackground(vl::Context& context);
    void build();

    vl::Context& context_;
    std::shared_ptr<platform::Group> group_, skyGroup_, spaceGroup_;
    std::shared_ptr<platform::Image> space_;
    std::unique_ptr<vl::VLGridController> skyGrid_;
    std::unique_ptr<vl::VLParallax> parallax_;
    SceneryCaches caches_;
};

class GameLake {
public:
    static constexpr double kJumpTime = 700;

    static std::unique_ptr<GameLake> create(vl::Context& context);
    ~GameLake();

    const std::shared_ptr<platform::Group>& group() const { return group_; }
    vl::VLParallax& parallaxBackground() { return *parallax_; }
    const std::shared_ptr<platform::Group>& piranhaGroup() const { return piranhaGroup_; }
    const std::vector<std::shared_ptr<platform::Sprite>>& splashes() const { return splashes_; }
    const std::vector<std::shared_ptr<platform::Sprite>>& piranhas() const { return piranhas_; }
    SceneryCaches& caches() { return caches_; }

    // The piranha's jump between two content points, with a splash where it leaves and where it falls back.
    void makePiranhaAnimation(platform::Point from, platform::Point to);
    // A splash at a content point, removed after one pass.
    void makeSplashAnimation(double x, double y);
    std::shared_ptr<platform::Sprite> addSplash();
    void removeSplash(const platform::Sprite* sprite);
    void pause();
    void resume();
    void stop();

private:
    explicit GameLake(vl::Context& context);
    void build();
    void tween(std::shared_ptr<platform::DisplayObject> object, const vl::VLTweenParams& params);

    vl::Context& context_;
    std::shared_ptr<platform::Group> group_, piranhaGroup_;
    std::unique_ptr<vl::VLParallax> parallax_;
    std::vector<std::shared_ptr<platform::Sprite>> splashes_, piranhas_;
    SceneryCaches caches_;
    vl::VLTransitionControls tweens_;
    vl::VLTimerControls timers_;
};

}  // namespace pv
