// Tests of sheet descriptions, frame lookup, trimmed-frame geometry and the
// weak sheet cache.
#include "vlplinthlibrary/core/VLImageSheet.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "support/TempDir.h"

using namespace vl;
using nlohmann::json;

namespace {

// Checks image sheet logic that needs no display: reading descriptions, finding frames, the sizes
// and bounds of trimmed frames, background scaling and the sheet cache. description() is the
// shared sample, which tests parse with SheetInfo::fromJson and pass on to the free functions. Its
// first frame is trimmed, the other two are not. Frame numbers start at 1, and two names may share
// a frame: "a" and "lilypad01" are both 2. There is no lilypad02, so the lookup by format meets a
// gap.
json description() {
    return {
        {"sheet",
         {{"frames", json::array({
                         {{"x", 0}, {"y", 0}, {"width", 352}, {"height", 266}, {"sourceX", 0}, {"sourceY", 1},
                          {"sourceWidth", 351}, {"sourceHeight", 264}},
                         {{"x", 352}, {"y", 0}, {"width", 10}, {"height", 20}},
                         {{"x", 362}, {"y", 0}, {"width", 30}, {"height", 40}},
                     })},
          {"sheetContentWidth", 512},
          {"sheetContentHeight", 512}}},
        {"frameIndex", {{"big", 1}, {"a", 2}, {"b", 3}, {"lilypad01", 2}, {"lilypad03", 3}}},
    };
}

}  // namespace

TEST(VLImageSheet, DescriptionsFindFramesByNameAndIndex) {
    auto info = SheetInfo::fromJson(description());
    EXPECT_EQ(info->getSheet().frames.size(), 3u);
    EXPECT_EQ(info->frame("big")->sourceHeight, 264);
    EXPECT_EQ(info->getSheet().sheetContentWidth, 512);
    EXPECT_EQ(info->getFrameIndex("a"), 2);
    EXPECT_EQ(info->getFrameIndex("x"), std::nullopt);
    EXPECT_EQ(info->frame("b")->width, 30);
    // With three frames the valid numbers are 1 to 3; both neighbours of that range answer null
    // instead of throwing.
    EXPECT_EQ(info->frame(4), nullptr);
    EXPECT_EQ(info->frame(0), nullptr);
    // A frame without source entries has an absent source size, not zero, which is how it can be
    // told from a trimmed one.
    EXPECT_FALSE(info->frame(2)->sourceWidth.has_value());

    EXPECT_EQ(resolveFrameIndex(*info, FrameRef{"b"}), 3);
    // A number is passed through without checking it against the sheet, so callers still have to
    // handle a frame that does not exist.
    EXPECT_EQ(resolveFrameIndex(*info, FrameRef{7}), 7);
    // An unknown name is an ordinary empty result, while a value that is neither name nor number
    // throws.
    EXPECT_EQ(resolveFrameIndex(*info, json("missing")), std::nullopt);
    try {
        resolveFrameIndex(*info, json(true));
        FAIL() << "a boolean frame must throw";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "VLUtil : getSheetInfoAndIndex - Incorrect imageNameOrIndex!");
    }
}

TEST(VLImageSheet, MalformedDescriptionsAreRefusedClearly) {
    // In turn: a list in place of the record, frames given as text, a frame without a height, and
    // a frame number given as text.
    const json broken[] = {
        json::array(),
        {{"sheet", {{"frames", "none"}}}},
        {{"sheet", {{"frames", json::array({{{"x", 0}, {"y", 0}, {"width", 1}}})}}}},
        {{"sheet", {{"frames", json::array()}}}, {"frameIndex", {{"a", "one"}}}},
    };
    for (const auto& record : broken) EXPECT_THROW(SheetInfo::fromJson(record), Error) << record;
}

TEST(VLImageSheet, UntrimmedSizesOfNamedFrames) {
    auto info = SheetInfo::fromJson(description());
    // The answer is the source size, not the stored 352 by 266; a frame without one answers its
    // own size, as the next line shows.
    EXPECT_EQ(imageFromImageSheetSize(*info, "big"), (std::pair<double, double>{351, 264}));
    EXPECT_EQ(imageFromImageSheetSize(*info, "a"), (std::pair<double, double>{10, 20}));
    EXPECT_THROW(imageFromImageSheetSize(*info, "nope"), Error);
}

