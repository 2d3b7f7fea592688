// Tests of the comparison of the screens' captures with their reference
// pictures: rounding passes, a real change fails with its difference image,
// and the update mode writes the reference.
#include "support/ReferencePictures.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::picturecompare::Pixels;

// Runs the picture comparison on small generated pictures inside a temporary folder, so the real
// references are never touched. Each test writes a reference and a capture, or leaves the
// reference out, and then reads the verdict, its message and the files left behind. The
// environment variable that switches to updating is held unset for the whole fixture, and the
// tests of updating set it in an inner block.
constexpr int kReferenceSide = 100;  // 10,000 pixels: one may differ

// The level runs from 60 to 179, so red is 60 to 179, green 30 to 89 and blue 76 to 195. Adding
// one to blue or two to red therefore never carries into the neighbouring channel, and no pixel
// starts out white or pure red.
Pixels greyReferencePicture(int width = kReferenceSide, int height = kReferenceSide) {
    Pixels pixels{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        const auto level = static_cast<std::uint32_t>(60 + i % 120);
        pixels.argb.push_back(0xff000000u | level << 16 | (level / 2) << 8 | (255 - level));
    }
    return pixels;
}

class ReferencePictures : public ::testing::Test {
protected:
    // The body runs after the members are built, so `dir` already exists here.
    ReferencePictures() { fs::create_directories(references()); }
    fs::path references() const { return dir / "references"; }
    fs::path write(const std::string& file, Pixels pixels) const {
        const fs::path path = dir / file;
        EXPECT_TRUE(testsupport::picturecompare::save(path, pixels)) << path;
        return path;
    }
    ::testing::AssertionResult compare(const fs::path& capture) const {
        // The name is fixed, so whatever the capture file is called, its reference is
        // references/screen.png and the output goes to screen-actual.png and screen-diff.png in
        // `dir`.
        return testsupport::matchesReferencePicture(capture, "screen", {}, references(), dir.path());
    }

    // Keeps a value set in the shell that runs the tests from turning a comparison into an
    // overwrite of the reference.
    testsupport::ScopedEnv notUpdating{"PV_UPDATE_REFERENCE_PICTURES", nullptr};
    testsupport::TempDir dir;
};

}  // namespace

TEST_F(ReferencePictures, RoundingPassesAndARealChangeFailsWithItsDifferenceImage) {
    struct Case {
        const char* change;
        std::function<void(Pixels&)> apply;
        bool matches;
    };
    // The cases stand on both sides of two limits: one unit of change passes on every pixel but
    // two units fail, and one strongly changed pixel in 10,000 passes but two fail.
    const std::vector<Case> cases{
        {"none", [](Pixels&) {}, true},
        {"every pixel one unit bluer", [](Pixels& p) { for (auto& c : p.argb) ++c; }, true},
        {"one pixel white", [](Pixels& p) { p.argb[4321] = 0xffffffffu; }, true},
        {"two pixels white", [](Pixels& p) { p.argb[4321] = p.argb[5] = 0xffffffffu; }, false},
        {"every pixel two units redder", [](Pixels& p) { for (auto& c : p.argb) c += 2u << 16; }, false},
    };
    write("references/screen.png", greyReferencePicture());
    for (const Case& c : cases) {
        // Two failing cases follow each other; a difference image left by the first would satisfy
        // the check of the second.
        fs::remove(dir / "screen-diff.png");
        Pixels changed = greyReferencePicture();
        c.apply(changed);
        const ::testing::AssertionResult result = compare(write("capture.png", changed));
        EXPECT_EQ(static_cast<bool>(result), c.matches) << c.change << ": " << result.message();
        EXPECT_EQ(fs::exists(dir / "screen-diff.png"), !c.matches) << c.change;
    }

    Pixels twoWhite = greyReferencePicture();
    twoWhite.argb[4321] = twoWhite.argb[5] = 0xffffffffu;
    const std::string message = compare(write("capture.png", twoWhite)).message();
    EXPECT_NE(message.find("0.020% of the pixels (2 of 10000)"), std::string::npos) << message;
    EXPECT_NE(message.find((dir / "screen-diff.png").string()), std::string::npos) << message;
    Pixels actual, diff;
    ASSERT_TRUE(testsupport::picturecompare::load(dir / "screen-actual.png", actual));
    EXPECT_EQ(actual.argb, twoWhite.argb);
    ASSERT_TRUE(testsupport::picturecompare::load(dir / "screen-diff.png", diff));
    // Changed pixels are marked in opaque red, while the untouched neighbour 6 is not.
    EXPECT_EQ(diff.argb[4321], 0xffff0000u);
    EXPECT_EQ(diff.argb[5], 0xffff0000u);
    EXPECT_NE(diff.argb[6], 0xffff0000u);
}

TEST_F(ReferencePictures, AnotherSizeOrNoReferenceFails) {
    const fs::path capture = write("capture.png", greyReferencePicture());
    const std::string missing = compare(capture).message();
    EXPECT_NE(missing.find("no reference picture"), std::string::npos) << missing;
    EXPECT_NE(missing.find("PV_UPDATE_REFERENCE_PICTURES=1"), std::string::npos) << missing;

    // One row more is enough to fail; the message gives the capture's size first, then the
    // reference's.
    write("references/screen.png", greyReferencePicture(kReferenceSide, kReferenceSide + 1));
    const ::testing::AssertionResult resized = compare(capture);
    EXPECT_FALSE(resized);
    EXPECT_NE(std::string(resized.message()).find("100x100, its reference 100x101"), std::string::npos)
        << resized.message();
}

TEST_F(ReferencePictures, UpdatingMakesTheCaptureTheReference) {
    write("references/screen.png", greyReferencePicture());
    Pixels changed = greyReferencePicture();
    // Inverts the colours and leaves alpha alone: the first pixel goes from 60, 30, 195 to 195,
    // 225, 60. Green moves by at least 77 on every pixel, so the old reference could not match.
    for (auto& c : changed.argb) c ^= 0x00ffffffu;
    const fs::path capture = write("capture.png", changed);
    {
        testsupport::ScopedEnv updating("PV_UPDATE_REFERENCE_PICTURES", "1");
        EXPECT_TRUE(compare(capture));
    }
    // Updating is off again here, so this pass comes from a real comparison with the replaced
    // reference.
    EXPECT_TRUE(compare(capture));
    Pixels reference;
    ASSERT_TRUE(testsupport::picturecompare::load(references() / "screen.png", reference));
    EXPECT_EQ(reference.argb, changed.argb);
}

TEST_F(ReferencePictures, ACaptureOfNoPixelsNeverMatchesNorBecomesTheReference) {
    const fs::path empty = dir / "empty.png";
    // Opening for writing and closing at once leaves a file of zero bytes, which holds no picture
    // to decode.
    std::FILE* file = std::fopen(empty.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_FALSE(compare(empty));
    {
        testsupport::ScopedEnv updating("PV_UPDATE_REFERENCE_PICTURES", "1");
        // Update mode must refuse it as well, or an unreadable reference would take the place of a
        // good one.
        EXPECT_FALSE(compare(empty));
    }
    EXPECT_FALSE(fs::exists(references() / "screen.png"));
}
