// GameBackground: sky, space, parallax layers, the lake, piranha and splashes.
#include "pondvault/run/GameBackground.h"

#include <algorithm>
#include <array>

#include "platform/Random.h"
#include "platform/display/Display.h"
#include "platform/display/Shapes.h"
#include "pondvault/run/RunServices.h"
#include "pondvault/run/RunSheets.h"
#include "pondvault/run/RunSounds.h"
#include "pondvault/run/SpritePiranha.h"
#include "pondvault/run/SpriteSplash.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace pv {

namespace {

// Draws the scenery behind and below a run: a sky of gradient bands that fades into space with
// height, looping rows of clouds and swamp, and a lake where a piranha leaps and splashes. Grids
// ask for an image when a cell comes into view and give it back when it leaves; SceneryCaches sits
// between them and reuses hidden images. The background is driven by setPosition, while the lake's
// jumps run on tweens and timers that are paused and resumed as a set. Grids and tweens call back
// into their owner, so they are ended before the groups go.
constexpr double kSkyCellWidth = 480, kSkyCellHeight = 384;
// The heights between which space fades in, a span of 384 units, the same as one sky band.
constexpr double kSpaceFrom = 1252, kSpaceTo = 1636;

struct SwampPicture {
    const char* file;
    double width, height;
};
// Drawn sizes of the three pictures. They are wider than the 320-unit swamp cell, so neighbours
// overlap by roughly 160 to 215 units and leave no gap.
constexpr std::array<SwampPicture, 3> kSwamp{{{"ScreenGame/bg_swamp_00.png", 478, 674},
                                              {"ScreenGame/bg_swamp_01.png", 536, 673},
                                              {"ScreenGame/bg_swamp_02.png", 510, 674}}};

// A band of the sky: gradient style 1 of the style sheet is the lowest. The
// sheet keeps even the palest, at the ground, a clear mid blue: the run's
// display texts (white, cyan and yellow) stand on the sky without plates.
std::shared_ptr<platform::DisplayObject> skyBand(vl::VLStyle& style, int number, double width) {
    // The band takes the width it is given, the screen's, and not the grid cell's 480.
    nlohmann::json params{{"style", number}, {"width", width}, {"height", kSkyCellHeight}};
    return style.newGradient(params);
}

std::shared_ptr<platform::DisplayObject> fileImage(platform::Display& display, const std::string& path, double width,
                                                   double height) {
    auto image = display.newImageRect(nullptr, path, width, height);
    // A missing picture stops the build here instead of leaving a null image for a cache or a grid
    // to use later.
    if (!image) throw vl::Error("ERROR : GameBackground : new - no image " + path);
    return image;
}

// One looping row of cells for a parallax layer.
vl::VLParallaxLayerParams layer(SceneryCaches& caches, const std::string& cacheId, const SceneryCaches::Maker& make,
                                double width, double height, double insert, double exit, double yOffset,
                                double factor, int zIndex) {
    vl::VLParallaxLayerParams params;
    vl::VLGridCellInfo cell;
    // The id and the maker are copied, but the caches are held by reference: they must outlive the
    // grid that calls these hooks.
    cell.image = [&caches, cacheId, make](const vl::VLGridCellInfo&) { return caches.take(cacheId, make); };
    params.grid.images = {{cell}};
    params.grid.width = width, params.grid.height = height;
    // One value serves all four sides. The callers here pass a larger exit than insert, so a cell
    // is released further out than it is taken and small movements at the edge do not swap its
    // image repeatedly.
    params.grid.offsetLeft = params.grid.offsetRight = params.grid.offsetTop = params.grid.offsetBottom = insert;
    params.grid.exitOffsetLeft = params.grid.exitOffsetRight = params.grid.exitOffsetTop = params.grid.exitOffsetBottom = exit;
    // The row repeats sideways without end but has no copies above or below it.
    params.grid.loopsX = true, params.grid.loopsY = false;
    params.grid.releaseImage = [&caches, cacheId](const std::shared_ptr<platform::DisplayObject>& image) {
        caches.give(cacheId, image);
    };
    params.layerYOffset = yOffset;
    params.velocityFactorX = params.velocityFactorY = factor;
    params.zIndex = zIndex;
    return params;
}

}  // namespace

