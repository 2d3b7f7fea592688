// Tests of the general helpers: keys, time stamps, files, alerts, anchors,
// relative module paths, scroll hand-off and spreading along an axis.
#include "vlplinthlibrary/core/VLHelpers.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/core/VLError.h"

using namespace vl;
using nlohmann::json;
using platform::Directory;

namespace {

// Exercises the free helper functions: argument binding, key generation, time stamps, file checks
// and copies, alerts, anchors, module paths, scroll and spacing arithmetic and table printing. The
// file tests build this fixture, which keeps data and resources in separate folders of a temporary
// directory. temp has to be declared before files, because members are initialised in order and
// the layout is made from its path. Functions that report something take a printer, so the tests
// collect the lines in a vector instead of reading the console.
struct FilesFixture {
    testsupport::TempDir temp;
    platform::Files files{platform::Files::layoutFor(temp.path() / "data", temp.path() / "resource")};
};

}  // namespace

TEST(VLHelpers, CallbacksAndBinding) {
    // Accepting arguments of mixed types and returning is the whole check.
    kfEmpty(1, "two", json());
    EXPECT_EQ(kfIdentity(7), 7);
    auto add = [](int a, int b, int c) { return a * 100 + b * 10 + c; };
    // bind fixes the leading arguments: 1 and 2 come first and the later 3 goes last, giving 100 +
    // 20 + 3.
    EXPECT_EQ(bind(add, 1, 2)(3), 123);
    // The added quotes keep the text "5" apart from the number 5, so different values give
    // different strings.
    EXPECT_EQ(injectiveToString("a"), "\"a\"");
    EXPECT_EQ(injectiveToString(5), "5");
    EXPECT_EQ(injectiveToString(true), "true");
}

TEST(VLHelpers, KeysAreCountedPerGroupInReleaseAndPassedThroughInDebug) {
    VLKeyGenerator release(false);
    EXPECT_EQ(release.newKey("a"), 1);
    EXPECT_EQ(release.newKey("b"), 2);
    json group = release.newKeyGroup();
    // Groups have a counter of their own: the first group is 1 although two keys were already
    // handed out.
    EXPECT_EQ(group, 1);
    EXPECT_EQ(release.newKey("x", group), 1);
    EXPECT_EQ(release.newKey("y", group), 2);
    // Keys drawn inside the group did not advance the default sequence, which goes on from 2 to 3.
    EXPECT_EQ(release.newKey("c"), 3);
    EXPECT_EQ(release.newKeyGroup(), 2);

    VLKeyGenerator debug(true);
    EXPECT_EQ(debug.newKey("a"), "a");
    EXPECT_EQ(debug.newKeyGroup("g"), "g");
}

TEST(VLHelpers, TimeStampsOfZonedTextsAreUniversal) {
    // One day after the epoch is 24 * 3600 seconds.
    EXPECT_EQ(makeTimeStamp("1970-01-02T00:00:00+00:00"), 86400);
    // The offset is subtracted, 12:30 at +02:00 being 10:30 universal, and the fraction .75 is
    // dropped.
    EXPECT_EQ(makeTimeStamp("2013-05-02T12:30:15.75+02:00"), makeTimeStamp("2013-05-02T10:30:15-00:00"));
    // A negative offset moves the time forward, 10:30:15 plus 1:30, and the colon in the offset is
    // optional.
    EXPECT_EQ(makeTimeStamp("2013-05-02T10:30:15-0130"), makeTimeStamp("2013-05-02T12:00:15+00:00"));
    // A Z is accepted when offset digits follow it; the list below shows that a bare Z is refused.
    EXPECT_EQ(makeTimeStamp("1970-01-01T00:00:00Z0100"), makeTimeStamp("1970-01-01T00:00:00Z01:00"));
    // Other refused cases are plain words, a space in place of the T, empty text, month 13, an
    // oversized year and a seconds field with two points.
    for (const char* malformed : {"2013-05-02T10:30:15Z", "yesterday", "2013-05-02 10:30:15+00:00", "",
                                  "2013-13-02T10:30:15+00:00", "99999999999-01-01T00:00:00+00:00",
                                  "2013-05-02T10:30:1.5.5+00:00"}) {
        EXPECT_THROW(makeTimeStamp(malformed), Error) << malformed;
    }
}

