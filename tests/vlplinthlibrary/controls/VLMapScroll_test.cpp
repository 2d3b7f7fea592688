/*
 * Checks how a map larger than its view is panned, flicked, pinched and moved to a point, and how
 * its scroll bars follow. Two routes deliver touches: the world's began, moved and ended go
 * through the display, while the helper touch() writes directly to the hit area with a chosen
 * time, which the flick tests need because the glide depends on distance over duration. Glides,
 * bar fades and focus movements progress only when the runtime is advanced. Most results are read
 * from the content's bounds, compared with the view's edges or its centre (240, 160).
 */
#include "vlplinthlibrary/controls/VLMapScroll.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "platform/Runtime.h"
#include "platform/display/Shapes.h"
#include "platform/display/SoftwareRenderer.h"

namespace {

// An 800 by 600 map (content bounds 0..800, 0..600) seen through the view
// 40..440 by 20..300, in a layer at the content origin.
struct VLMapScroll : ::testing::Test {
    testsupport::ControlsWorld world;
    std::shared_ptr<platform::Group> layer = world.display.newGroup();
    const vl::VLMapView view{40, 440, 20, 300};

    // Without bars the default record applies. The ground is anchored at its top left corner so
    // that the content bounds start at 0, and a width below the view's 400 gives the narrow case.
    // Each call adds another map to the same layer, so later maps lie over earlier ones.
    std::shared_ptr<vl::VLMapScroll> make(std::optional<vl::VLMapBarParams> bars = std::nullopt, bool overlay = false,
                                          vl::VLMapZoomParams zoom = {}, double width = 800) {
        auto map = platform::Group::create();
        auto ground = platform::Rect::create(width, 600);
        ground->setAnchor(0, 0);
        map->insert(ground);
        layer->insert(map);
        return vl::VLMapScroll::addMapScrolling(world.context, map, view, bars, std::nullopt, zoom, overlay);
    }
    // A touch delivered straight to the hit area at an exact time.
    static void touch(vl::VLMapScroll& scroll, platform::TouchPhase phase, double x, double y, double time, int id = 1) {
        platform::TouchEvent event;
        event.phase = phase, event.x = x, event.y = y, event.time = time, event.id = id;
        scroll.hitArea()->dispatchTouch(event);
    }
};

TEST_F(VLMapScroll, BarsTakeTheDefaultRecordOrTheirFallbacks) {
    auto plain = make();
    EXPECT_DOUBLE_EQ(plain->bottomSlider()->height(), 5);
    EXPECT_FLOAT_EQ(plain->bottomSlider()->fillColor().r, 175.0f / 255);
    EXPECT_DOUBLE_EQ(plain->bottomSlider()->width(), 400.0 / 800 * 400) << "the view's share of the track";
    EXPECT_FALSE(plain->bottomBar()->isVisible()) << "drawn tracks are hidden";

    // A record that names only the arrow leaves the rest to the fallbacks, 10 thick with green 75
    // / 255, instead of the default record's 5 and 175 / 255. It also leaves fading off, which is
    // why the same move and wait end at alpha 1 here and at 0 for the plain bars.
    vl::VLMapBarParams arrowOnly;
    arrowOnly.customArrow = vl::VLMapBarImage{"Sprites/demo.png", 8, 8};
    auto custom = make(arrowOnly);
    EXPECT_DOUBLE_EQ(custom->sideSlider()->width(), 10);
    EXPECT_FLOAT_EQ(custom->sideSlider()->fillColor().g, 75.0f / 255);
    ASSERT_TRUE(custom->moveGroup(-50, 0));
    world.runtime.advance(2000);
    EXPECT_DOUBLE_EQ(custom->barGroup()->alpha(), 1) << "no fading";

    ASSERT_TRUE(plain->moveGroup(-50, 0));
    world.runtime.advance(2000);
    EXPECT_DOUBLE_EQ(plain->barGroup()->alpha(), 0) << "faded out once the content rested";
}

TEST_F(VLMapScroll, TheMovementRuleKeepsTheEdgesOutOfTheView) {
    auto scroll = make();
    const platform::Bounds start = scroll->content()->contentBounds();
    EXPECT_DOUBLE_EQ(start.xMin, 0);
    // Asked for 100 each way, the map moves only 40 and 20, since going further would open a gap
    // between its edge and the view's.
    scroll->moveGroup(100, 100);
    EXPECT_DOUBLE_EQ(scroll->content()->contentBounds().xMin, 40) << "stops with its edge on the view's edge";
    EXPECT_DOUBLE_EQ(scroll->content()->contentBounds().yMin, 20);
    scroll->moveGroup(-1000, -1000);
    EXPECT_DOUBLE_EQ(scroll->content()->contentBounds().xMax, 440);
    EXPECT_DOUBLE_EQ(scroll->content()->contentBounds().yMax, 300);
    // The offset adds up the distances really moved, not those requested: 40 right, then 400 left
    // from xMax 840 to 440, which makes -360.
    EXPECT_DOUBLE_EQ(scroll->xOffset, 40 - 400);

    auto narrow = make(std::nullopt, false, {}, 300);
    // The right edge at 300 is already inside the view, so a request to go 50 left instead carries
    // the map 140 right, until that edge reaches 440.
    narrow->moveGroup(-50, 0);
    EXPECT_DOUBLE_EQ(narrow->content()->contentBounds().xMax, 440) << "an edge inside the view goes to the view's edge";
    narrow->moveGroup(-50, 0);
    EXPECT_DOUBLE_EQ(narrow->content()->contentBounds().xMax, 440) << "narrower than the view: it stays";
}

TEST_F(VLMapScroll, ADragPansOncePerFrameAndAFlickGlides) {
    auto scroll = make();
    world.began(300, 200);
    world.moved(280, 190);
    world.moved(260, 180);
    // The map has followed the finger's whole way, 300 to 260, with nothing lost between the two
    // moves.
    EXPECT_DOUBLE_EQ(scroll->content()->contentBounds().xMin, -40);
    world.runtime.advance(500);
    world.ended(260, 180);
    EXPECT_FALSE(scroll->gliding()) << "a slow touch does not glide";

    struct Case {
        double duration;
        bool glides;
    };
    // The limit is exclusive: 249 ms still counts as a flick and 250 ms does not. A zero duration
    // gives no usable speed and must not launch a glide either.
    for (const Case& c : {Case{249, true}, Case{250, false}, Case{0, false}}) {
        const double t = world.runtime.nowMs();
        touch(*scroll, platform::TouchPhase::Began, 300, 200, t);
        touch(*scroll, platform::TouchPhase::Moved, 250, 200, t + c.duration / 2);
        touch(*scroll, platform::TouchPhase::Ended, 200, 200, t + c.duration);
        EXPECT_EQ(scroll->gliding(), c.glides) << c.duration;
        // Long enough for a glide to run out, so the next case starts from a resting map.
        world.runtime.advance(3000);
    }
}

TEST_F(VLMapScroll, MomentumSlowsByTheFrictionPerFrame) {
    auto scroll = make();
    const double t = world.runtime.nowMs();
    touch(*scroll, platform::TouchPhase::Began, 300, 200, t);
    touch(*scroll, platform::TouchPhase::Ended, 280, 200, t + 100);  // 0.2 units per ms: below the stop speed
    world.runtime.advanceFrames(3);
    EXPECT_FALSE(scroll->gliding());
    const double x0 = scroll->content()->x();
    touch(*scroll, platform::TouchPhase::Began, 300, 200, t + 200);
    touch(*scroll, platform::TouchPhase::Ended, 200, 200, t + 300);  // 1 unit per ms
    // The first frame of a glide only records the time to measure from, so the steps to compare
    // are those of the next two frames.
    world.runtime.advanceFrames(1);  // notes the time
    const double before = scroll->content()->x();
    world.runtime.advanceFrames(1);
    // Steps are taken as old x minus new x, since a leftward glide lowers x and the ratio should
    // compare positive lengths.
    const double first = before - scroll->content()->x();
    world.runtime.advanceFrames(1);
    const double second = before - first - scroll->content()->x();
    EXPECT_NEAR(second / first, 0.9, 1e-6);
    world.runtime.advance(3000);
    EXPECT_FALSE(scroll->gliding());
    EXPECT_LT(scroll->content()->x(), x0);
}

TEST_F(VLMapScroll, ATouchOnAnotherMapStopsTheGlide) {
    auto first = make();
    auto second = make();
    const double t = world.runtime.nowMs();
    touch(*first, platform::TouchPhase::Began, 300, 200, t);
    touch(*first, platform::TouchPhase::Ended, 200, 200, t + 100);
    EXPECT_TRUE(first->gliding());
    // Both maps belong to one context, and a touch-down on either ends a glide on the other, so
    // two maps never coast while one of them is being handled.
    touch(*second, platform::TouchPhase::Began, 300, 200, t + 120);
    EXPECT_FALSE(first->gliding());
}

TEST_F(VLMapScroll, PinchZoomsAboutTheViewsCentreWithinItsLimits) {
    auto scroll = make(std::nullopt, false, vl::VLMapZoomParams{1.2, std::nullopt, false});
    scroll->moveGroup(-100, -50);
    // Remembers which map point lies under the view's centre, 340 from the map's left edge and 210
    // from its top after the move. Mapping it back after the zoom shows whether the map scaled
    // about that point.
    const platform::Point under = scroll->content()->contentToLocal(view.centerX(), view.centerY());
    world.began(200, 160, 1);
    world.began(280, 160, 2);
    // The fingers start 80 apart, but the reference becomes 82. At 84 the growth is 2.4 %, too
    // little to act on; at 90 it is 9.8 % from 82, yet the scale rises by one step of 0.05 and not
    // by the measured ratio.
    world.moved(282, 160, 2);  // the first measurement sets the reference
    world.moved(284, 160, 2);  // under 4.9 %: nothing
    EXPECT_DOUBLE_EQ(scroll->content()->xScale(), 1);
    world.moved(290, 160, 2);  // the distance grew by more than 4.9 %
    EXPECT_DOUBLE_EQ(scroll->content()->xScale(), 1.05);
    const platform::Point after = scroll->content()->localToContent(under.x, under.y);
    EXPECT_NEAR(after.x, view.centerX(), 1e-9) << "the point under the view's centre stays";
    EXPECT_NEAR(after.y, view.centerY(), 1e-9);
    for (double x = 300; x < 600; x += 10) world.moved(x, 160, 2);
    EXPECT_DOUBLE_EQ(scroll->content()->xScale(), 1.2) << "the largest scale";
    // The lower limit comes from the view: 400 / 800 = 0.5 across and 280 / 600 = 0.47 down. The
    // larger of the two wins, because at 0.47 the map would no longer span the view's width.
    for (double x = 590; x > 200; x -= 5) world.moved(x, 160, 2);
    EXPECT_NEAR(scroll->content()->xScale(), 0.5, 1e-9) << "zoomed out until the content just covers the view";
    world.ended(200, 160, 2);
    EXPECT_EQ(scroll->numTouches(), 1) << "one finger left keeps the capture";
    world.moved(220, 160, 1);
    world.ended(220, 160, 1);
    EXPECT_EQ(scroll->numTouches(), 0);
}

TEST_F(VLMapScroll, FocusBringsAPointToTheCentreInTwentyFiveFrames) {
    auto scroll = make();
    std::vector<bool> results;
    // Map control is off from the request until the movement ends, so a drag cannot compete with
    // it. The callback comes with frame 25, not before.
    scroll->focusOnPoint(400, 300, [&](const vl::VLFocusResult& r) { results.push_back(r.cancelled); });
    EXPECT_FALSE(scroll->mapControl());
    world.runtime.advanceFrames(24);
    EXPECT_TRUE(results.empty());
    world.runtime.advanceFrames(1);
    ASSERT_EQ(results, std::vector<bool>{false});
    const platform::Point point = scroll->contentPointOf(400, 300);
    EXPECT_NEAR(point.x, view.centerX(), 1e-9);
    EXPECT_NEAR(point.y, view.centerY(), 1e-9);
    EXPECT_TRUE(scroll->mapControl());

    scroll->enableBarControl();
    scroll->focusOnPoint(0, 0, [&](const vl::VLFocusResult& r) { results.push_back(r.cancelled); });
    world.runtime.advanceFrames(3);
    // A new request ends the running one at once: its callback reports cancelled before this call
    // returns, without waiting for a frame.
    scroll->focusOnPoint(800, 600, [&](const vl::VLFocusResult& r) { results.push_back(r.cancelled); });
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    world.runtime.advanceFrames(25);
    // The second request started while the controls were already off. Restoring what it found
    // would leave them off for good, so the state from before the first request has to be carried
    // over.
    EXPECT_TRUE(scroll->mapControl() && scroll->barControl()) << "as they were before the first request";

    scroll->focusOnPoint(0, 0, [&](const vl::VLFocusResult& r) { results.push_back(r.cancelled); });
    // With the content gone there is nothing left to centre, so the third entry, from the request
    // to (800, 600), stays the last one.
    scroll->content()->removeSelf();
    world.runtime.advanceFrames(30);
    EXPECT_EQ(results.size(), 3u) << "a removed content ends the movement without a callback";
    EXPECT_FALSE(scroll->focusMoving());
}

TEST_F(VLMapScroll, TheOverlayLetsATapThroughAndPassesDrags) {
    auto scroll = make(std::nullopt, true);
    int pressed = 0;
    auto button = platform::Rect::create(40, 40);
    button->setPosition(200, 150);
    // Returning true makes the button consume the touch, so the count shows that the overlay
    // passed the tap on to what lies beneath it.
    button->addTouchListener([&](const platform::TouchEvent& e) {
        if (e.phase == platform::TouchPhase::Began) ++pressed;
        return true;
    });
    scroll->content()->insert(button);  // on the map, beneath the overlay
    world.tap(200, 150);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(scroll->overlayTouches(), 0);

    // Starts well clear of the button, which covers 180..220 by 130..170. The overlay's touch
    // count has to return to 0 here too, or later gestures would start with a finger too many.
    world.began(100, 100);
    world.moved(80, 100);
    world.moved(60, 100);
    world.ended(60, 100);
    EXPECT_LT(scroll->content()->contentBounds().xMin, 0) << "a drag between the items pans";
    EXPECT_EQ(scroll->overlayTouches(), 0);
}

TEST_F(VLMapScroll, TheSuspendListenerGoesWithTheGroup) {
    const size_t before = world.runtime.events().listenerCount("system");
    auto scroll = make(std::nullopt, true);
    EXPECT_EQ(world.runtime.events().listenerCount("system"), before + 1);
    // This touch never gets its end, just as when the system suspends the program with a finger
    // down; only the suspend event can clear the count.
    world.began(100, 100);
    world.runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    EXPECT_EQ(scroll->overlayTouches(), 0) << "touches lost in the suspension are forgotten";
    scroll->removeSelf();
    // Taking the group off the display is not enough, since the test still holds a reference; the
    // listener count is read after that has gone as well.
    scroll.reset();
    EXPECT_EQ(world.runtime.events().listenerCount("system"), before);
}

TEST_F(VLMapScroll, PictureOfAMapMidGlideWithItsBars) {
    auto map = platform::Group::create();
    // Eight by six cells of 100 give the same 800 by 600 map, and the alternating shades make its
    // displacement visible in the picture.
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            auto cell = platform::Rect::create(100, 100);
            cell->setAnchor(0, 0);
            cell->setPosition(column * 100, row * 100);
            const float shade = (row + column) % 2 == 0 ? 0.45f : 0.6f;
            cell->setFillColor(platform::Color{0.2f, shade, 0.35f, 1});
            map->insert(cell);
        }
    }
    layer->insert(map);
    auto scroll = vl::VLMapScroll::addMapScrolling(world.context, map, view, std::nullopt, std::nullopt, {}, false);
    const double t = world.runtime.nowMs();
    touch(*scroll, platform::TouchPhase::Began, 300, 200, t);
    touch(*scroll, platform::TouchPhase::Ended, 200, 150, t + 100);
    world.runtime.advanceFrames(8);
    EXPECT_TRUE(scroll->gliding());
    EXPECT_GT(scroll->barGroup()->alpha(), 0.9) << "the bars show while the map moves";

    platform::SoftwareRenderer renderer(480, 320);
    world.display.render(renderer);
    // Only the writing of the picture is checked; its contents are not compared with anything.
    EXPECT_TRUE(renderer.savePng(testsupport::ControlsWorld::pictureFolder() / "VLMapScroll-glide.png"));
}

}  // namespace