// Clamping first keeps the result within 0 to 1: at 1252 and below it is 0, at 1444 it is (1444 -
// 1252) / 384 = 0.5, and from 1636 up it is 1.
double spaceAlpha(double y) { return (std::clamp(y, kSpaceFrom, kSpaceTo) - kSpaceFrom) / (kSpaceTo - kSpaceFrom); }

// --- caches ---

void SceneryCaches::addCache(const std::string& id, std::size_t size, const Maker& make) {
    caches_.addCacheForId(id, size);
    // Makes the images up front, so scrolling finds them ready. With size 0 the loop never runs,
    // which is why a null maker is allowed there.
    for (std::size_t i = 0; i < size; ++i) {
        auto image = make();
        ++made_;
        give(id, image);
    }
}

std::shared_ptr<platform::DisplayObject> SceneryCaches::take(const std::string& id, const Maker& make) {
    // An unknown id and an empty cache end the same way: a new image is made, so running out costs
    // time but never leaves a cell blank.
    auto image = caches_.hasCacheForId(id) ? caches_.getObjectFromCacheId(id) : nullptr;
    if (!image) {
        image = make();
        ++made_;
    }
    // Cached images were hidden by give, so they must be shown again.
    image->setVisible(true);
    return image;
}

void SceneryCaches::give(const std::string& id, const std::shared_ptr<platform::DisplayObject>& image) {
    // Kept only if the id has a cache with room; otherwise the image is removed from the display.
    // The number held therefore never exceeds the cache's size, however many were made.
    if (caches_.hasCacheForId(id) && caches_.getCacheForId(id).count() < caches_.getCacheForId(id).size()) {
        image->setVisible(false);
        // While it waits, the image is parked, hidden, under the owner's group and no longer under
        // the grid that released it.
        owner_->insert(image);
        caches_.addObjectToCacheId(id, image);
        return;
    }
    image->removeSelf();
}

// --- the background ---

GameBackground::GameBackground(vl::Context& context)
    : context_(context), group_(platform::Group::create()), skyGroup_(platform::Group::create()),
      spaceGroup_(platform::Group::create()), caches_(group_) {}

std::unique_ptr<GameBackground> GameBackground::create(vl::Context& context) {
    std::unique_ptr<GameBackground> background(new GameBackground(context));
    // Kept apart from the constructor because it can throw. The destructor copes with a partly
    // built background, as resetting an empty pointer does nothing.
    background->build();
    return background;
}

GameBackground::~GameBackground() {
    // The grids' release hooks use caches_ and the group, so the grids go while both still exist.
    parallax_.reset();
    skyGrid_.reset();
    group_->removeSelf();
}