TEST(VLHelpers, CollisionFiltersAreSetOnCopiesOfTheShapes) {
    // Two of the four entries survive: null and the record with neither shape nor radius are left
    // out of the result.
    json shapes = json::array({{{"shape", json::array({0, 0, 1, 1})}}, {{"radius", 3}}, nullptr, {{"skipped", 1}}});
    json filtered = setCollisionFilterForShapes({{"groupIndex", -1}}, shapes);
    ASSERT_EQ(filtered.size(), 2u);
    EXPECT_EQ(filtered[1], (json{{"radius", 3}, {"filter", {{"groupIndex", -1}}}}));
    EXPECT_FALSE(shapes[0].contains("filter"));
}

TEST(VLHelpers, DoesFileExistOnlyAnswersAndNeverDeletes) {
    FilesFixture fixture;
    EXPECT_FALSE(doesFileExist(fixture.files, "missing.txt", Directory::Documents));
    // write() without a directory goes to Documents, which is where the next check looks.
    ASSERT_TRUE(fixture.files.write("present.txt", "data"));
    EXPECT_TRUE(doesFileExist(fixture.files, "present.txt", Directory::Documents));

    // A directory where a file is expected does not open as a file, and stays.
    auto folder = fixture.files.pathFor("folder", Directory::Documents);
    std::filesystem::create_directories(folder / "inside");
    EXPECT_FALSE(doesFileExist(fixture.files, "folder", Directory::Documents));
    EXPECT_TRUE(std::filesystem::exists(folder / "inside"));
}

TEST(VLHelpers, CopyFileAnswersWhatItDid) {
    FilesFixture fixture;
    // The explicit length keeps the zero byte inside the string; without it the text would end
    // after the a. The last byte is not valid UTF-8, so a copy that treated the data as text could
    // show up.
    const std::string bytes("a\0b\xff", 4);
    ASSERT_TRUE(fixture.files.write("save.bin", bytes));
    // The last flag allows overwriting. The missing source is reported as a result value, not as
    // an exception.
    EXPECT_EQ(copyFile(fixture.files, "none.bin", Directory::Documents, "copy.bin", Directory::Temporary, false),
              CopyFileResult::SourceMissing);
    EXPECT_EQ(copyFile(fixture.files, "save.bin", Directory::Documents, "copy.bin", Directory::Temporary, false),
              CopyFileResult::Copied);
    EXPECT_EQ(fixture.files.read("copy.bin", Directory::Temporary).contents, bytes);

    // Different contents make an unwanted overwrite visible when the copy is refused below.
    ASSERT_TRUE(fixture.files.write("copy.bin", "old", Directory::Temporary));
    EXPECT_EQ(copyFile(fixture.files, "save.bin", Directory::Documents, "copy.bin", Directory::Temporary, false),
              CopyFileResult::DestinationExists);
    EXPECT_EQ(fixture.files.read("copy.bin", Directory::Temporary).contents, "old");
    EXPECT_EQ(copyFile(fixture.files, "save.bin", Directory::Documents, "copy.bin", Directory::Temporary, true),
              CopyFileResult::Copied);
    EXPECT_EQ(fixture.files.read("copy.bin", Directory::Temporary).contents, bytes);

    // A destination whose folder is gone cannot be opened.
    std::vector<std::string> lines;
    std::filesystem::remove_all(fixture.files.pathFor("copy.bin", Directory::Temporary).parent_path());
    // Overwriting is allowed here, so the failure comes from opening the destination, and the
    // printer receives one line about it.
    EXPECT_EQ(copyFile(fixture.files, "save.bin", Directory::Documents, "copy.bin", Directory::Temporary, true,
                       [&](const std::string& line) { lines.push_back(line); }),
              CopyFileResult::Failed);
    EXPECT_EQ(lines, std::vector<std::string>{"writeFileName open error!"});
}

