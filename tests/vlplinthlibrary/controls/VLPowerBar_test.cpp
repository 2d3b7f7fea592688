/*
 * Runs a marker up and down a power bar and checks the events it sends and the value it ends on.
 * The fixture listens on the runtime's dispatcher, so it records the phase, value and target of
 * every bar in the world in the order of arrival. Marker movement depends on advancing the clock,
 * whereas events from calls such as pause or stop can be read as soon as the call returns.
 */
#include "vlplinthlibrary/controls/VLPowerBar.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "RectImagesStyle.h"
#include "platform/Runtime.h"

namespace {

// A vertical track 100 high: value 0 at y -50, 100 at y 50; a whole leg at
// the default speed takes 400 ms.
struct VLPowerBar : ::testing::Test {
    testsupport::ControlsWorld world;
    std::vector<std::pair<std::string, double>> events;
    std::vector<std::uint64_t> targets;
    // Declared after the world and the vectors, so it unsubscribes before the dispatcher and the
    // records it writes to are destroyed.
    platform::ScopedListener listener;

    VLPowerBar() {
        testsupport::RectImagesStyle::install(world.context);
        listener = platform::ScopedListener(world.runtime.events(), world.runtime.events().addListener(
            vl::kPowerBarEvent, [this](const platform::Event& event) {
                events.emplace_back(event.data["phase"].get<std::string>(), event.data["value"].get<double>());
                targets.push_back(event.data.value("target", std::uint64_t{0}));
            }));
    }
    std::shared_ptr<vl::VLPowerBar> make(int legs = 10) {
        vl::VLPowerBarParams p;
        p.backgroundImage = {{"width", 20}, {"height", 100}};
        p.markerImage = {{"width", 20}, {"height", 4}};
        p.animationTimes = legs;
        return vl::VLPowerBar::create(world.context, p);
    }
    std::vector<std::string> phases() const {
        std::vector<std::string> names;
        for (const auto& [phase, value] : events) names.push_back(phase);
        return names;
    }
};

TEST_F(VLPowerBar, ARunMakesItsLegsThenStopsAtZero) {
    auto bar = make();
    EXPECT_DOUBLE_EQ(bar->marker()->y(), -50);
    bar->start();
    world.runtime.advance(390);
    EXPECT_GT(bar->getValue(), 90);
    // This reaches 3790 ms, still within the tenth leg. The next 1000 ms pass the end at 4000 ms;
    // an even number of legs brings the marker back to 0.
    world.runtime.advance(3400);
    EXPECT_EQ(phases(), std::vector<std::string>{"start"}) << "ten legs take 4 s";
    world.runtime.advance(1000);
    EXPECT_EQ(phases(), (std::vector<std::string>{"start", "stop"}));
    EXPECT_DOUBLE_EQ(events.back().second, 0);
    EXPECT_EQ(targets, (std::vector<std::uint64_t>(2, bar->targetId()))) << "each event names its bar";
}

TEST_F(VLPowerBar, StartWithValueGlidesAfterItsLegs) {
    struct Case {
        std::optional<int> legs;
        double before;  // ms until the glide begins
    };
    // Without legs the marker glides up from 0; after three legs, 3 * 400 = 1200 ms, it stands at
    // the top and glides down to 70. Either glide fits into the extra 500 ms.
    for (const Case& c : {Case{std::nullopt, 0}, Case{3, 1200}}) {
        events.clear();
        auto bar = make();
        bar->startWithValue(70, c.legs);
        world.runtime.advance(c.before + 500);
        ASSERT_EQ(phases(), (std::vector<std::string>{"start", "stop"})) << c.before;
        EXPECT_NEAR(events.back().second, 70, 1e-9);
    }
    events.clear();
    auto bar = make();
    bar->startWithValue(70, 12);  // more legs than the run has: no glide
    world.runtime.advance(4500);
    EXPECT_DOUBLE_EQ(events.back().second, 0);
}

TEST_F(VLPowerBar, RunsThatStopAtOnceReportStopBeforeStart) {
    // With no legs to make, the run ends inside the start call, so its stop is sent before the
    // call gets to send start. Listeners cannot rely on start coming first. Starting a ten-leg bar
    // at 10 leaves no legs either.
    make(0)->start();
    EXPECT_EQ(phases(), (std::vector<std::string>{"stop", "start"}));
    events.clear();
    make()->start(10);
    EXPECT_EQ(phases(), (std::vector<std::string>{"stop", "start"}));
}

TEST_F(VLPowerBar, PauseFreezesAndStopLeavesTheMarker) {
    auto bar = make();
    bar->start();
    world.runtime.advance(200);
    bar->pause();
    const double paused = bar->getValue();
    world.runtime.advance(500);
    EXPECT_DOUBLE_EQ(bar->getValue(), paused);
    bar->resume();
    // Only 300 ms of running time have passed, so the marker is still on its first leg and well
    // away from either resting end when it is stopped.
    world.runtime.advance(100);
    bar->stop();
    const double stopped = bar->getValue();
    world.runtime.advance(500);
    EXPECT_DOUBLE_EQ(bar->getValue(), stopped);
    EXPECT_EQ(phases(), (std::vector<std::string>{"start", "pause", "resume", "stop"}));
    EXPECT_DOUBLE_EQ(events.back().second, stopped);
    bar->setValue(25);
    // Value 25 lies a quarter of the way up the track: -50 + 25 = -25.
    EXPECT_DOUBLE_EQ(bar->marker()->y(), -25);
}

}  // namespace