void GameBackground::build() {
    const vl::ScreenGeometry screen = vl::currentScreenGeometry(context_);
    platform::Display& display = runDisplay(context_);
    // Insertion order is drawing order: sky at the back, then space, then the parallax rows added
    // at the end.
    group_->insert(skyGroup_);
    group_->insert(spaceGroup_);

    // The sky: four rows, row 1 (style 4) at the top; sky images are never kept.
    skyGroup_->setY(screen.screenBottom - (kSkyHeight - kSkyCellHeight));
    vl::VLGridParams sky;
    sky.group = skyGroup_;
    for (int row = 1; row <= 4; ++row) {
        vl::VLGridCellInfo cell;
        // Rows count down from the top and styles up from the ground: row 1 takes style 4 and row
        // 4 takes style 1.
        const int style = 5 - row;
        const std::string cacheId = "skyLevel" + std::to_string(style);
        const double width = screen.screenWidth;
        cell.image = [this, cacheId, style, width](const vl::VLGridCellInfo&) {
            return caches_.take(cacheId,
                                [this, style, width] { return skyBand(context_.get<vl::VLStyle>(), style, width); });
        };
        sky.images.push_back({cell});
        // Size 0 registers the id but keeps nothing, so each band is drawn when its row comes into
        // view.
        caches_.addCache(cacheId, 0, nullptr);
    }
    sky.width = kSkyCellWidth, sky.height = kSkyCellHeight;
    sky.offsetLeft = sky.offsetRight = sky.offsetTop = sky.offsetBottom = 0.25;
    sky.exitOffsetLeft = sky.exitOffsetRight = sky.exitOffsetTop = sky.exitOffsetBottom = 0.5;
    // The sky is one column of four rows, and neither direction repeats.
    sky.loopsX = sky.loopsY = false;
    sky.xInitial = screen.screenLeft;
    // The screen's top expressed in the sky group's own coordinates, so the group's y must be set
    // before this line.
    sky.yInitial = screen.screenTop - skyGroup_->y();
    // No cache is registered as "sky", so give removes the released band from the display.
    sky.releaseImage = [this](const std::shared_ptr<platform::DisplayObject>& image) { caches_.give("sky", image); };
    skyGrid_ = vl::VLGridController::create(context_, sky);

    // At least 568 wide, and wider on screens that need it, so the picture reaches both sides.
    space_ = display.newImageRect(nullptr, "ScreenGame/bg_space.png", std::max(568.0, screen.screenWidth), 384);
    if (!space_) throw vl::Error("ERROR : GameBackground : new - no image ScreenGame/bg_space.png");
    space_->setPosition(screen.centerX, screen.centerY);
    // Starts invisible; setPosition raises it with height while the picture itself stays fixed on
    // the screen.
    space_->setAlpha(0);
    spaceGroup_->insert(space_);

    RunSheets& sheets = context_.get<RunSheets>();
    // The grids keep calling these makers after build returns. What they refer to are services of
    // the context, not locals of this method, so the context must outlive the background.
    const SceneryCaches::Maker farCloud = [&sheets] { return sheets.newFrameImage("Game-sheet", "bg_sky_01"); };
    const SceneryCaches::Maker nearCloud = [&sheets] { return sheets.newFrameImage("Game-sheet", "bg_sky_00"); };
    platform::Random& random = context_.random();
    const SceneryCaches::Maker swamp = [&display, &random] {
        // The picture is chosen when an image is made, not when it is taken, so a cached swamp
        // keeps its picture. next(3) gives 1 to 3, hence the subtraction.
        const SwampPicture& picture = kSwamp[static_cast<std::size_t>(random.next(3) - 1)];
        return fileImage(display, picture.file, picture.width, picture.height);
    };
    caches_.addCache("cloud2", 2, farCloud);
    caches_.addCache("cloud1", 2, nearCloud);
    caches_.addCache("swamp", 10, swamp);

    vl::VLParallaxParams parallax;
    parallax.velocity = 1;
    // The factors give the depth: for 100 units of travel the far clouds move 60, the near clouds
    // 85 and the swamp the full 100.
    parallax.layers.push_back(layer(caches_, "cloud2", farCloud, 300, 227, 0.5, 1, -800, 0.6, 2));
    auto near = layer(caches_, "cloud1", nearCloud, 910, 390, 0.25, 0.5, -800, 0.85, 4);
    // Scatters the near clouds around their cells, between -150 and 150 across and between -90 and
    // 110 down, so the looping row looks less regular. It has to happen before the layer is moved
    // into the list.
    near.grid.images[0][0].offsetX = -150, near.grid.images[0][0].offsetXVariation = 300;
    near.grid.images[0][0].offsetY = -90, near.grid.images[0][0].offsetYVariation = 200;
    parallax.layers.push_back(std::move(near));
    parallax.layers.push_back(layer(caches_, "swamp", swamp, 320, 673, 0.5, 0.75, -673, 1, 5));
    parallax_ = vl::VLParallax::create(context_, std::move(parallax));
    parallax_->group()->setPosition(screen.screenLeft, screen.screenBottom);
    group_->insert(parallax_->group());
    // Fills the rows for the first view, once the group is in place; without it they would wait
    // for the first movement.
    for (const auto& each : parallax_->layers()) each.grid->update();
}