TEST(VLHelpers, DeveloperAlertsPrintAndShowTheirTitle) {
    std::vector<std::string> lines;
    std::vector<DeveloperAlert> alerts;
    auto printer = [&](const std::string& line) { lines.push_back(line); };
    auto presenter = [&](const DeveloperAlert& alert) { alerts.push_back(alert); };
    showRecoverableError("bad", "trace", printer, presenter);
    showSeriousError("worse", "", printer, presenter);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "VL - Recoverable error: bad trace");
    // Message and trace are joined by a space, so an empty trace leaves one at the end.
    EXPECT_EQ(lines[1], "VL - Serious error: worse ");
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, "Recoverable error");
    // The alert separates the same two parts by a blank line.
    EXPECT_EQ(alerts[0].text, "bad\n\ntrace");
    EXPECT_EQ(alerts[1].buttons, std::vector<std::string>{"Ok!"});
}

TEST(VLHelpers, ReferencePointsMapToAnchors) {
    EXPECT_EQ(anchorForReferencePoint().size(), 9u);
    EXPECT_EQ(convertReferencePointConstantsToAnchor(ReferencePoint::TopLeft), (Anchor{0, 0}));
    // Anchors are x then y, with y growing downward: 0 is the top edge and 1 the bottom.
    EXPECT_EQ(convertReferencePointConstantsToAnchor(ReferencePoint::BottomCenter), (Anchor{0.5, 1}));
    EXPECT_EQ(convertReferencePointConstantsToAnchor(ReferencePoint::CenterRight), (Anchor{1, 0.5}));
    // A number outside the enumeration throws rather than falling back to some default anchor.
    EXPECT_THROW(convertReferencePointConstantsToAnchor(static_cast<ReferencePoint>(42)), Error);
}

TEST(VLHelpers, RelativePathsClimbOneFolderPerParentMark) {
    struct Case {
        const char* path;
        const char* origin;
        const char* expected;
    };
    // The origin's last part is the module itself and is dropped first; each parent mark then
    // drops one folder more. For "../X" from "a.b.c" that leaves a.b, then a, giving a.X. Marks
    // beyond the root are ignored, which is why three of them from "a.b.c" still give W.
    const Case cases[] = {
        {"../X", "a.b.c", "a.X"},
        {"Y", "main", "Y"},
        {"../../Z", "a.b", "Z"},
        {"Core.VLButton", "vlplinthlibrary.VLWidget.ButtonBasic", "vlplinthlibrary.VLWidget.Core.VLButton"},
        {"../../../W", "a.b.c", "W"},
        {"V", "a.b.c", "a.b.V"},
    };
    for (const auto& c : cases) EXPECT_EQ(relativePath(c.path, c.origin), c.expected) << c.path << " from " << c.origin;
}

TEST(VLHelpers, MinElementStartsFromTheFirstItem) {
    EXPECT_EQ(minElement(json::array()), std::nullopt);
    // A large single item must come back as it is, which a search starting from a fixed upper
    // bound could get wrong.
    EXPECT_EQ(minElement(json::array({20000})), 20000);
    EXPECT_EQ(minElement(json::array({3, 1, 2})), 1);
    // Entries that are not numbers are passed over, even in first place.
    EXPECT_EQ(minElement(json::array({"x", 4, -2.5})), -2.5);
    EXPECT_EQ(minElement(std::vector<double>{}), std::nullopt);
    EXPECT_EQ(minElement(std::vector<double>{12000, 15000}), 12000);
}

