// Tests of the object database's place and its default copy.
#include <gtest/gtest.h>

#include "platform/Sql.h"
#include "vlplinthlibrary/persistence/records/VLDB.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"
#include "../PersistenceFixture.h"

using testsupport::PersistenceRun;
using testsupport::TempDir;

// Builds a small database file, ships it as a resource and checks that the copy lands at the
// database's own path, where the record layer can read its row.
TEST(VLDB, DefaultDatabaseIsCopiedOverDataDb) {
    TempDir dir;
    {
        // The block releases the connection before the file's bytes are read below.
        auto shipped = platform::SqlDatabase::open(dir / "shipped.db", nullptr, {true, false, 250});
        shipped->exec("CREATE TABLE products (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO products (name) VALUES ('frog')");
    }
    PersistenceRun run(dir);
    testsupport::writeResource(dir, "default.db", platform::readWholeFile(dir / "shipped.db").contents);
    auto& db = run.context.get<vl::VLDB>();
    EXPECT_EQ(db.path(), dir / "documents" / "data.db");
    ASSERT_TRUE(db.copyDefaultDB(platform::Directory::Resource, "default.db"));
    auto products = run.context.get<vl::VLRecords>().persistent("Products");
    products->hasP("name", {vl::AttributeType::Text});
    products->establishConnection(db.path());
    EXPECT_EQ(products->find().front()->get("name"), "frog");
    // A source that does not exist is reported by the result false, not by an exception.
    EXPECT_FALSE(db.copyDefaultDB(platform::Directory::Resource, "missing.db"));
}
