// Tests of the scenery: the space fade, the caches, the piranha and splashes,
// and a picture of a stretch of world (build/test/run-world.png).
#include "pondvault/run/GameBackground.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "RunFixture.h"
#include "SkyBands.h"
#include "platform/display/SoftwareRenderer.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/Character.h"
#include "pondvault/run/Collectible.h"
#include "pondvault/run/ObstacleAttach.h"
#include "pondvault/run/ObstacleStage.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLStage.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

// The cases build the background or the lake straight from the context, move them or let simulated
// time pass, and then read layers, caches, animations and sounds. Moving the background is what
// streams its cells, fades the space image and shifts the sky, so most checks follow a setPosition
// call. Vertical positions grow downwards, which is why heights above the water are written as the
// screen's bottom minus a distance. The last case puts scenery, stages, lake and frog together and
// renders them to a file.
class GameBackground : public runtest::RunFixture {
protected:
    // Loaded before any case body runs, so the gradient styles are there when a case asks for
    // them.
    GameBackground() { loadStyleSheet(); }
    vl::ScreenGeometry screen() { return vl::currentScreenGeometry(context); }
};

TEST_F(GameBackground, SpaceFadesInBetween1252And1636) {
    struct Case {
        double y, alpha;
    };
    // The fade is linear and clamped at both ends: at 1444 it is (1444 - 1252) / (1636 - 1252) =
    // 192 / 384 = 0.5.
    for (const Case& c : {Case{0, 0}, Case{1252, 0}, Case{1444, 0.5}, Case{1636, 1}, Case{3000, 1}}) {
        EXPECT_DOUBLE_EQ(pv::spaceAlpha(c.y), c.alpha) << c.y;
    }
    auto background = pv::GameBackground::create(context);
    display->defaultLayer()->insert(background->group());
    background->setPosition(screen().screenLeft, 1444);
    EXPECT_DOUBLE_EQ(background->spaceImage()->alpha(), 0.5);
    // The sky group sits 1536 above the given position, here at -92.
    EXPECT_DOUBLE_EQ(background->skyGroup()->y(), 1444 - 1536);
}

TEST_F(GameBackground, CachesKeepWhatFitsAndTheSkyKeepsNothing) {
    auto background = pv::GameBackground::create(context);
    display->defaultLayer()->insert(background->group());
    pv::SceneryCaches& caches = background->caches();
    // Cells on screen took cached pictures; driving far makes the layers stream.
    const std::size_t madeAtStart = caches.made();
    // Ends 10,000 units to the left and 1,600 further down the axis, so both directions stream.
    for (int frame = 1; frame <= 400; ++frame) background->setPosition(screen().screenLeft - 25.0 * frame, screen().screenBottom + 4.0 * frame);
    EXPECT_LE(caches.count("swamp"), 10u);
    EXPECT_LE(caches.count("cloud1"), 2u);
    EXPECT_EQ(caches.count("skyLevel1"), 0u);
    // Over 10,000 units the swamp's ten pictures and a few more serve every cell.
    EXPECT_LT(caches.made() - madeAtStart, 80u);
    // Twelve gifts overfill the swamp's cache whatever it held before; it stops at ten and drops
    // the surplus.
    for (int i = 0; i < 12; ++i) caches.give("swamp", platform::Rect::create(1, 1));
    EXPECT_EQ(caches.count("swamp"), 10u);
}

