// Tests of the save archive: byte layout, header versions, a round trip
// through disk and a restore that refuses hostile entry names.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Json.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/persistence/VLSaveArchive.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"
#include "PersistenceFixture.h"

using nlohmann::json;
using testsupport::PersistenceRun;
using testsupport::TempDir;

namespace {

// Replaces the context's archive with one whose extra files the test chooses and whose exit action
// only counts, so a restore does not end the test process. The exit action captures `this`, so the
// run must stay where it was built.
struct ArchiveRun : PersistenceRun {
    int exits = 0;
    explicit ArchiveRun(const TempDir& dir, std::vector<std::string> extra = {}) : PersistenceRun(dir) {
        context.set(std::make_shared<vl::VLSaveArchive>(
            context, vl::VLSaveArchiveParams{[extra] { return extra; }, [this] { ++exits; }}));
    }
    vl::VLSaveArchive& archive() { return context.get<vl::VLSaveArchive>(); }
};

}  // namespace

TEST(VLSaveArchive, PacksHeaderThenBytesAndDecodesThemBack) {
    TempDir dir;
    ArchiveRun run(dir);
    vl::ArchiveFiles files{{"a", "xy"}, {"b", ""}, {"c", R"({"not": "the header"} })"}};
    std::string bytes = vl::VLSaveArchive::createEncodedArchiveWithFiles(files, 1);
    // Decodes only the leading JSON and tells where it ended. File bytes follow the header with no
    // separator, so `end` is the one place to start reading them.
    auto header = platform::decodeJsonPrefix(bytes);
    ASSERT_TRUE(header.value);
    // Sizes are byte counts, and the empty file keeps its entry with 0. Entry c looks like JSON
    // and has a surplus brace, so a reader searching for braces instead of using the sizes would
    // cut it wrongly.
    EXPECT_EQ((*header.value)["sizes"], json({{"a", 2}, {"b", 0}, {"c", 23}}));
    EXPECT_EQ((*header.value)["metadataVersion"], 1);
    EXPECT_EQ(bytes.substr(header.end), std::string("xy") + R"({"not": "the header"} })");
    auto decoded = run.archive().decodeArchive(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->files, files);
    EXPECT_EQ(decoded->contentsVersion, 1);
}

TEST(VLSaveArchive, UnreadableArchivesDecodeToNothing) {
    TempDir dir;
    ArchiveRun run(dir);
    // In turn: no JSON, a header that is not an object, a file said to have 5 bytes where 2
    // follow, an ordered name without a size, and then header versions that are too new, text, far
    // below zero and fractional. Each must give no archive at all, not a partial one.
    for (std::string bytes : {std::string("not json"), std::string("[1,2]"),
                              std::string(R"x({"order":["a"],"sizes":{"a":5},"metadataVersion":1}xy)x"),
                              std::string(R"({"order":["a"],"sizes":{},"metadataVersion":1})"),
                              std::string(R"({"order":[],"sizes":{},"metadataVersion":2})"),
                              std::string(R"({"order":[],"sizes":{},"metadataVersion":"1"})"),
                              std::string(R"({"order":[],"sizes":{},"metadataVersion":-2147483648})"),
                              std::string(R"({"order":[],"sizes":{},"metadataVersion":0.5})")}) {
        EXPECT_FALSE(run.archive().decodeArchive(bytes).has_value()) << bytes;
    }
}

TEST(VLSaveArchive, VersionZeroHeaderIsRenamedAndStampedWithTheDevicesVersion) {
    TempDir dir;
    ArchiveRun run(dir);
    // This setting is the device's own version. An old header carries none for its contents, so
    // this value is what ends up as `contentsVersion` below.
    run.context.get<vl::VLSettingsFile>().write("VLVersionNumber", 1);
    // Having no `metadataVersion` is what marks this header as version 0.
    json header = {{"order", {"db", "metadata", "x"}}, {"sizes", {{"db", 1}, {"metadata", 2}, {"x", 3}}}};
    auto adjusted = run.archive().adjustHeaderToCurrentVersion(header);
    ASSERT_TRUE(adjusted);
    // Both `order` and `sizes` must be renamed alike, or a name in one would have no match in the
    // other. Names other than the two old database names, like "x", pass unchanged.
    EXPECT_EQ((*adjusted)["order"], json({"tables.db", "VLTableToDiskMetadata.db", "x"}));
    EXPECT_EQ((*adjusted)["sizes"], json({{"tables.db", 1}, {"VLTableToDiskMetadata.db", 2}, {"x", 3}}));
    EXPECT_EQ((*adjusted)["contentsVersion"], 1);
    EXPECT_EQ((*adjusted)["metadataVersion"], 1);
    // A header newer than the current version 1 is refused; it is not read as if it were version
    // 1.
    EXPECT_FALSE(run.archive().adjustHeaderToCurrentVersion({{"metadataVersion", 2}}));
}

