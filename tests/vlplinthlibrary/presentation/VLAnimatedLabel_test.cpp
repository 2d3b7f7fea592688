// VLAnimatedLabel: the callback runs exactly once however the animation ends.
#include "vlplinthlibrary/presentation/VLAnimatedLabel.h"

#include <gtest/gtest.h>

#include "vlplinthlibrary/presentation/PresentationFixture.h"

namespace {

using nlohmann::json;

// Plays label animations on a clock advanced by hand and counts the callbacks, checking position,
// scale and alpha at chosen moments. Each label starts at y 100 and ends at 80, so a value between
// the two shows an animation stopped or held midway.
class VLAnimatedLabel : public presentationtest::PresentationFixture {
protected:
    VLAnimatedLabel() {
        // Style 2 must be in the sheet, because the shadowed label asks for it as its shadowStyle.
        context.get<vl::VLStyle>().configureDefaultStyleSheet(
            json{{"text", {{"1", {{"color", {1, 1, 1, 1}}}}, {"2", {{"color", {0, 0, 0, 1}}}}}}});
    }
    std::shared_ptr<vl::VLAnimatedLabel> label(bool shadow = false) {
        vl::VLAnimatedLabelParams params;
        params.label = "+10";
        params.x = 100;
        params.y = 100;
        params.parent = display->defaultLayer().get();
        if (shadow) params.shadowStyle = 2;
        return vl::VLAnimatedLabel::create(context, params);
    }
};

TEST_F(VLAnimatedLabel, TheCallbackRunsOnceAtTheEndOrAtStop) {
    auto finished = label();
    int calls = 0;
    finished->play([&] { ++calls; });
    // The animation is still running at 400 ms and over at 600 ms.
    runtime.advance(400);
    EXPECT_EQ(calls, 0);
    runtime.advance(200);
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(finished->y(), 80);
    EXPECT_DOUBLE_EQ(finished->xScale(), 1.2);
    EXPECT_DOUBLE_EQ(finished->alpha(), 0);
    // The callback was used up at the end, so a later stop does not run it again.
    finished->stop();
    EXPECT_EQ(calls, 1);

    auto stopped = label();
    int stops = 0;
    stopped->play([&] { ++stops; });
    runtime.advance(250);
    // Stopping midway runs the callback at once and leaves the label where it was, with no jump to
    // the end.
    stopped->stop();
    EXPECT_EQ(stops, 1);
    const double reached = stopped->y();
    EXPECT_LT(reached, 100);
    EXPECT_GT(reached, 80);
    runtime.advance(500);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(stopped->y(), reached);
}

TEST_F(VLAnimatedLabel, ASecondPlayReplacesTheCallbackAndPauseHolds) {
    auto twice = label();
    int first = 0, second = 0;
    twice->play([&] { ++first; });
    runtime.advance(100);
    twice->play([&] { ++second; });
    runtime.advance(1000);
    // The replaced callback is dropped, not run at the moment of replacement.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    auto paused = label();
    int calls = 0;
    paused->play([&] { ++calls; });
    runtime.advance(200);
    paused->pause();
    const double held = paused->y();
    runtime.advance(1000);
    EXPECT_EQ(paused->y(), held);
    EXPECT_EQ(calls, 0);
    paused->resume();
    // Paused time does not count: 200 ms before the pause and 400 ms after it make up the 600 ms,
    // despite the 1000 ms between.
    runtime.advance(400);
    EXPECT_EQ(calls, 1);
}

TEST_F(VLAnimatedLabel, AShadowCopySitsBelowTheLabelAtItsOffset) {
    EXPECT_EQ(label()->numChildren(), 1);
    auto shadowed = label(true);
    ASSERT_EQ(shadowed->numChildren(), 2);
    EXPECT_EQ(shadowed->child(1), shadowed->shadowText());
    // The shadow lies one unit to the left of the label and one below it.
    EXPECT_EQ(shadowed->shadowText()->x() - shadowed->labelText()->x(), -1);
    EXPECT_EQ(shadowed->shadowText()->y() - shadowed->labelText()->y(), 1);
}

}  // namespace