void GameBackground::setPosition(double x, double y) {
    // The rows take both coordinates, while the sky follows the height alone.
    parallax_->setPosition(x, y);
    skyGroup_->setY(y - kSkyHeight);
    // Must follow the group's move, since the grid works out from the new position which bands to
    // take and which to release.
    skyGrid_->update();
    space_->setAlpha(spaceAlpha(y));
}

// --- the lake ---

GameLake::GameLake(vl::Context& context)
    : context_(context), group_(platform::Group::create()), piranhaGroup_(platform::Group::create()), caches_(group_),
      tweens_(context.get<vl::VLTransitionImproved>()), timers_(context) {}

std::unique_ptr<GameLake> GameLake::create(vl::Context& context) {
    std::unique_ptr<GameLake> lake(new GameLake(context));
    lake->build();
    return lake;
}

GameLake::~GameLake() {
    // Tween callbacks capture `this` and add splashes to the lake's groups, so they are cancelled
    // before those are taken down.
    tweens_.cancelAllTransitions();
    parallax_.reset();
    group_->removeSelf();
}

void GameLake::build() {
    const vl::ScreenGeometry screen = vl::currentScreenGeometry(context_);
    RunSheets& sheets = context_.get<RunSheets>();
    const SceneryCaches::Maker water = [&sheets] { return sheets.newFrameImage("GameTile-sheet", "water"); };
    caches_.addCache("water", 3, water);
    vl::VLParallaxParams parallax;
    parallax.velocity = 1;
    parallax.layers.push_back(layer(caches_, "water", water, 512, 77, 0.5, 1, -77, 1, 6));
    parallax_ = vl::VLParallax::create(context_, std::move(parallax));
    // The piranha group lives inside the parallax group, which is why jump and splash points are
    // converted to that group's coordinates.
    parallax_->group()->insert(1, piranhaGroup_);
    parallax_->group()->setPosition(screen.screenLeft, screen.screenBottom);
    group_->insert(parallax_->group());
    parallax_->layers().front().grid->update();
}

void GameLake::tween(std::shared_ptr<platform::DisplayObject> object, const vl::VLTweenParams& params) {
    auto& engine = context_.get<vl::VLTransitionImproved>();
    // Registering the tween with tweens_ is what lets pause, resume and stop reach it; one started
    // on the engine directly would be missed.
    tweens_.startTransition(engine.to(vl::VLDisplayTweenTarget::of(std::move(object)), params));
}

