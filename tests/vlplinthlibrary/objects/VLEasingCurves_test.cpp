/*
 * Checks the named easing curves by their end points, by values worked out from their formulas and
 * by their overshoot. A curve is fetched by name and called with the time, the start value, the
 * change and the duration, in that order. The list of names serves both the end point test and the
 * check that each name's counterpart is known too.
 */
#include "vlplinthlibrary/objects/VLEasingCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using vl::easing::byName;

namespace {
const std::vector<std::string> kAllNames = {
    "linear",    "inQuad",     "outQuad",      "inOutQuad",  "inCubic",   "outCubic",   "inOutCubic", "inQuart",
    "outQuart",  "inOutQuart", "inQuint",      "outQuint",   "inOutQuint", "inExpo",    "outExpo",    "inOutExpo",
    "inSine",    "outSine",    "inOutSine",    "inCirc",     "outCirc",   "inOutCirc",  "inElastic",  "outElastic",
    "inOutElastic", "inBack",  "outBack",      "inOutBack",  "outBounce", "inBounce",   "inOutBounce"};
}

TEST(VLEasingCurves, EveryCurveRunsFromStartToEnd) {
    // The count guards the list itself: a name dropped from it by mistake would otherwise go
    // untested without notice.
    ASSERT_EQ(kAllNames.size(), 31u);
    for (const std::string& name : kAllNames) {
        ASSERT_TRUE(vl::easing::isKnown(name)) << name;
        // A rising and a falling change are both tried: from 10 the curve must end at 90 and at
        // -25.
        for (double change : {80.0, -35.0}) {
            auto curve = byName(name);
            EXPECT_NEAR(curve(0, 10, change, 400), 10, 1e-6) << name << " " << change;
            EXPECT_NEAR(curve(400, 10, change, 400), 10 + change, 1e-6) << name << " " << change;
        }
    }
}

TEST(VLEasingCurves, ShapesAgainstTheFormulas) {
    EXPECT_DOUBLE_EQ(byName("inOutQuad")(50, 0, 100, 100), 50);
    // A quarter of the time gives 100 * 0.25² = 6.25; for outCubic half the time gives 100 * (1 -
    // 0.5³) = 87.5.
    EXPECT_DOUBLE_EQ(byName("inQuad")(25, 0, 100, 100), 6.25);
    EXPECT_DOUBLE_EQ(byName("outCubic")(50, 0, 100, 100), 87.5);
    EXPECT_NEAR(byName("inSine")(50, 0, 100, 100), 100 - 100 * std::cos(M_PI / 4), 1e-9);
    EXPECT_NEAR(byName("outExpo")(50, 0, 100, 100), 100 * (1 - std::pow(2, -5)), 1e-9);
    // Back overshoots: outBack passes the end, inBack first dips below the start.
    EXPECT_GT(byName("outBack")(70, 0, 100, 100), 100);
    EXPECT_LT(byName("inBack")(20, 0, 100, 100), 0);
    // Elastic with no change stays put.
    for (double t : {1.0, 33.0, 77.0}) {
        // A swing scaled by a change of 0 has no height, so the start value must come back
        // exactly.
        EXPECT_DOUBLE_EQ(byName("outElastic")(t, 10, 0, 100), 10);
        EXPECT_DOUBLE_EQ(byName("inElastic")(t, 10, 0, 100), 10);
    }
    // outBounce touches the end at the top of each bounce.
    for (double u : {4.0 / 11, 8.0 / 11, 10.0 / 11}) {
        // With a duration of 1100 these times are 400, 800 and 1000, where one arc of the bounce
        // meets the next.
        EXPECT_NEAR(byName("outBounce")(u * 1100, 0, 100, 1100), 100, 1e-6) << u;
    }
}

TEST(VLEasingCurves, UnknownNamesAreLinearAndCounterparts) {
    // An unknown name gives the linear curve and no error, so isKnown is the way to tell a
    // misspelt name from a real one.
    EXPECT_DOUBLE_EQ(byName("wobble")(25, 0, 100, 100), 25);
    EXPECT_FALSE(vl::easing::isKnown("wobble"));
    // The counterpart swaps in and out; inOut curves and linear are their own.
    EXPECT_EQ(vl::easing::bounceCounterpart("inQuad"), "outQuad");
    EXPECT_EQ(vl::easing::bounceCounterpart("outBounce"), "inBounce");
    EXPECT_EQ(vl::easing::bounceCounterpart("inOutExpo"), "inOutExpo");
    EXPECT_EQ(vl::easing::bounceCounterpart("linear"), "linear");
    for (const std::string& name : kAllNames) {
        EXPECT_TRUE(vl::easing::isKnown(vl::easing::bounceCounterpart(name))) << name;
    }
}
