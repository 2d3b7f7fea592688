// Tests of table storage behind the core services' table-store seam.
#include <gtest/gtest.h>

#include "vlplinthlibrary/persistence/VLTableStoreAdapter.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"
#include "PersistenceFixture.h"

using nlohmann::json;
using testsupport::PersistenceRun;
using testsupport::TempDir;

// Installs table storage into a fresh context, then writes one table through the core seam and
// reads it back both through the seam and directly from the VLTableToDisk the context holds.
TEST(VLTableStoreAdapter, CoreTablesGoThroughTableStorage) {
    TempDir dir;
    PersistenceRun run(dir);
    vl::installTableStorage(run.context);
    auto& store = vl::tableStoreOf(run.context);
    // Must precede the write: in a new folder the name has no stored copy, which answers Absent.
    EXPECT_EQ(store.read("vlrealworldclocks.json").status, vl::StoredTableStatus::Absent);
    EXPECT_TRUE(store.write("vlrealworldclocks.json", {{"clock", 1}}));
    EXPECT_EQ(run.context.get<vl::VLTableToDisk>().read("vlrealworldclocks.json"), json({{"clock", 1}}));
    EXPECT_EQ(store.read("vlrealworldclocks.json").table, json({{"clock", 1}}));
    // One table was written, so the front record is its own, and it names the database store.
    EXPECT_EQ(run.context.get<vl::VLTableToDisk>().getAllMetadata()->front().usedModulePath, "vlplinthlibrary.VLTableToDB");
}
