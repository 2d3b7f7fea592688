// Tests of the touch script reader.
#include "pondvault/TouchReplay.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/TempDir.h"

// Gives the touch reader scripts as text through parse and as paths through load, then looks at
// the touches and the error it returns. An empty error means the script was accepted; a refusal
// carries its reason in the error. The cases go from single lines, to scripts that are well formed
// but cannot play, to paths that should not be read as scripts at all.
TEST(TouchReplay, ReadsTouchesInFrameOrderAndSkipsCommentsAndBlankLines) {
    const auto replay = pv::TouchReplay::parse("# a run\n\n30 ended 240 160\n10 began 240.5 160\n  \n10 moved 1 2\n");
    ASSERT_TRUE(replay.error.empty()) << replay.error;
    ASSERT_EQ(replay.touches.size(), 3u);
    // The script names frame 30 first, so finding frame 10 here shows the sorting. The two touches
    // of frame 10 keep their order in the script, began before moved.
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

TEST(TouchReplay, ScriptsThatCannotPlayAreRefused) {
    for (const char* text : {"", "\n\n", "# only a comment\n  \n"}) {
        EXPECT_NE(pv::TouchReplay::parse(text).error.find("holds no touch"), std::string::npos) << text;
    }
    // A frame the game's frame counter cannot reach (near LONG_MAX) is refused.
    for (long frame : {LONG_MAX, LONG_MAX - 5, pv::TouchReplay::kMaxFrame + 1}) {
        // The limit itself is still accepted, as the last check shows; one frame more is refused.
        const auto replay = pv::TouchReplay::parse(std::to_string(frame) + " began 1 2\n");
        EXPECT_TRUE(replay.touches.empty()) << frame;
        EXPECT_EQ(replay.error.rfind("line 1: frame ", 0), 0u) << replay.error;
    }
    EXPECT_TRUE(pv::TouchReplay::parse(std::to_string(pv::TouchReplay::kMaxFrame) + " began 1 2\n").error.empty());
}

TEST(TouchReplay, ARefusedLineIsQuotedEscapedAndShort) {
    // The length is given because the text holds a zero byte, where a plain C string would end. 23
    // is 12 bytes for the first line and 11 for the second, without its final newline.
    const std::string binary("0 began 1 2\n\x01\x00\x7f\xff\"\\ junk\n", 23);
    const auto replay = pv::TouchReplay::parse(binary);
    EXPECT_EQ(replay.error, "line 2: expected 'frame began|moved|ended x y', got \"\\x01\\x00\\x7F\\xFF\\\"\\\\ junk\"");
    EXPECT_EQ(replay.error.find('\0'), std::string::npos);
    const auto long_ = pv::TouchReplay::parse("0 began 1 2 " + std::string(100000, 'x') + "\n");
    // A line of 100000 letters must be cut, with dots marking the cut, so the report stays short.
    EXPECT_LT(long_.error.size(), 160u);
    EXPECT_NE(long_.error.find("xxx...\""), std::string::npos) << long_.error;
}

TEST(TouchReplay, AFolderAnEndlessDeviceAPipeAndAHugeFileAreRefused) {
    testsupport::TempDir dir;
    EXPECT_NE(pv::TouchReplay::load(dir.path().string()).error.find("is a folder"), std::string::npos);
    // This device never reaches an end, so reading until the end of the file would not return.
    EXPECT_NE(pv::TouchReplay::load("/dev/zero").error.find("is not a plain file"), std::string::npos);
    const auto pipe = dir / "pipe.replay";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_NE(pv::TouchReplay::load(pipe.string()).error.find("is not a plain file"), std::string::npos)
        << "a pipe nobody writes to blocks the start";
    const auto huge = dir / "huge.replay";
    {
        std::ofstream out(huge);
        const std::string line = "0 began 1 2\n";
        // The size is tested before each 12-byte line is written, so the file ends at most 12
        // bytes over the limit. Its lines are all valid, which leaves size as the reason to refuse
        // it.
        for (std::size_t size = 0; size <= pv::TouchReplay::kMaxScriptBytes; size += line.size()) out << line;
    }
    EXPECT_NE(pv::TouchReplay::load(huge.string()).error.find("is larger than 16 MiB"), std::string::npos);
    const auto empty = dir / "empty.replay";
    { std::ofstream(empty) << "# nothing\n"; }
    EXPECT_NE(pv::TouchReplay::load(empty.string()).error.find("holds no touch"), std::string::npos);
}
