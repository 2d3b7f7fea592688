// Tests of the SQL settings store: seeding, saved values kept by a second
// init, missing keys, quotes in values.
#include <gtest/gtest.h>

#include "vlplinthlibrary/persistence/VLSettingsDB.h"
#include "PersistenceFixture.h"

using testsupport::PersistenceRun;
using testsupport::TempDir;

TEST(VLSettingsDB, SeedsDefaultsAndKeepsSavedValues) {
    TempDir dir;
    PersistenceRun run(dir);
    vl::VLSettingsDBParams params;
    params.configVLSettings = {{"music", 1}, {"name", "frog"}};
    params.debug = true;
    vl::VLSettingsDB settings(run.context, params);
    settings.init();
    EXPECT_EQ(settings.load("music"), "1");
    settings.save("name", "O'Neil");
    settings.init();
    EXPECT_EQ(settings.load("name"), "O'Neil");
    EXPECT_FALSE(settings.load("missing"));
    settings.save("missing", 3);
    EXPECT_EQ(run.prints.back(), "ERROR: [VLSettings DB] Key: missing not found. Verify config file.");
    EXPECT_FALSE(settings.load("missing"));
}
