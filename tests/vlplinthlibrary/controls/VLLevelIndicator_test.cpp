/*
 * Checks how many markers an indicator shows as full for a level, and where it places them. Each
 * marker holds an empty and a full image, and the tests read which is visible as a string of
 * letters, one per marker.
 */
#include "vlplinthlibrary/controls/VLLevelIndicator.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "RectImagesStyle.h"

namespace {

struct VLLevelIndicator : ::testing::Test {
    testsupport::ControlsWorld world;
    VLLevelIndicator() { testsupport::RectImagesStyle::install(world.context); }
    std::shared_ptr<vl::VLLevelIndicator> make(int markers, std::optional<double> width = std::nullopt) {
        vl::VLLevelIndicatorParams params;
        // One pair per marker: the empty image first, then the full one.
        for (int i = 0; i < markers; ++i) params.levels.push_back({{{"name", "empty"}}, {{"name", "full"}}});
        params.offsetX = 12;
        params.width = width;
        return vl::VLLevelIndicator::newDiscreteIndicator(world.context, params);
    }
    static std::string shown(const vl::VLLevelIndicator& indicator) {
        std::string result;
        // F when the full image shows, e otherwise, so level 2 of 4 reads FFee.
        for (const auto& marker : indicator.markers()) result += marker->fullImage()->isVisible() ? 'F' : 'e';
        return result;
    }
};

TEST_F(VLLevelIndicator, LevelsAreClampedToTheMarkers) {
    auto indicator = make(4);
    EXPECT_EQ(shown(*indicator), "Feee") << "initial level 1";
    // The levels go up and down on one indicator, so markers must also be emptied again. 9 is held
    // to 4 and -1 to 0.
    for (auto [level, expected] : {std::pair{2, "FFee"}, {-1, "eeee"}, {9, "FFFF"}, {0, "eeee"}}) {
        indicator->setLevel(level);
        EXPECT_EQ(shown(*indicator), expected) << level;
    }
    EXPECT_FALSE(indicator->markers()[0]->emptyImage()->isVisible() && indicator->markers()[0]->fullImage()->isVisible());
    auto none = make(0);
    // With no markers any level is accepted and nothing is drawn.
    none->setLevel(3);
    EXPECT_EQ(none->numChildren(), 0);
}

TEST_F(VLLevelIndicator, AWidthSpreadsTheMarkersFromFirstToLast) {
    auto spread = make(4, 90);
    std::vector<double> xs;
    for (const auto& marker : spread->markers()) xs.push_back(marker->x());
    // Three gaps share the width: 90 / 3 = 30. The offset of 12 is not used here.
    EXPECT_EQ(xs, (std::vector<double>{0, 30, 60, 90}));
    // A single marker has no gap to divide the width by; it stays at the start.
    EXPECT_DOUBLE_EQ(make(1, 90)->markers()[0]->x(), 0);
    // The third marker is two offsets along: 2 * 12 = 24.
    EXPECT_DOUBLE_EQ(make(3)->markers()[2]->x(), 24) << "without a span the offset steps";
}

}  // namespace