// The sky's four bands are the style sheet's gradient styles 1 to 4, style 1
// the band at the lake.
TEST_F(GameBackground, TheSkysBandsAreTheSheetsGradientStylesWithStyleOneAtTheLake) {
    auto background = pv::GameBackground::create(context);
    display->defaultLayer()->insert(background->group());
    // Two fills count as the same when both colours and the direction match; size and position
    // play no part.
    auto sameFill = [](const platform::Gradient& a, const platform::Gradient& b) {
        return a.from == b.from && a.to == b.to && a.direction == b.direction;
    };
    std::vector<platform::Gradient> sheet;
    for (int style = 1; style <= 4; ++style) {
        nlohmann::json params{{"style", style}, {"width", 10}, {"height", 10}};
        const auto band = context.get<vl::VLStyle>().newGradient(params);
        // The rectangle is built just to read its fill. The cast to a reference throws if the
        // style yields something other than a rectangle.
        sheet.push_back(dynamic_cast<const platform::Rect&>(*band).gradient());
    }
    std::vector<platform::Gradient> met;
    std::optional<platform::Gradient> atTheLake;  // the lowest band's fill at the start
    double lowestY = -1e9;
    const auto meet = [&](double height, const platform::Rect& rect) {
        // Only bands met at height 0 can be the one at the lake, and the largest y among them is
        // the lowest on screen.
        if (height == 0 && rect.y() > lowestY) {
            lowestY = rect.y();
            atTheLake = rect.gradient();
        }
        const auto known = [&](const platform::Gradient& g) { return sameFill(g, rect.gradient()); };
        if (std::none_of(met.begin(), met.end(), known)) met.push_back(rect.gradient());
    };
    runtest::forEachSkyBand(*background, screen().screenLeft, screen().screenBottom, meet);
    // Four different fills, each found among the sheet's four, mean that every style is used and
    // no other fill appears.
    ASSERT_EQ(met.size(), 4u);
    for (const platform::Gradient& band : met) {
        const auto known = [&](const platform::Gradient& g) { return sameFill(g, band); };
        EXPECT_TRUE(std::any_of(sheet.begin(), sheet.end(), known));
    }
    ASSERT_TRUE(atTheLake.has_value());
    EXPECT_TRUE(sameFill(*atTheLake, sheet[0]));
}

// Every streamed layer, back to front and then the lake's water: its cell
// size, where its row lies above the parallax origin and its share of the
// camera's motion; each loops sideways only, from the screen's bottom left.
TEST_F(GameBackground, EachLayerHasItsCellsItsHeightAndItsPace) {
    auto background = pv::GameBackground::create(context);
    auto lake = pv::GameLake::create(context);
    struct Case {
        const char* layer;
        // Refers to a layer inside the background or the lake, so both must outlive the table.
        const vl::VLParallax::Layer& of;
        double width, height, yOffset, factor;
    };
    const auto& behind = background->parallaxBackground().layers();
    // These two assertions end the test before the table below could index a missing layer.
    ASSERT_EQ(behind.size(), 3u);
    ASSERT_EQ(lake->parallaxBackground().layers().size(), 1u);
    const Case cases[] = {
        {"far clouds", behind[0], 300, 227, -800, 0.6},
        {"near clouds", behind[1], 910, 390, -800, 0.85},
        {"swamp", behind[2], 320, 673, -673, 1},
        {"water", lake->parallaxBackground().layers()[0], 512, 77, -77, 1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.of.grid->cellWidth(), c.width) << c.layer;
        EXPECT_DOUBLE_EQ(c.of.grid->cellHeight(), c.height) << c.layer;
        EXPECT_DOUBLE_EQ(c.of.group->y(), c.yOffset) << c.layer;
        EXPECT_DOUBLE_EQ(c.of.factorX, c.factor) << c.layer;
        EXPECT_DOUBLE_EQ(c.of.factorY, c.factor) << c.layer;
        // The pair is sideways first, then vertical.
        EXPECT_EQ(c.of.grid->getLoops(), std::make_pair(true, false)) << c.layer;
    }
    for (vl::VLParallax* parallax : {&background->parallaxBackground(), &lake->parallaxBackground()}) {
        EXPECT_DOUBLE_EQ(parallax->group()->x(), screen().screenLeft);
        EXPECT_DOUBLE_EQ(parallax->group()->y(), screen().screenBottom);
    }
}