TEST(VLImageSheet, TrimmedSizesAnswerTheUntrimmedPictureAndWarnOnResize) {
    auto info = SheetInfo::fromJson(description());
    std::vector<std::string> lines;
    // With false the object answers for the untrimmed picture; with true, as further down, it
    // behaves like a plain image.
    TrimmedSize size(*info->frame("big"), false, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(size.trimmed());
    EXPECT_EQ(size.width(), 351);
    EXPECT_EQ(size.height(), 264);
    EXPECT_EQ(size.trimWidth(), 352);
    EXPECT_EQ(size.trimHeight(), 266);
    // The new width goes to the trimmed part, while width() keeps answering the source width.
    size.setWidth(100);
    ASSERT_EQ(lines, std::vector<std::string>{"WARNING: Setting width on a trimmed image."});
    EXPECT_EQ(size.width(), 351);
    EXPECT_EQ(size.trimWidth(), 100);

    // Cleared so that the final emptiness check speaks for the plain image alone.
    lines.clear();
    TrimmedSize plain(*info->frame("big"), true, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(plain.width(), 352);
    EXPECT_EQ(plain.height(), 266);
    plain.setHeight(5);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(plain.sourceWidth(), 351) << "the source sizes are carried even on a plain image";
}

TEST(VLImageSheet, TrimmedBoundsFollowAnchorScaleAndRotation) {
    struct Case {
        TrimmedPlacement placement;
        ContentBounds expected;
    };
    // Values left out mean scale 1, anchor 0.5 and no rotation, so the first row is 200 ± 50 by
    // 100 ± 25. Scales apply per axis: 2 and 0.5 turn 100 by 50 into 200 by 25. In the last row
    // the turn is about the top left corner, which swings the box to the left of x = 0.
    const Case cases[] = {
        {{200, 100, 100, 50}, {150, 250, 75, 125}},
        {{200, 100, 100, 50, 1, 1, 0, 0}, {200, 300, 100, 150}},
        {{200, 100, 100, 50, 1, 1, 1, 1}, {100, 200, 50, 100}},
        {{200, 100, 100, 50, 2, 0.5}, {100, 300, 87.5, 112.5}},
        {{200, 100, 100, 50, 1, 1, 0.5, 0.5, 90}, {175, 225, 50, 150}},
        {{0, 0, 100, 50, 1, 1, 0, 0, 90}, {-50, 0, 0, 100}},
    };
    for (const auto& c : cases) {
        auto bounds = trimmedContentBounds(c.placement);
        EXPECT_NEAR(bounds.xMin, c.expected.xMin, 1e-9);
        EXPECT_NEAR(bounds.xMax, c.expected.xMax, 1e-9);
        EXPECT_NEAR(bounds.yMin, c.expected.yMin, 1e-9);
        EXPECT_NEAR(bounds.yMax, c.expected.yMax, 1e-9);
    }
    auto turned = trimmedContentBounds({200, 100, 100, 50, 1, 1, 0.5, 0.5, 90});
    EXPECT_NEAR(turned.width(), 50, 1e-9);
    EXPECT_NEAR(turned.height(), 100, 1e-9);
}

TEST(VLImageSheet, ProportionsOfBackgrounds) {
    // The ratios are 480/512 = 0.9375 and 320/384 = 0.833. Filling takes the larger so that no gap
    // remains; fitting takes the smaller so that nothing sticks out.
    EXPECT_DOUBLE_EQ(fillProportion(480, 320, 512, 384), 0.9375);
    EXPECT_NEAR(fitProportion(480, 320, 512, 384), 0.833333333, 1e-6);
    EXPECT_EQ(fillProportion(100, 50, 100, 50), 1);
    EXPECT_EQ(fitProportion(100, 50, 100, 50), 1);

    auto placement = backgroundPlacement(480, 320, 240, 160, 512, 384);
    EXPECT_DOUBLE_EQ(placement.width, 480);
    // 384 * 0.9375 = 360, so the picture is 40 units taller than the screen.
    EXPECT_DOUBLE_EQ(placement.height, 360);
    EXPECT_EQ(placement.x, 240);
    // The stored 100 by 100 would give 4.8; the source size 512 by 384 decides instead.
    SheetFrame trimmed{0, 0, 100, 100, 0, 0, 512, 384, ""};
    EXPECT_DOUBLE_EQ(backgroundScale(480, 320, trimmed), 0.9375) << "a trimmed frame scales by its untrimmed size";
}

TEST(VLImageSheet, FrameIndexesByNameAndFormat) {
    auto info = SheetInfo::fromJson(description());
    // Names that are not found are skipped, and the rest keep the order asked for.
    EXPECT_EQ(frameIndexesFromImageSheetByName(*info, {"a", "x", "b"}), (std::vector<int>{2, 3}));
    EXPECT_EQ(frameIndexesFromImageSheetByName(*info, std::string("b")), (std::vector<int>{3}));
    // Both ends of the range are included.
    EXPECT_EQ(numberedImageNames("carny%02d", 1, 3), (std::vector<std::string>{"carny01", "carny02", "carny03"}));
    // With the default step a start beyond the end gives an empty list; counting down needs a
    // negative step, as below.
    EXPECT_TRUE(numberedImageNames("carny%02d", 3, 1).empty());
    EXPECT_EQ(numberedImageNames("n%d", 5, 1, -2), (std::vector<std::string>{"n5", "n3", "n1"}));
    // A doubled percent sign is literal text and does not count as the number's place.
    EXPECT_EQ(numberedImageNames("100%%-%d", 1, 1), std::vector<std::string>{"100%-1"});
    EXPECT_EQ(frameIndexesFromImageSheetByFormat(*info, "lilypad%02d", 1, 3), (std::vector<int>{2, 3}));
    // The format must hold exactly one integer place; none, two or another kind is refused.
    for (const char* format : {"plain", "%s", "%d%d", "%n"}) EXPECT_THROW(numberedImageNames(format, 1, 2), Error);
    // A step of zero would never reach the end.
    EXPECT_THROW(numberedImageNames("a%d", 1, 2, 0), Error);
}

TEST(VLImageSheet, CacheSharesOneSheetPerPathWhileItIsHeld) {
    struct FakeSheet {
        std::string path;
        std::size_t frames;
    };
    int made = 0;
    ImageSheetCache<FakeSheet> cache([&](const std::string& path, const platform::SheetInfo& sheet) {
        ++made;
        return std::make_shared<FakeSheet>(FakeSheet{path, sheet.frames.size()});
    });
    auto info = SheetInfo::fromJson(description());
    auto other = SheetInfo::create({});
    auto first = cache.newImageSheet("gfx/frog.png", info);
    // The path alone is the key, so the second description is ignored while the first sheet is
    // alive.
    auto second = cache.newImageSheet("gfx/frog.png", other);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->frames, 3u) << "the first description stays";
    // Both holders must let go: the cache does not keep a sheet alive itself, so the next request
    // builds a new one with the other description.
    first.reset();
    second.reset();
    auto third = cache.newImageSheet("gfx/frog.png", other);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(third->frames, 0u);

    try {
        // The sheet for this path is still held by third, yet a null description is refused.
        cache.newImageSheet("gfx/frog.png", nullptr);
        FAIL() << "a missing description must throw";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "ERROR : VLUtil : newImageSheet - sheetInfo could not be created");
    }
    // A factory that yields nothing leads to an error, so callers do not receive a null sheet.
    ImageSheetCache<FakeSheet> failing([](const std::string&, const platform::SheetInfo&) { return nullptr; });
    EXPECT_THROW(failing.newImageSheet("x.png", info), Error);
}

