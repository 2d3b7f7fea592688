// Tests of the streamed decoding: every start of a stream gives the same
// first samples, whether it was read before or not.
#include "platform/audio/SoundDecoder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PvBuildPaths.h"

TEST(SoundDecoder, AStreamGivesTheSameFirstSamplesFreshAndRewound) {
    const auto path = std::filesystem::path(PV_GENERATED_ASSETS_DIR) / "Sounds" / "bgm_game.ogg";
    std::string error;
    auto stream = platform::OggStream::open(path, &error);
    ASSERT_TRUE(stream) << error;
    constexpr long kFrames = 4096;
    auto firstFrames = [&] {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(kFrames * stream->channels()));
        EXPECT_EQ(stream->read(samples.data(), kFrames), kFrames);
        return samples;
    };
    EXPECT_TRUE(stream->rewind());  // not read yet
    const std::vector<std::int16_t> fresh = firstFrames();
    firstFrames();
    EXPECT_TRUE(stream->rewind());
    EXPECT_EQ(firstFrames(), fresh);
    EXPECT_TRUE(stream->rewind());
    EXPECT_TRUE(stream->rewind());  // twice in a row
    EXPECT_EQ(firstFrames(), fresh);
}
