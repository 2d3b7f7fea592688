// Tests of whole-file text access: absent and unreadable answers, failed
// writes answered false, names that would leave the directory refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "vlplinthlibrary/persistence/VLIO.h"
#include "PersistenceFixture.h"

using testsupport::PersistenceRun;
using testsupport::TempDir;

TEST(VLIO, MissingFileAnswersAbsentWithoutReport) {
    TempDir dir;
    PersistenceRun run(dir);
    auto& io = run.context.get<vl::VLIO>();
    EXPECT_EQ(io.readContentsOfFile("missing.json").status, platform::ReadResult::Status::Absent);
    EXPECT_TRUE(run.errors.empty());
    EXPECT_TRUE(io.writeContentsToFile("a.txt", platform::Directory::Documents, "bytes"));
    EXPECT_EQ(io.readContentsOfFile("a.txt").contents, "bytes");
}

TEST(VLIO, FailedWriteAnswersFalseAndKeepsTheOldFile) {
    TempDir dir;
    PersistenceRun run(dir);
    auto& io = run.context.get<vl::VLIO>();
    std::filesystem::create_directories(dir / "documents" / "taken");  // a directory cannot be replaced by a file
    EXPECT_FALSE(io.writeContentsToFile("taken", platform::Directory::Documents, "x"));
    EXPECT_TRUE(run.reported("VLIO: Failed to write to file 'taken'"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "documents" / "taken"));
    for (const char* name : {"../outside.txt", "/etc/passwd", "a\\b"}) {
        EXPECT_FALSE(io.writeContentsToFile(name, platform::Directory::Documents, "x")) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "outside.txt"));
    EXPECT_FALSE(io.writeContentsToFile("a.txt", platform::Directory::Resource, "x"));
}