TEST(VLSaveArchive, RoundTripThroughDiskOntoAFreshDevice) {
    TempDir source;
    std::string bytes;
    {
        ArchiveRun run(source, {"notes.txt"});
        run.context.get<vl::VLTableToDisk>().write({{"coins", 99}}, "VLCreditsFile.json");
        run.context.get<vl::VLSettingsFile>().write("VLVersionNumber", 1);
        run.files.write("notes.txt", "extra bytes");
        auto tracked = run.archive().getTrackedFileNames();
        // The credits table is not listed by its own name, because it is stored inside
        // `tables.db`. Only the two databases and the extra file are tracked.
        EXPECT_EQ(tracked, (std::set<std::string>{"VLTableToDiskMetadata.db", "tables.db", "notes.txt"}));
        bytes = run.archive().createEncodedArchiveFromDisk();
    }
    TempDir target;
    {
        // Built without extra files, so "notes.txt" is a name this run does not know, although the
        // source run did.
        ArchiveRun run(target);
        auto decoded = run.archive().decodeArchive(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->contentsVersion, 1);
        decoded->files["notes.txt"] = "extra bytes";
        // One refused entry does not stop the restore: the other files are written, the refused
        // names are returned and the exit action runs once.
        auto refused = run.archive().writeDecodedArchiveToDiskAndExit(decoded->files);
        EXPECT_EQ(refused, std::vector<std::string>{"notes.txt"});  // not a file of this game's save here
        EXPECT_EQ(run.exits, 1);
        // Later saves of this run only print.
        EXPECT_FALSE(run.context.get<vl::VLTableToDisk>().write({{"coins", 0}}, "VLCreditsFile.json"));
    }
    // A new run opens the restored databases from disk. It must find the archived 99 and not the 0
    // whose write was ignored after the restore.
    PersistenceRun next(target);
    EXPECT_EQ(next.context.get<vl::VLTableToDisk>().read("VLCreditsFile.json"), json({{"coins", 99}}));
    EXPECT_EQ(next.context.get<vl::VLSettingsFile>().read("VLVersionNumber"), 1);
}

TEST(VLSaveArchive, RestoreRefusesHostileEntryNames) {
    TempDir dir;
    ArchiveRun run(dir, {"VLCreditsFile.json"});
    // Four names contain a separator or are "..", and "unlisted.json" is a plain name that is not
    // tracked. These make the five refusals; only the configured extra file may be written.
    vl::ArchiveFiles files{{"../escape.json", "x"}, {"sub/dir.json", "x"}, {"back\\slash.json", "x"},
                           {"..", "x"}, {"unlisted.json", "x"}, {"VLCreditsFile.json", R"({"coins":5})"}};
    auto refused = run.archive().writeDecodedArchiveToDiskAndExit(files);
    EXPECT_EQ(refused.size(), 5u);
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.json"));
    // Checks that not even the directory for the nested name was created.
    EXPECT_FALSE(std::filesystem::exists(dir / "documents" / "sub"));
    EXPECT_FALSE(run.files.exists("unlisted.json"));
    EXPECT_EQ(run.files.read("VLCreditsFile.json").contents, R"({"coins":5})");
    EXPECT_TRUE(run.reported("VLSaveArchive: refused to restore '../escape.json'"));
}

TEST(VLSaveArchive, MissingConfigurationIsABrokenPrecondition) {
    TempDir dir;
    PersistenceRun run(dir);
    // Uses a plain PersistenceRun, as ArchiveRun would pass the parameters that are meant to be
    // missing here.
    EXPECT_THROW(vl::VLSaveArchive archive(run.context), vl::Error);
}