TEST(VLImageSheet, DescriptionsLoadFromTheResourceFolderByModulePath) {
    testsupport::TempDir temp;
    platform::Files files(platform::Files::layoutFor(temp.path() / "data", temp.path() / "resource"));
    std::filesystem::create_directories(temp.path() / "resource" / "gfx");
    ASSERT_TRUE(platform::writeFileAtomically(temp.path() / "resource" / "gfx" / "frog-sheet.json",
                                              description().dump()));
    ASSERT_TRUE(platform::writeFileAtomically(temp.path() / "resource" / "gfx" / "bad-sheet.json", "{\"sheet\":"));
    // Dots in the module path stand for folders: "gfx.frog-sheet" is read from
    // gfx/frog-sheet.json.
    auto info = loadSheetInfo(files, "gfx.frog-sheet");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->getFrameIndex("big"), 1);
    EXPECT_EQ(loadSheetInfo(files, "gfx.none-sheet"), nullptr);
    // Repeated dots are not collapsed, so this does not find the sheet above.
    EXPECT_EQ(loadSheetInfo(files, "gfx...frog-sheet"), nullptr);
    // A missing description answers null, but one that exists and cannot be parsed throws.
    EXPECT_THROW(loadSheetInfo(files, "gfx.bad-sheet"), Error);
}
