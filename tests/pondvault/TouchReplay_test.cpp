// Tests of the touch script reader.
#include "pondvault/TouchReplay.h"

#include <gtest/gtest.h>

TEST(TouchReplay, ReadsTouchesInFrameOrderAndSkipsCommentsAndBlankLines) {
    const auto replay = pv::TouchReplay::parse("# a run\n\n30 ended 240 160\n10 began 240.5 160\n  \n10 moved 1 2\n");
    ASSERT_TRUE(replay.error.empty()) << replay.error;
    ASSERT_EQ(replay.touches.size(), 3u);
    EXPECT_EQ(replay.touches[0].frame, 10);
    EXPECT_EQ(replay.touches[0].phase, platform::TouchPhase::Began);
    EXPECT_DOUBLE_EQ(replay.touches[0].x, 240.5);
    EXPECT_EQ(replay.touches[1].phase, platform::TouchPhase::Moved);
    EXPECT_EQ(replay.lastFrame(), 30);
}

TEST(TouchReplay, AMalformedLineIsRefusedWithItsNumber) {
    for (const char* text : {"10 began 1\n", "x began 1 2\n", "10 tapped 1 2\n", "-1 began 1 2\n", "1 began 1 2 3\n"}) {
        const auto replay = pv::TouchReplay::parse(std::string("0 began 1 2\n") + text);
        EXPECT_TRUE(replay.touches.empty()) << text;
        EXPECT_EQ(replay.error.rfind("line 2:", 0), 0u) << replay.error;
    }
    EXPECT_FALSE(pv::TouchReplay::load("/nonexistent/run.replay").error.empty());
}
