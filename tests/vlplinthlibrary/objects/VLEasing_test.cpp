/*
 * Checks functions that build easing curves out of other curves, by looping, reversing, shifting,
 * cutting and joining them. Here a curve takes the time, the duration, the start value and the
 * change, an order that differs from the one of the named curves in VLEasingCurves. Most results
 * are compared with a linear or a square curve, whose values are easy to work out by hand.
 */
#include "vlplinthlibrary/objects/VLEasing.h"

#include <gtest/gtest.h>

#include "vlplinthlibrary/core/VLError.h"

using vl::VLEasing;

namespace {
const VLEasing::Curve kLinear = VLEasing::linear;
// With start 0 and change 100, a time of 50 out of 100 gives 100 * 0.5² = 25.
const VLEasing::Curve kSquare = [](double t, double d, double b, double c) { return b + c * (t / d) * (t / d); };
}  // namespace

TEST(VLEasing, LoopsAndConstants) {
    EXPECT_DOUBLE_EQ(VLEasing::continuousLoop(0, 100, 5, 10), 5);
    // The loop reaches the full change at half time, 5 + 10 = 15, and is back at the start value
    // when the time is up.
    EXPECT_DOUBLE_EQ(VLEasing::continuousLoop(50, 100, 5, 10), 15);
    EXPECT_DOUBLE_EQ(VLEasing::continuousLoop(100, 100, 5, 10), 5);
    auto looped = VLEasing::loopEasing(kLinear);
    for (double t : {0.0, 20.0, 50.0, 80.0, 100.0}) {
        EXPECT_DOUBLE_EQ(looped(t, 100, 5, 10), VLEasing::continuousLoop(t, 100, 5, 10)) << t;
    }
    EXPECT_DOUBLE_EQ(VLEasing::constantFrom(30, 100, 5, 10), 5);
    EXPECT_DOUBLE_EQ(VLEasing::constant(42)(30, 100, 5, 10), 42);
}

TEST(VLEasing, BezierCurves) {
    // The numbers are control values as fractions of the change: 0, 1 is a straight line, 0, 0, 1
    // is the square of the time, and a single 0.5 is the constant 2 + 10 * 0.5 = 7.
    auto line = VLEasing::bezier1D({0, 1});
    auto square = VLEasing::bezier1D({0, 0, 1});
    auto single = VLEasing::bezier1D({0.5});
    for (double t : {0.0, 25.0, 60.0, 100.0}) {
        EXPECT_NEAR(line(t, 100, 2, 10), 2 + 10 * t / 100, 1e-12);
        EXPECT_NEAR(square(t, 100, 2, 10), 2 + 10 * (t / 100) * (t / 100), 1e-12);
        EXPECT_NEAR(single(t, 100, 2, 10), 7, 1e-12);
    }
    auto cubic = VLEasing::bezier1D({0.2, 1.5, -0.5, 0.9});
    // The curve meets its first and last control values exactly; those in between merely pull on
    // it.
    EXPECT_NEAR(cubic(0, 100, 0, 1), 0.2, 1e-12);
    EXPECT_NEAR(cubic(100, 100, 0, 1), 0.9, 1e-12);
    // An empty list has no value to give, and it is refused when the curve is built, not when it
    // is called.
    EXPECT_THROW(VLEasing::bezier1D({}), vl::Error);
}

TEST(VLEasing, ReversalMirrorAndPhase) {
    auto mirrored = VLEasing::mirrorEasing(kLinear);
    EXPECT_DOUBLE_EQ(mirrored(0, 100, 5, 10), 15);
    EXPECT_DOUBLE_EQ(mirrored(100, 100, 5, 10), 5);
    auto reversed = VLEasing::reverseEasing(kSquare);
    // The reversed curve at 30 reads the original at 100 - 30 = 70, which gives 49.
    EXPECT_DOUBLE_EQ(reversed(30, 100, 0, 100), kSquare(70, 100, 0, 100));
    auto phased = VLEasing::phaseEasing(kSquare, 100);
    // A shift by the whole duration wraps round to the same time.
    EXPECT_DOUBLE_EQ(phased(30, 100, 0, 100), kSquare(30, 100, 0, 100));
    auto halfPhase = VLEasing::phaseFracEasing(kLinear, 0.5);
    // Half a phase reads the line at 50 when the time is 0. At time 50 it would read at 100, which
    // wraps to 0.
    EXPECT_DOUBLE_EQ(halfPhase(0, 100, 0, 100), 50);
    EXPECT_DOUBLE_EQ(halfPhase(50, 100, 0, 100), 0);
}

TEST(VLEasing, ChoppingKeepsEndsAndFlatStretches) {
    auto chopped = VLEasing::chopEasing(kLinear, 0.25, 0.75);
    auto chopped1D = VLEasing::chopEasing1D(kLinear, 0.25, 0.75, 100, 5, 10);
    for (double t : {0.0, 30.0, 100.0}) {
        // The cut piece is stretched back to the full range, so a line stays a line: at 30 the
        // source is read at 0.25 + 0.3 * 0.5 = 0.4, and (0.4 - 0.25) / 0.5 = 0.3 gives 8.
        EXPECT_NEAR(chopped(t, 100, 5, 10), 5 + 10 * t / 100, 1e-12);
        EXPECT_NEAR(chopped1D(t, 100), 5 + 10 * t / 100, 1e-12);
    }
    // Both ends of the piece have the value 0.5, so there is no height to stretch by; the result
    // is that value itself, 10 * 0.5 = 5.
    auto flat = VLEasing::chopEasing(VLEasing::continuousLoop, 0.25, 0.75);  // same value at 0.25 and 0.75
    auto flat1D = VLEasing::chopEasing1D(VLEasing::continuousLoop, 0.25, 0.75, 100, 0, 10);
    EXPECT_DOUBLE_EQ(flat(40, 100, 0, 10), 5);
    EXPECT_DOUBLE_EQ(flat1D(40, 100), 5);
}

TEST(VLEasing, JoiningTwoCurves) {
    auto zigZag = VLEasing::zigZagEasings(kLinear, kSquare);
    EXPECT_DOUBLE_EQ(zigZag(50, 100, 0, 100), 100);  // e1 at its end at exactly half time
    // Each curve runs at double speed in its half, so 75 is the middle of the second one: 25.
    EXPECT_DOUBLE_EQ(zigZag(75, 100, 0, 100), kSquare(50, 100, 0, 100));
    auto joined = VLEasing::concatEasingsFrac(kLinear, kSquare, 0.25);
    EXPECT_DOUBLE_EQ(joined(25, 100, 0, 100), 100);  // e1 at its end
    EXPECT_NEAR(joined(25.0001, 100, 0, 100), 0, 1e-6);  // then e2 from its start
}
