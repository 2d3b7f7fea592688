// Text: a text's size is known without drawing it; its pixels are drawn only
// when it is shown, once per change.
#include "platform/display/Text.h"

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/SoftwareRenderer.h"

namespace {

// Named after the module; it sits outside the platform namespace so that
// platform::Text stays reachable by its name.
class Text : public ::testing::Test {
protected:
    // The display has the renderer's size, 480 by 320, so content units and renderer pixels
    // coincide and pixelAt() can be given coordinates from a text's bounds.
    void SetUp() override { display.resize(480, 320); }

    // Members are built in this order: display takes runtime in its constructor, so runtime must
    // stay above it.
    platform::Runtime runtime;
    platform::Display display{runtime, platform::Files::defaultResourceDir()};
    platform::SoftwareRenderer renderer{480, 320};

    // A width of 0 leaves the text on one line; any other width is where it wraps.
    std::shared_ptr<platform::Text> label(double width = 0) {
        platform::TextParams params;
        params.text = "Score: 0";
        params.fontSize = 20;
        params.width = width;
        return display.newText(nullptr, params, 100, 100);
    }
};

TEST_F(Text, SizingAChangingTextInFramesThatDrawNothingDrawsNoPixels) {
    // Nothing here requests a drawing, so the frames advance without showing the texts.
    display.setRenderer(&renderer, platform::DrawSchedule::OnRequest);
    auto line = label();
    auto wrapped = label(60);
    double lastWidth = 0;
    for (int frame = 1; frame <= 30; ++frame) {
        // The text differs in every frame, so a size kept from the previous one would be wrong.
        // The last frame gives 30 * 1111 = 33330, the text measured at the end.
        line->setText("Score: " + std::to_string(frame * 1111));
        wrapped->setText("Score: " + std::to_string(frame * 1111) + " and more words");
        EXPECT_GT(line->localBounds().width(), 0);
        EXPECT_GT(wrapped->height(), line->height());
        lastWidth = line->width();
        runtime.advanceFrames(1);
    }
    EXPECT_EQ(display.fonts().rasterisations(), 0);
    EXPECT_NEAR(lastWidth, display.fonts().measureWidth(platform::Fonts::kSystemFont, 20, "Score: 33330"), 0.01);
}

TEST_F(Text, AShownTextIsDrawnOncePerChangeAndWhereItWasMeasured) {
    // Every frame draws here, so a count of 1 after three frames shows that the pixels are reused.
    display.setRenderer(&renderer, platform::DrawSchedule::EveryFrame);
    auto line = label();
    line->setFillColor(platform::Color{1, 0, 0, 1});
    const double measuredWidth = line->width();
    runtime.advanceFrames(3);
    EXPECT_EQ(display.fonts().rasterisations(), 1) << "unchanged, it is not drawn again";
    // Drawing the text must not alter the width found by measuring.
    EXPECT_DOUBLE_EQ(line->width(), measuredWidth);

    line->setText("Score: 12");
    runtime.advanceFrames(1);
    EXPECT_EQ(display.fonts().rasterisations(), 2);
    // The glyphs fall inside the measured box.
    const platform::Bounds box = line->contentBounds();
    bool red = false;
    for (int x = static_cast<int>(box.xMin); x < static_cast<int>(box.xMax) && !red; ++x) {
        for (int y = static_cast<int>(box.yMin); y < static_cast<int>(box.yMax) && !red; ++y) {
            // Red sits in bits 16 to 23. The threshold passes over faint glyph edges, and the
            // loops end at the first hit.
            red = ((renderer.pixelAt(x, y) >> 16) & 0xFF) > 128;
        }
    }
    EXPECT_TRUE(red);
}

}  // namespace
