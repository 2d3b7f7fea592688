/*
 * Slides simulated fingers over a four-way pad and checks the events it sends out through the
 * runtime. The fixture listens for those events and keeps text, time and target in three parallel
 * lists, one entry per event. The target tells two kinds of press apart: a press made by a finger
 * names the pad, a repeated one names the button. Repeats need a hold delay, so most tests build
 * the pad without one.
 */
#include "vlplinthlibrary/controls/VLDPad.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "RectImagesStyle.h"
#include "vlplinthlibrary/core/VLError.h"

namespace {

struct VLDPad : ::testing::Test {
    testsupport::ControlsWorld world;
    std::vector<std::string> reports;  // "<phase> <button>"
    // Runtime clock in milliseconds, used to measure the gap between repeats.
    std::vector<double> times;
    std::vector<std::uint64_t> targets;
    std::shared_ptr<vl::VLDPad> pad;

    VLDPad() {
        testsupport::RectImagesStyle::install(world.context);
        world.runtime.events().addListener(vl::kDPadEvent, [this](const platform::Event& event) {
            reports.push_back(event.data["phase"].get<std::string>() + " " + event.data["button"].get<std::string>());
            times.push_back(world.runtime.nowMs());
            // An event without a target is stored as 0 instead of failing the lookup.
            targets.push_back(event.data.value("target", std::uint64_t{0}));
        });
    }
    // Buttons of 10 x 10 at 40 from the centre and a padding of 15: a pad 120 wide.
    static vl::VLDPadParams params(std::optional<double> holdDelay = std::nullopt) {
        vl::VLDPadParams p;
        p.x = 240, p.y = 160;
        p.padding = 15;
        p.holdDelayTime = holdDelay;
        // Screen y grows downwards, so up has the negative offset.
        for (auto [button, dx, dy] : {std::tuple{&p.up, 0, -40}, {&p.right, 40, 0}, {&p.down, 0, 40}, {&p.left, -40, 0}}) {
            button->imageSheet = "dpad.png", button->sheetInfo = "DPad-sheet";
            button->defaultImageName = button->id + "_normal", button->overImageName = button->id + "_over";
            button->xButtonOffset = dx, button->yButtonOffset = dy;
        }
        return p;
    }
    void make(std::optional<double> holdDelay = std::nullopt) {
        pad = vl::VLDPad::create(world.context, params(holdDelay));
        // The pad must be on the display before the simulated touches can find it.
        world.display.defaultLayer()->insert(pad);
    }
};

TEST_F(VLDPad, SlidingSwitchesDirectionAndLeavingThePadKeepsIt) {
    make();
    // 45 above the centre at (240, 160), which is on the up button.
    world.began(240, 115);
    world.runtime.advance(1000);
    EXPECT_EQ(reports, (std::vector<std::string>{"pressed kDPadUp"})) << "no repeat without a hold delay";
    // 50 to the right is still on the pad, whose edge is at 300, so the direction changes without
    // lifting the finger.
    world.moved(290, 160);
    world.moved(450, 160);  // off the pad
    EXPECT_TRUE(pad->buttons().at(vl::kDPadRight)->pressed());
    world.ended(450, 160);
    // The old direction is released before the new one is pressed, so a listener does not see two
    // held by one finger.
    EXPECT_EQ(reports, (std::vector<std::string>{"pressed kDPadUp", "released kDPadUp", "pressed kDPadRight",
                                                 "released kDPadRight"}));
    // Points that favour no single direction still get an answer: the centre and a diagonal offset
    // of (30, -30) both go to up.
    EXPECT_EQ(pad->buttonAt(240, 160)->id(), vl::kDPadUp) << "the centre";
    EXPECT_EQ(pad->buttonAt(270, 130)->id(), vl::kDPadUp) << "the up-right diagonal";
    EXPECT_EQ(pad->buttonAt(240, 200)->id(), vl::kDPadDown);
    EXPECT_EQ(targets, std::vector<std::uint64_t>(4, pad->targetId())) << "each report names the pad";
}

TEST_F(VLDPad, ButtonsShowTheirSheetFramesAndADirectionWithoutASheetStopsTheConstruction) {
    make();
    const auto& up = *pad->buttons().at(vl::kDPadUp);
    // ASSERT, not EXPECT: the lines below read both children by their number, counted from 1.
    ASSERT_EQ(up.numChildren(), 2);
    EXPECT_EQ(up.child(1)->name, "kDPadUp_normal");
    EXPECT_EQ(up.child(2)->name, "kDPadUp_over");

    const std::pair<std::function<void(vl::VLDPadButtonParams&)>, std::string> broken[] = {
        {[](vl::VLDPadButtonParams& b) { b.sheetInfo = nullptr; }, "sheetInfo could not be created"},
        {[](vl::VLDPadButtonParams& b) { b.imageSheet = nullptr; }, "imageSheet could not be created"},
    };
    for (const auto& [breakIt, message] : broken) {
        // Fresh parameters for each case, so just one thing is broken at a time.
        vl::VLDPadParams p = params();
        breakIt(p.down);
        try {
            vl::VLDPad::create(world.context, p);
            // Reached only if create() did not throw.
            ADD_FAILURE() << message;
        } catch (const vl::Error& error) {
            EXPECT_EQ(std::string(error.what()), "ERROR : VLUtil : newImageSheet - " + message);
        }
    }
}

TEST_F(VLDPad, AReferencePointWinsOverTheAnchorsOfThePadAndOfEachButton) {
    vl::VLDPadParams p = params();
    p.anchorX = 0.2, p.anchorY = 0.2;
    p.up.anchorX = 0.3, p.up.anchorY = 0.3;
    p.left.anchorX = 0.3, p.left.anchorY = 0.3;
    p.referencePoint = platform::ReferencePoint::TopLeft;
    p.up.referencePoint = platform::ReferencePoint::BottomRight;
    auto placed = vl::VLDPad::create(world.context, p);
    // The top left point means anchors of 0 and 0, which replace the 0.2 set above; bottom right
    // likewise gives 1 and 1 for the up button.
    EXPECT_DOUBLE_EQ(placed->anchorX(), 0);
    EXPECT_DOUBLE_EQ(placed->anchorY(), 0);
    EXPECT_DOUBLE_EQ(placed->buttons().at(vl::kDPadUp)->anchorX(), 1);
    EXPECT_DOUBLE_EQ(placed->buttons().at(vl::kDPadUp)->anchorY(), 1);
    EXPECT_DOUBLE_EQ(placed->buttons().at(vl::kDPadLeft)->anchorX(), 0.3) << "no reference point: its anchor";
}

TEST_F(VLDPad, AHeldDirectionRepeatsEvery75MsAfterTheDelay) {
    make(300);
    world.began(240, 115);
    // Just short of the 300 ms delay, so the press is still the only report.
    world.runtime.advance(290);
    EXPECT_EQ(reports.size(), 1u);
    // Completes the delay and adds 750 ms, room for ten repeats of 75 ms. Nine are accepted as
    // well, because the clock moves in steps and the last one may fall just outside.
    world.runtime.advance(10 + 750);
    const size_t repeats = reports.size() - 1;
    EXPECT_GE(repeats, 9u);
    EXPECT_LE(repeats, 10u);
    // Entry 0 is the press, so the repeats run from entry 1 to the last, with one gap fewer than
    // repeats. The average gap evens out the steps of the clock.
    EXPECT_NEAR((times.back() - times[1]) / static_cast<double>(repeats - 1), 75, 4);
    EXPECT_EQ(targets.front(), pad->targetId()) << "the press names the pad";
    EXPECT_EQ(targets.back(), pad->buttons().at(vl::kDPadUp)->targetId()) << "a repeat names its button";

    // A second finger on left repeats left; lifting it restarts the delay, then up repeats.
    world.began(200, 160, 2);
    world.ended(200, 160, 2);
    // Finger 1 has been held all along, yet nothing comes for another 290 ms: the lift of finger 2
    // started the delay again. The 100 ms after that pass the 300 mark.
    reports.clear();
    world.runtime.advance(290);
    EXPECT_TRUE(reports.empty());
    world.runtime.advance(100);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), "pressed kDPadUp");
}

TEST_F(VLDPad, ARefreshByTheCallerRepeatsTheLatestPressOrReportsNothing) {
    make();
    world.began(240, 115);
    pad->refresh();
    // The repeat is sent at once and needs no hold delay.
    EXPECT_EQ(reports, (std::vector<std::string>{"pressed kDPadUp", "pressed kDPadUp"}));
    EXPECT_EQ(targets.back(), pad->buttons().at(vl::kDPadUp)->targetId());
    world.ended(240, 115);
    pad->refresh();
    // With nothing held, refresh() adds no report, so the release is still the last one.
    EXPECT_EQ(reports.back(), "released kDPadUp");
}

}  // namespace