void GameLake::makePiranhaAnimation(platform::Point from, platform::Point to) {
    // Both points arrive in screen content coordinates. The originals are kept as well, because
    // makeSplashAnimation does its own conversion and must not be given local ones.
    const platform::Point start = parallax_->group()->contentToLocal(from.x, from.y);
    const platform::Point end = parallax_->group()->contentToLocal(to.x, to.y);
    auto piranha = SpritePiranha::create(context_);
    piranhaGroup_->insert(piranha);
    piranhas_.push_back(piranha);
    piranha->setSequence(kPiranhaSequenceMouthOpen);
    piranha->play();
    piranha->setRotation(-90);
    piranha->setPosition(start.x - 20, start.y);
    // The jump is two halves of equal length. Each half runs one tween for x and rotation and
    // another for y, so that height can have its own easing and the path becomes an arc.
    const double half = kJumpTime / 2;

    vl::VLTweenParams riseX;
    // Halfway across and turned from -90, nose up, to 0, level, at the top of the arc.
    riseX.x = (start.x + end.x) / 2, riseX.rotation = 0, riseX.time = half;
    tween(piranha, riseX);
    vl::VLTweenParams riseY;
    // The top is 130 above the start. From (100, 300) to (200, 300) the fish begins at (80, 300),
    // peaks at (150, 170) and ends at (200, 390). Slowing on the way up matches the speeding up of
    // the fall.
    riseY.y = start.y + 90 - 220, riseY.time = half, riseY.transition = "outQuad";
    riseY.onFrac.push_back({0, [this, piranha, from](vl::VLTweenTarget&, double) {
                                makeSplashAnimation(from.x - 20, from.y - 60);
                                piranha->setSequence(kPiranhaSequenceBite);
                                piranha->play();
                                RunSounds::play(context_, kSFXPiranhaBite);
                            }});
    // The fall starts from the end of the rise, so the two halves never pull on the same
    // coordinate together. The callback holds the piranha and copies of the end points, since this
    // method has long returned by then.
    riseY.onComplete = [this, piranha, end, to, half](vl::VLTweenTarget&) {
        vl::VLTweenParams fallX;
        fallX.x = end.x, fallX.rotation = 90, fallX.time = half;
        // 0.7 of the second half is 85 percent of the whole jump, so the splash is already rising
        // as the fish goes under.
        fallX.onFrac.push_back({0.7, [this, to](vl::VLTweenTarget&, double) {
                                    makeSplashAnimation(to.x - 20, to.y - 60);
                                    RunSounds::play(context_, kSFXWaterSplash);
                                }});
        tween(piranha, fallX);
        vl::VLTweenParams fallY;
        fallY.y = end.y + 90, fallY.time = half, fallY.transition = "inQuad";
        tween(piranha, fallY);
    };
    // Started last, when its callbacks are in place, because the parameters are handed over here.
    tween(piranha, riseY);
}

void GameLake::makeSplashAnimation(double x, double y) {
    const platform::Point at = parallax_->group()->contentToLocal(x, y);
    auto splash = addSplash();
    splash->setPosition(at.x, at.y);
    piranhaGroup_->insert(splash);
    // A bare pointer, since a listener holding the shared one would make the sprite keep itself
    // alive. It stays valid because splashes_ owns the sprite until removeSplash.
    platform::Sprite* raw = splash.get();
    // The id is known only once addSpriteListener returns, yet the listener needs it to remove
    // itself; both share this cell.
    auto listener = std::make_shared<platform::ListenerId>(0);
    *listener = splash->addSpriteListener([this, raw, listener](const platform::SpriteEvent& event) {
        // The first Loop event marks one complete play, which is all a splash gets.
        if (event.phase != platform::SpritePhase::Loop) return;
        raw->removeSpriteListener(*listener);
        // Not inside the sprite's own event: dropping it there would free it mid-call.
        timers_.startTimer(0, [this, raw](const vl::TimerFiring&) {
            // Leaves the display first: removeSplash may drop the last owner, after which the
            // pointer must not be used.
            raw->removeSelf();
            removeSplash(raw);
        });
    });
    // Started after the listener is attached, so the end of the first play cannot be missed.
    splash->setSequence(kSplashSequenceSplash);
    splash->play();
}

std::shared_ptr<platform::Sprite> GameLake::addSplash() {
    auto splash = SpriteSplash::create(context_);
    // Holding the splash here keeps it alive while it plays and lets pause and resume find it.
    splashes_.push_back(splash);
    return splash;
}

void GameLake::removeSplash(const platform::Sprite* sprite) {
    // The pointer is just compared, not followed; a sprite that is not in the list changes
    // nothing.
    std::erase_if(splashes_, [sprite](const std::shared_ptr<platform::Sprite>& held) { return held.get() == sprite; });
}

void GameLake::pause() {
    tweens_.pauseAllTransitions();
    // The timers are held too, so a finished splash waiting for its removal stays until resume.
    timers_.pauseAllTimers();
    for (const auto& splash : splashes_) splash->pause();
}

void GameLake::resume() {
    tweens_.resumeAllTransitions();
    timers_.resumeAllTimers();
    for (const auto& splash : splashes_) splash->play();
}

void GameLake::stop() {
    // Cancelled and not paused, so a later resume has no jump to continue.
    tweens_.cancelAllTransitions();
    for (const auto& splash : splashes_) splash->pause();
}

}  // namespace pv
