// SoundDecodeQueue: every job gives the samples a decoding on the spot gives,
// whether the worker got to it first or not, and a missing file's reason.
#include "platform/audio/SoundDecodeQueue.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PvBuildPaths.h"

namespace {

std::filesystem::path queuedSound(const char* name) {
    return std::filesystem::path(PV_GENERATED_ASSETS_DIR) / "Sounds" / name;
}

TEST(SoundDecodeQueue, EveryJobGivesTheDecodedSoundWhetherTheWorkerBeganItOrNot) {
    const char* names[] = {"tap.ogg", "swing.ogg", "tap.ogg", "swing.ogg", "tap.ogg", "swing.ogg"};
    platform::SoundDecodeQueue queue;
    std::vector<std::shared_ptr<platform::SoundDecodeQueue::Job>> jobs;
    for (const char* name : names) jobs.push_back(queue.submit(queuedSound(name)));
    // Taken from the last: the worker, working from the first, has not begun some of them.
    for (size_t i = jobs.size(); i-- > 0;) {
        SCOPED_TRACE(names[i]);
        std::string error;
        const auto taken = queue.take(*jobs[i], &error);
        const auto direct = platform::decodeSoundFile(queuedSound(names[i]), nullptr);
        ASSERT_TRUE(taken && direct) << error;
        EXPECT_EQ(taken->samples, direct->samples);
        EXPECT_EQ(taken->rate, direct->rate);
    }
}

TEST(SoundDecodeQueue, AMissingFileSaysWhyAndADroppedJobIsNotDecoded) {
    platform::SoundDecodeQueue queue;
    auto missing = queue.submit("/no/such/sound.ogg");
    std::string error;
    EXPECT_FALSE(queue.take(*missing, &error));
    EXPECT_EQ(error, "no such file");

    auto dropped = queue.submit(queuedSound("tap.ogg"));
    queue.drop(*dropped);
    EXPECT_FALSE(queue.take(*dropped, nullptr));
}

}  // namespace