TEST_F(GameBackground, APiranhaJumpMakesTwoSplashesABiteAndASplashSound) {
    auto sounds = listenToSounds();
    auto lake = pv::GameLake::create(context);
    display->defaultLayer()->insert(lake->group());
    const double bottom = screen().screenBottom;
    for (int death = 0; death < 2; ++death) {
        lake->makePiranhaAnimation({200, bottom - 70}, {400, bottom - 70});
        runtime.advance(800);
    }
    // Both piranhas are still listed after their jumps, while the splashes are expected to go.
    EXPECT_EQ(lake->piranhas().size(), 2u);
    EXPECT_EQ(sounds->count("kSFXPiranhaBite"), 2);
    EXPECT_EQ(sounds->count("kSFXWaterSplash"), 2);
    runtime.advance(700);
    EXPECT_TRUE(lake->splashes().empty());  // each splash leaves after one pass

    lake->makeSplashAnimation(300, bottom - 130);
    runtime.advance(300);
    lake->pause();
    runtime.advance(1000);
    // Only 300 ms of the splash have run; the 1000 ms of pause leave it in place, and 400 ms more
    // after resuming must finish it.
    EXPECT_EQ(lake->splashes().size(), 1u);
    lake->resume();
    runtime.advance(400);
    EXPECT_TRUE(lake->splashes().empty());
}

// The scenery behind and a zoomed-out stretch of streamed world in front: anchors,
// plants, lily pads, fireflies, a gem bug, the lake and a frog.
TEST_F(GameBackground, AStretchOfWorldIsDrawnHeadless) {
    // Both pools are filled before the stages start to take pieces from them.
    context.get<pv::AnchorPools>().initCache();
    context.get<pv::CollectiblePools>().initCache();
    const vl::ScreenGeometry s = screen();
    auto background = pv::GameBackground::create(context);
    display->defaultLayer()->insert(background->group());
    auto view = platform::Group::create();
    view->setPosition(0, s.screenBottom);
    view->setScale(0.2, 0.2);
    display->defaultLayer()->insert(view);
    auto camera = platform::Group::create();
    // Cancels the view's offset, so the zoom is anchored at the screen's bottom: a point 500 above
    // it is drawn 100 above it.
    camera->setY(-s.screenBottom);
    view->insert(camera);
    pv::RunStageGroups groups{platform::Group::create(), platform::Group::create(), platform::Group::create()};
    auto lake = pv::GameLake::create(context);
    // Insertion order is drawing order: the water covers the objects, while lily pads and
    // collectibles lie over the water.
    camera->insert(groups.objects);
    camera->insert(lake->group());
    camera->insert(groups.lilyPads);
    camera->insert(groups.collectibles);
    auto stages = pv::makeRunStages(context, groups);
    // Stage i takes entry i of the first wave, so the wave needs at least as many entries as there
    // are stages.
    for (std::size_t i = 0; i < stages.size(); ++i) stages[i]->loadWave(pv::gameWaves()[0].stages[i]);
    // Moves in 41 small steps up to 1,600 units, updating the stages at each, so that the world
    // streams in as it would in a run.
    for (int tick = 0; tick <= 40; ++tick) {
        camera->setX(-40.0 * tick);
        for (auto& stage : stages) stage->update();
        lake->parallaxBackground().setPosition(s.screenLeft - 40.0 * tick, lake->parallaxBackground().group()->y());
        background->setPosition(s.screenLeft - 40.0 * tick, s.screenBottom + 600);
    }
    auto frog = pv::Character::create(context);
    camera->insert(frog->group());
    // With the camera at -1600 and a scale of 0.2, x = 2200 is drawn at 120, and the frog 84 above
    // the bottom.
    frog->setPosition(2200, s.screenBottom - 420);

    std::set<std::string> kinds;
    for (auto& stage : stages) {
        for (const auto& item : stage->items()) {
            for (const auto& piece : pv::ObstacleStage::patternOf(*item).pieces()) {
                // A piece without an obstacle type is listed under its collectible type.
                kinds.insert(std::string(piece->obstacleType().empty() ? piece->collectibleType() : piece->obstacleType()));
            }
        }
    }
    for (const char* kind : {"kObstacleTypeAttach1", "kObstacleTypeTrampoline1", "kObstacleTypeCannon2",
                             "kCollectibleType3", "kCollectibleType6"}) {
        EXPECT_TRUE(kinds.count(kind)) << kind;
    }
    platform::SoftwareRenderer renderer(960, 640);
    display->render(renderer);
    // The picture is for looking at; the test itself checks only that it could be saved.
    EXPECT_TRUE(renderer.savePng(runtest::outputFolder() / "run-world.png"));
}
