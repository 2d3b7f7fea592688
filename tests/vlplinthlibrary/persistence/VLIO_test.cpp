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

// A player's file that is a link is never read through (what it points at
// may be anyone's), and a write replaces the link, not what it points at.
TEST(VLIO, ALinkIsNeitherReadNorWrittenThrough) {
    TempDir dir;
    TempDir outside;
    ASSERT_TRUE(platform::writeFileAtomically(outside / "secret.txt", "not the game's"));
    PersistenceRun run(dir);
    std::filesystem::create_symlink(outside / "secret.txt", dir / "documents" / "linked.txt");
    auto& io = run.context.get<vl::VLIO>();
    const platform::ReadResult read = io.readContentsOfFile("linked.txt");
    EXPECT_EQ(read.status, platform::ReadResult::Status::Unreadable);
    EXPECT_TRUE(read.contents.empty());
    EXPECT_TRUE(run.reported("VLIO: Failed to read 'linked.txt'"));
    EXPECT_TRUE(io.writeContentsToFile("linked.txt", platform::Directory::Documents, "the game's"));
    EXPECT_EQ(platform::readWholeFile(outside / "secret.txt").contents, "not the game's");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "documents" / "linked.txt"));
}