TEST(VLSaveArchive, DamagedMetadataStillArchivesThePlayersTables) {
    TempDir dir;
    {
        ArchiveRun run(dir);
        run.context.get<vl::VLTableToDisk>().write({{"coins", 99}}, "VLCreditsFile.json");
    }
    const auto metadata = dir / "documents" / "VLTableToDiskMetadata.db";
    // SQLite may recover pages from a leftover write-ahead log, which would hide the damage.
    // Removing a file that is already gone is no error.
    for (const char* log : {"-wal", "-shm"}) std::filesystem::remove(metadata.string() + log);
    platform::writeFileAtomically(metadata, "damaged metadata");
    // The block above closed the first run, so this one opens the damaged file afresh and has to
    // cope with it before it can pack anything.
    ArchiveRun run(dir);
    auto decoded = run.archive().decodeArchive(run.archive().createEncodedArchiveFromDisk());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->files.count("tables.db"), 1u);
    EXPECT_EQ(decoded->files.count("VLTableToDiskMetadata.db"), 1u);  // the rebuilt one
}

TEST(VLSaveArchive, RestoreIgnoresNamesOnlyTheArchivesOwnMetadataLists) {
    TempDir forged;
    std::string bytes;
    {
        // A tampered save: its metadata claims the device id and the store's purchases as tables.
        ArchiveRun run(forged);
        // With this setting tables are kept as files under their own names, so the two writes
        // below put "device-id.txt" and "VLStorePurchases.json" into the metadata and the archive.
        run.context.set(std::make_shared<vl::VLTableToDisk>(run.context, vl::VLTableToDiskParams{true, {}}));
        auto& files = run.context.get<vl::VLTableToDisk>();
        files.write({{"forged", true}}, "device-id.txt");
        files.write({{"forged", true}}, "VLStorePurchases.json");
        bytes = run.archive().createEncodedArchiveFromDisk();
    }
    TempDir target;
    ArchiveRun run(target);
    // The target has a device id of its own before the restore; the last checks show that it is
    // still there byte for byte.
    run.files.write("device-id.txt", "0123456789abcdef0123456789abcdef\n");
    auto decoded = run.archive().decodeArchive(bytes);
    ASSERT_TRUE(decoded);
    // Makes sure that the forged entry really is in the archive, since otherwise its refusal below
    // would prove nothing.
    ASSERT_EQ(decoded->files.count("device-id.txt"), 1u);
    auto refused = run.archive().writeDecodedArchiveToDiskAndExit(decoded->files);
    // The comparison depends on order: uppercase V sorts before lowercase d.
    EXPECT_EQ(refused, (std::vector<std::string>{"VLStorePurchases.json", "device-id.txt"}));
    EXPECT_EQ(run.files.read("device-id.txt").contents, "0123456789abcdef0123456789abcdef\n");
    EXPECT_FALSE(run.files.exists("VLStorePurchases.json"));
}

TEST(VLSaveArchive, ItsConfigurationListsTheExtraFilesOrStopsTheLoad) {
    struct Case {
        const char* config;  // null: none shipped
        const char* stop;    // null: loads
    };
    for (const Case& c : {Case{nullptr, "ERROR : VLSaveArchiveConfig is not a table"},
                          Case{R"({"extraFiles": 3})", "ERROR : VLSaveArchiveConfig.extraFiles is not a function"},
                          Case{R"({"extraFiles": ["scores.json"]})", nullptr}}) {
        // A new directory for each case, so that one configuration cannot reach the next.
        TempDir dir;
        if (c.config) testsupport::writeResource(dir, "VLConfig/VLSaveArchiveConfig.json", c.config);
        PersistenceRun run(dir);
        try {
            vl::VLSaveArchive archive(run.context);
            // Reached only when the constructor did not throw, so a case that names a stop message
            // fails here.
            EXPECT_EQ(c.stop, nullptr) << c.config;
            EXPECT_TRUE(archive.getTrackedFileNames().count("scores.json"));
        } catch (const vl::Error& error) {
            // Checked first and fatally, because a case that should load has no message to
            // compare. The text is then compared whole.
            ASSERT_NE(c.stop, nullptr) << error.what();
            EXPECT_STREQ(error.what(), c.stop);
        }
    }
}
