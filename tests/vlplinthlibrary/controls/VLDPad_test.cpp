#include "vlplinthlibrary/controls/VLDPad.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "RectImagesStyle.h"

namespace {

struct VLDPad : ::testing::Test {
    testsupport::ControlsWorld world;
    std::vector<std::string> reports;  // "<phase> <button>"
    std::vector<double> times;
    std::shared_ptr<vl::VLDPad> pad;

    VLDPad() {
        testsupport::RectImagesStyle::install(world.context);
        world.runtime.events().addListener(vl::kDPadEvent, [this](const platform::Event& event) {
            reports.push_back(event.data["phase"].get<std::string>() + " " + event.data["button"].get<std::string>());
            times.push_back(world.runtime.nowMs());
        });
    }
    void make(std::optional<double> holdDelay = std::nullopt) {
        vl::VLDPadParams p;
        p.x = 240, p.y = 160;
        p.holdDelayTime = holdDelay;
        const nlohmann::json image = {{"width", 40}, {"height", 40}};
        for (auto [button, dx, dy] : {std::tuple{&p.up, 0, -40}, {&p.right, 40, 0}, {&p.down, 0, 40}, {&p.left, -40, 0}}) {
            button->defaultImage = image, button->overImage = image;
            button->xButtonOffset = dx, button->yButtonOffset = dy;
        }
        pad = vl::VLDPad::create(world.context, p);
        world.display.defaultLayer()->insert(pad);
    }
};

TEST_F(VLDPad, SlidingSwitchesDirectionAndLeavingThePadKeepsIt) {
    make();
    world.began(240, 115);
    world.runtime.advance(1000);
    EXPECT_EQ(reports, (std::vector<std::string>{"pressed kDPadUp"})) << "no repeat without a hold delay";
    world.moved(290, 160);
    world.moved(450, 160);  // off the pad
    EXPECT_TRUE(pad->buttons().at(vl::kDPadRight)->pressed());
    world.ended(450, 160);
    EXPECT_EQ(reports, (std::vector<std::string>{"pressed kDPadUp", "released kDPadUp", "pressed kDPadRight",
                                                 "released kDPadRight"}));
    EXPECT_EQ(pad->buttonAt(240, 160)->id(), vl::kDPadUp) << "the centre";
    EXPECT_EQ(pad->buttonAt(270, 130)->id(), vl::kDPadUp) << "the up-right diagonal";
    EXPECT_EQ(pad->buttonAt(240, 200)->id(), vl::kDPadDown);
}

TEST_F(VLDPad, AHeldDirectionRepeatsEvery75MsAfterTheDelay) {
    make(300);
    world.began(240, 115);
    world.runtime.advance(290);
    EXPECT_EQ(reports.size(), 1u);
    world.runtime.advance(10 + 750);
    const size_t repeats = reports.size() - 1;
    EXPECT_GE(repeats, 9u);
    EXPECT_LE(repeats, 10u);
    EXPECT_NEAR((times.back() - times[1]) / static_cast<double>(repeats - 1), 75, 4);

    // A second finger on left repeats left; lifting it restarts the delay, then up repeats.
    world.began(200, 160, 2);
    world.ended(200, 160, 2);
    reports.clear();
    world.runtime.advance(290);
    EXPECT_TRUE(reports.empty());
    world.runtime.advance(100);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), "pressed kDPadUp");
}

}  // namespace