TEST(VLHelpers, DisplayObjectsHaveANumericX) {
    EXPECT_TRUE(isDisplayObject({{"x", 0}}));
    // The JSON type decides: a text holding a digit is not a numeric x.
    EXPECT_FALSE(isDisplayObject({{"x", "0"}}));
    EXPECT_FALSE(isDisplayObject(json::array({1})));
}

TEST(VLHelpers, UniqueStringsNameTheDeviceAndDiffer) {
    platform::Random random(1);
    std::string first = generateUniqueString(kSimulatorDeviceId, 1000.5, random);
    // Device and time are the same as before, so the random part alone makes the two strings
    // differ.
    std::string second = generateUniqueString(kSimulatorDeviceId, 1000.5, random);
    EXPECT_EQ(first.rfind("<SIMULATOR>-1000.500000000-", 0), 0u) << first;
    EXPECT_NE(first, second);
    // An empty device name still leaves its separator in front, and the time keeps nine decimals.
    EXPECT_EQ(generateUniqueString("", 2, random).rfind("-2.000000000-", 0), 0u);
}

TEST(VLHelpers, ScrollHandOffStartsAtEightUnitsOfMovement) {
    // This local type is enough because the helper works with whatever touch type has these
    // fields.
    struct Touch {
        std::string phase;
        double x, y, xStart, yStart;
    };
    EXPECT_FALSE(isOutOfBoundsForScroll(Touch{"moved", 7.9, 0, 0, 0}));
    // The limit itself counts as out of bounds.
    EXPECT_TRUE(isOutOfBoundsForScroll(Touch{"moved", 8, 0, 0, 0}));
    // Either axis is enough, and the direction does not matter.
    EXPECT_TRUE(isOutOfBoundsForScroll(Touch{"moved", 0, -8, 0, 0}));
    // However far the touch lies from its start, a phase other than "moved" does not hand off
    // here.
    EXPECT_FALSE(isOutOfBoundsForScroll(Touch{"began", 100, 100, 0, 0}));
}

TEST(VLHelpers, DistributeAlongAxisSharesTheFreeSpace) {
    auto one = centresAlongAxis({{10}, 100});
    EXPECT_EQ(one, std::vector<double>{0});
    // The segment is centred on 0. Of its 100 units 80 are free and fall into three equal gaps of
    // 26.67, so the first centre is -50 + 26.67 + 5 = -18.33, or -55/3.
    auto two = centresAlongAxis({{10, 10}, 100});
    EXPECT_NEAR(two[0], -55.0 / 3, 1e-9);
    EXPECT_NEAR(two[1], 55.0 / 3, 1e-9);
    // The two zeros are the weights of the outer gaps, so all 80 free units go between the items.
    auto flush = centresAlongAxis({{10, 10}, 100, 0, 0});
    EXPECT_DOUBLE_EQ(flush[0], -45);  // touches the segment's start at -50
    EXPECT_DOUBLE_EQ(flush[1], 45);
    // With one item and no outer gaps there is no gap to share the free space; the item is
    // centred.
    auto packed = centresAlongAxis({{10}, 100, 0, 0});
    EXPECT_EQ(packed, std::vector<double>{0});
    EXPECT_TRUE(centresAlongAxis({{}, 100}).empty());
}

TEST(VLHelpers, PrintTableShowsTheStructureWithLimitsAndSkips) {
    json record = {{"name", "frog"}, {"list", json::array({1, true})}, {"hidden", 5}, {"inner", {{"x", 1}}}};
    std::vector<std::string> printed;
    auto printer = [&](const std::string& message) { printed.push_back(message); };

    PrintTableOptions options;
    options.indentSize = 2;
    options.skipKeys = {"hidden"};
    // Values to skip are given by address, so the pointer must lead into the very record that is
    // printed; an equal copy elsewhere would not match.
    options.skipValues = {&record["inner"]};
    auto messages = printTable(record, options, printer);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(printed, messages);
    std::string text = messages[0];
    auto address = [](const json& value) { return fmt::format("table: {}", static_cast<const void*>(&value)); };
    // Entries come in key order because the JSON object sorts its keys, not in the order written
    // above. List positions are printed from 1, and the outermost closing brace has no comma.
    std::string expected = "printTable call :\n  " + address(record) + " {\n" +
                           "    [\"hidden\"] = (skipped),\n" +
                           "    [\"inner\"] = " + address(record["inner"]) + " { (skipped) },\n" +
                           "    [\"list\"] = " + address(record["list"]) + " {\n" +
                           "      [1] = 1,\n      [2] = true,\n    },\n" +
                           "    [\"name\"] = \"frog\",\n  }";
    EXPECT_EQ(text, expected);

    PrintTableOptions shallow;
    // At depth 0 the outer braces still appear, with a notice in place of the entries.
    shallow.maxDepth = 0;
    // A custom indent takes the place of the indent size, repeated once per level.
    shallow.customIndent = "\t";
    auto limited = printTable(record, shallow, printer);
    EXPECT_EQ(limited[0], "printTable call :\n\t" + address(record) + " {\n\t\t(max depth limit reached)\n\t}");

    // A value that is no table is printed directly, text in quotes, at the default indent of four.
    EXPECT_EQ(printTable("plain", {}, printer)[0], "printTable call :\n    \"plain\"");
}

// A display group: its children follow its own entries only with
// printChildren; dontPrintNonChildren leaves the entries out.
TEST(VLHelpers, PrintTablePrintsADisplayGroupsChildrenWhenAsked) {
    platform::Runtime runtime;
    platform::Display display(runtime, platform::Files::defaultResourceDir());
    auto group = display.newGroup();
    auto rect = display.newRect(group.get(), 10, 20, 30, 40);
    auto inner = display.newGroup(group.get());
    // Takes a plain pointer so that the group, the rectangle and the inner group can share it.
    auto address = [](const void* object) { return fmt::format("table: {}", object); };
    auto textOf = [](const std::vector<std::string>& messages) { return messages.at(0); };
    auto quiet = [](const std::string&) {};

    PrintTableOptions plain;
    const std::string withoutChildren = textOf(printDisplayTable(*group, plain, quiet));
    EXPECT_NE(withoutChildren.find("[\"alpha\"] = 1,"), std::string::npos);
    // The child's address serves as its mark: if it is not in the text, the child was not printed.
    EXPECT_EQ(withoutChildren.find(address(rect.get())), std::string::npos);

    PrintTableOptions childrenOnly;
    childrenOnly.printChildren = true;
    childrenOnly.dontPrintNonChildren = true;
    childrenOnly.indentSize = 1;
    // Leaving out the entries applies to the children too, so both show empty braces. They are
    // numbered in the order they were added.
    EXPECT_EQ(textOf(printDisplayTable(*group, childrenOnly, quiet)),
              "printTable call :\n " + address(group.get()) + " {\n" +
                  "  [1] = " + address(rect.get()) + " {\n  },\n" +
                  "  [2] = " + address(inner.get()) + " {\n  },\n }");

    PrintTableOptions everything;
    everything.printChildren = true;
    const std::string full = textOf(printDisplayTable(*group, everything, quiet));
    EXPECT_NE(full.find("[1] = " + address(rect.get())), std::string::npos);
    EXPECT_NE(full.find("[\"width\"] = 30,"), std::string::npos);  // the child's own entries
}

TEST(VLHelpers, PrintTableSplitsLongOutputIntoChunks) {
    json big = json::array();
    // The count has to stay high enough to go past the limit of one message: 4000 entries make
    // about 8000 pieces.
    for (int i = 0; i < 4000; ++i) big.push_back(i);  // two pieces per entry
    auto messages = printTable(big, {}, [](const std::string&) {});
    ASSERT_EQ(messages.size(), 2u);
    // Each message has its own heading, and the second one is marked as a continuation.
    EXPECT_EQ(messages[1].rfind("printTable call (cont.) :\n", 0), 0u);
}
