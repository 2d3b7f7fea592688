/*
 * Checks reading, replacing, naming and guarding of files in temporary folders on the real file
 * system. A write goes through a temporary file beside its target and then a rename, and most
 * tests look at one stage of that path: what is synced and when, what a stop in between leaves,
 * and which leftovers are cleaned up. FileCallRecorder makes the order of the system calls
 * visible, and scope objects change how writes sync until their block ends. Files adds the rules
 * about names, permissions and leftovers on top of the free functions.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TempDir.h"

using platform::ReadResult;

TEST(Files, AbsentAndUnreadableAreDifferentAnswers) {
    testsupport::TempDir dir;
    EXPECT_EQ(platform::readWholeFile(dir / "missing.json").status, ReadResult::Status::Absent);
    // A directory is there but has no contents to read, so the answer must not be Absent, which a
    // caller could take for a first start.
    std::filesystem::create_directory(dir / "adir");
    EXPECT_EQ(platform::readWholeFile(dir / "adir").status, ReadResult::Status::Unreadable);
}

TEST(Files, AtomicWriteReplacesContents) {
    testsupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(platform::writeFileAtomically(dir / "save.json", "old", &error)) << error;
    // The second write goes over an existing file, the case where a rename has to replace its
    // target.
    ASSERT_TRUE(platform::writeFileAtomically(dir / "save.json", "new", &error)) << error;
    EXPECT_EQ(platform::readWholeFile(dir / "save.json").contents, "new");
    // No temporary files are left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Files, WritesWithoutDiskWaitsStayAtomicAndEndWithTheirScope) {
    testsupport::TempDir dir;
    {
        // The setting lasts as long as this object: writes inside the block skip the wait for the
        // disk, and its end brings the wait back.
        const platform::WritesWithoutDiskWaits noWaits;
        EXPECT_FALSE(platform::writesWaitForDisk());
        std::string error;
        ASSERT_TRUE(platform::writeFileAtomically(dir / "save.json", "old", &error)) << error;
        ASSERT_TRUE(platform::writeFileAtomically(dir / "save.json", "new", &error)) << error;
        EXPECT_TRUE(error.empty()) << error;
    }
    EXPECT_TRUE(platform::writesWaitForDisk());
    EXPECT_EQ(platform::readWholeFile(dir / "save.json").contents, "new");
    // One entry in the folder means that both temporaries were renamed onto save.json and none
    // stayed behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// What lets a save survive a power cut: the new contents reach the disk
// before the rename puts them in the old file's place, and the directory's
// new entry reaches it after the rename.
TEST(Files, AnAtomicWriteSyncsTheNewContentsBeforeTheRenameAndTheDirectoryAfter) {
    testsupport::TempDir dir;
    const platform::Files files(platform::Files::layoutFor(dir / "data", dir / "resources"));
    struct Case {
        const char* what;
        std::function<bool()> write;
        std::filesystem::path target;
    };
    const Case cases[] = {
        {"writeFileAtomically", [&] { return platform::writeFileAtomically(dir / "save.json", "new"); }, dir / "save.json"},
        {"a documents file", [&] { return files.write("save.json", "new"); }, files.pathFor("save.json")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target gets old contents before the recorder exists, so the recorded write replaces
        // a file and this preparation is not among its calls.
        ASSERT_TRUE(platform::writeFileAtomically(c.target, "old"));
        const platform::FileCallRecorder recorder;
        ASSERT_TRUE(c.write());
        const auto& calls = recorder.calls();
        // Position of the first call with that name, or -1 when there was none, so that order can
        // be checked by comparing numbers.
        auto indexOf = [&](const std::string& name) {
            auto found = std::find_if(calls.begin(), calls.end(), [&](const platform::FileCall& call) { return call.name == name; });
            return found == calls.end() ? -1 : static_cast<int>(found - calls.begin());
        };
        const int written = indexOf("write"), synced = indexOf("fsync"), renamed = indexOf("rename"),
                  directorySynced = indexOf("fsync directory");
        // Has to stop the test here: -1 would be used as an index in the next line.
        ASSERT_GE(renamed, 0);
        EXPECT_EQ(calls[renamed].target, c.target);
        ASSERT_GE(synced, 0) << "the new contents are never synced";
        EXPECT_LT(written, synced);
        EXPECT_LT(synced, renamed) << "synced only after the rename";
        // Syncing some other file first would satisfy the order but not protect the contents that
        // are moved into place.
        EXPECT_EQ(calls[synced].path, calls[renamed].path) << "the file synced is the one renamed";
        EXPECT_GT(directorySynced, renamed);
        // The rename changes the folder's entry, so it is the target's own folder that has to be
        // synced.
        EXPECT_EQ(calls[directorySynced].path, c.target.parent_path());
        EXPECT_EQ(platform::readWholeFile(c.target).contents, "new");
    }
}

TEST(Files, CrashBetweenWriteAndRenameLeavesTheOldFile) {
    testsupport::TempDir dir;
    ASSERT_TRUE(platform::writeFileAtomically(dir / "save.json", "old"));
    // Does the first half of an atomic write by itself: the new contents lie in a temporary file,
    // and save.json is not touched until commitTemporary renames it.
    auto temporary = platform::stageTemporary(dir / "save.json", "half-done new contents");
    ASSERT_TRUE(temporary.has_value());
    // The process "dies" here: no commit.
    EXPECT_EQ(platform::readWholeFile(dir / "save.json").contents, "old");
    EXPECT_TRUE(platform::commitTemporary(*temporary, dir / "save.json"));
    EXPECT_EQ(platform::readWholeFile(dir / "save.json").contents, "half-done new contents");
}

TEST(Files, FailedWriteAnswersFalse) {
    testsupport::TempDir dir;
    std::string error;
    // Parent folders are not created on the way; a missing one makes the write fail with a text in
    // error.
    EXPECT_FALSE(platform::writeFileAtomically(dir / "no" / "such" / "dir.json", "x", &error));
    EXPECT_FALSE(error.empty());
}

TEST(Files, ExistenceTestNeverDeletes) {
    testsupport::TempDir dir;
    {
        std::ofstream(dir / "locked.json") << "data";
    }
    // Takes away every permission on the file itself. Whether it exists is a question to its
    // folder, so the answer stays yes.
    std::filesystem::permissions(dir / "locked.json", std::filesystem::perms::none);
    EXPECT_TRUE(platform::fileExists(dir / "locked.json"));
    // Asked a second time, because a first call that removed the file it could not open would show
    // up here.
    EXPECT_TRUE(platform::fileExists(dir / "locked.json"));
    std::filesystem::permissions(dir / "locked.json", std::filesystem::perms::owner_all);
}

TEST(Files, NameGuard) {
    struct Case {
        const char* name;
        bool safe;
    };
    // Two dots are refused anywhere in a name, even in "x..y", where they do not stand for the
    // parent folder. Both kinds of slash are refused too, so one name cannot address a file in
    // another folder.
    const Case cases[] = {{"tables.db", true}, {"VLSettingsFile.json", true}, {"", false}, {".", false},
                          {"..", false},       {"a/b", false},          {"a\\b", false}, {"x..y", false},
                          {"/etc/passwd", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(platform::isSafeFileName(c.name), c.safe) << c.name;
    }
    // The explicit length keeps the zero byte in the view. Passed on as a C string, the name would
    // end at "a" and denote a different file.
    EXPECT_FALSE(platform::isSafeFileName(std::string_view("a\0b", 3)));
    // 255 bytes is the longest file name common Linux file systems take, so the limit itself still
    // passes and one more does not.
    EXPECT_TRUE(platform::isSafeFileName(std::string(255, 'n')));
    EXPECT_FALSE(platform::isSafeFileName(std::string(256, 'n')));
}

TEST(Files, NamesThatReachOutsideTheirDirectoryAreRefused) {
    testsupport::TempDir dir;
    platform::Files files(platform::Files::layoutFor(dir / "data", dir / "res"));
    // Lies beside the data folder, exactly where "../victim.txt" would lead from inside it.
    ASSERT_TRUE(platform::writeFileAtomically(dir / "victim.txt", "outside"));
    // "sub/../../victim.txt" goes down one level and up two, so looking at the start of a path is
    // not enough. Empty parts, as in "a//b" and "sub/", are refused as well.
    for (const char* name : {"../victim.txt", "/etc/passwd", "sub/../../victim.txt", "a//b", "sub/", ""}) {
        EXPECT_FALSE(platform::isContainedRelativePath(name)) << name;
        // A refused name gives an empty path, and the calls below each report the refusal in their
        // own way without touching the disk outside.
        EXPECT_TRUE(files.pathFor(name).empty()) << name;
        EXPECT_EQ(files.read(name).status, ReadResult::Status::Refused) << name;
        EXPECT_FALSE(files.write(name, "x")) << name;
        EXPECT_FALSE(files.exists(name)) << name;
        EXPECT_FALSE(files.remove(name)) << name;
    }
    EXPECT_EQ(platform::readWholeFile(dir / "victim.txt").contents, "outside");
    EXPECT_FALSE(platform::writeFileAtomically(files.pathFor("../victim.txt"), "x"));  // the refused path
    EXPECT_TRUE(platform::isContainedRelativePath("VLConfig/x.json"));
    EXPECT_EQ(files.pathFor("VLConfig/x.json"), dir / "data" / "VLConfig" / "x.json");
}

TEST(Files, StaleTemporariesOfAGoneProcessAreRemovedAtStart) {
    testsupport::TempDir dir;
    // Made by hand, since the leftovers must already be there when Files is constructed; the
    // constructor is what removes them.
    std::filesystem::create_directories(dir / "data");
    // pid 4194305 is past the largest pid Linux can hand out.
    const std::string stale = "save.json.tmp-4194305-9af3";
    // The logs SQLite keeps beside a database made under a temporary name.
    const std::string staleLog = "tables.db.tmp-4194305-9af3-wal";
    // Carries the pid of the running test, so its owner is alive.
    const std::string ours = "save.json.tmp-" + std::to_string(::getpid()) + "-1b";
    // "notes.tmp-x" looks similar but has no pid after "tmp-". It may be a file of the user's and
    // has to stay.
    for (const std::string& name : {stale, staleLog, ours, std::string("save.json"), std::string("notes.tmp-x")}) {
        ASSERT_TRUE(platform::writeFileAtomically(dir / "data" / name, "bytes"));
    }
    platform::Files files(platform::Files::layoutFor(dir / "data", dir / "res"));
    EXPECT_FALSE(files.exists(stale));
    EXPECT_FALSE(files.exists(staleLog));
    EXPECT_TRUE(files.exists(ours));  // a write of this process may still be under way
    EXPECT_TRUE(files.exists("save.json"));
    EXPECT_TRUE(files.exists("notes.tmp-x"));
}

TEST(Files, DirectoriesOfALayout) {
    testsupport::TempDir dir;
    platform::Files files(platform::Files::layoutFor(dir / "data", dir / "res"));
    EXPECT_TRUE(files.write("a.txt", "hello"));
    EXPECT_EQ(files.read("a.txt").contents, "hello");
    EXPECT_TRUE(files.exists("a.txt"));
    // The resource directory is not for writing, so the same call that works for the data folder
    // answers false.
    EXPECT_FALSE(files.write("b.txt", "x", platform::Directory::Resource));
    EXPECT_EQ(files.pathFor("a.txt"), dir / "data" / "a.txt");
}

TEST(Files, APathThatCannotBeCheckedIsUnreadableNotAbsent) {
    testsupport::TempDir dir;
    // The system refuses to look the name up at all (too long).
    const auto result = platform::readWholeFile(dir / std::string(300, 'x'));
    // A name of 300 characters fails with an error other than "no such file", and nothing is known
    // about the file then. Calling it Absent would invite the caller to start afresh over existing
    // data.
    EXPECT_EQ(result.status, ReadResult::Status::Unreadable);
    EXPECT_FALSE(result.error.empty());
}

// The player's data is the player's alone: a data folder made here is 0700
// and every file written is 0600, whatever the process's umask allows.
TEST(Files, TheDataFolderAndItsFilesAreThePlayersAlone) {
    namespace fs = std::filesystem;
    testsupport::TempDir temp;
    // Under this mask ordinary creation gives 0755 folders and 0644 files, so the modes checked
    // below come from the code and not from a strict environment. The old mask is put back because
    // it belongs to the whole process.
    const mode_t before = ::umask(022);
    platform::Files files(platform::Files::layoutFor(temp / "data", temp / "resource"));
    ASSERT_TRUE(files.write("VLCreditsFile.json", "{}"));
    ::umask(before);
    // Keeps the nine read, write and execute bits and drops the special ones, so the modes can be
    // compared exactly.
    const auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
    EXPECT_EQ(mode(temp / "data"), fs::perms::owner_all);
    EXPECT_EQ(mode(temp / "data" / "VLCreditsFile.json"), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(Files, OneLockOfADataFolderAtATime) {
    testsupport::TempDir temp;
    {
        const platform::DataFolderLock first(temp.path());
        EXPECT_TRUE(first.held());
        // The second lock is refused although the same process holds the first, so the lock
        // belongs to its object and not to the process.
        const platform::DataFolderLock second(temp.path());
        EXPECT_FALSE(second.held());
    }
    const platform::DataFolderLock again(temp.path());
    EXPECT_TRUE(again.held()) << "released with its holder";
}

// A data folder is never seen open to others, even by a kill while it is made.
TEST(Files, AKillWhileTheDataFolderIsMadeNeverLeavesItOpen) {
    namespace fs = std::filesystem;
    testsupport::TempDir temp;
    // Lets group and others read new folders, so a folder made first and restricted afterwards
    // would be open for a moment.
    const mode_t before = ::umask(022);
    // The pause before the kill grows from 2000 to 3750 microseconds in steps of 250 and then
    // starts over, so the kills land at different points of the work.
    for (int round = 0; round < 40; ++round) {
        const fs::path base = temp / ("round" + std::to_string(round));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Makes one new data folder after another without end. The child never leaves this
            // loop by itself, so it cannot run on into the rest of the test; the SIGKILL ends it.
            for (int n = 0;; ++n) platform::Files files(platform::Files::layoutFor(base / std::to_string(n), temp / "resource"));
        }
        ::usleep(2000 + 250 * static_cast<useconds_t>(round % 8));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The child may die before it has made anything. With an error code a missing base gives
        // an empty iteration instead of an exception.
        std::error_code code;
        for (const auto& made : fs::recursive_directory_iterator(base, code)) {
            if (!made.is_directory()) continue;
            const fs::perms mode = made.status().permissions() & fs::perms::all;
            // Whatever stage a folder had reached, group and others must have no bit on it.
            EXPECT_EQ(mode & (fs::perms::group_all | fs::perms::others_all), fs::perms::none) << made.path();
        }
    }
    ::umask(before);
}

// A gathered step syncs once each folder in which it replaced a file, at
// its end; a folder it only added files to is left to the file system (a
// power loss takes it back to what it held before the step). Every file is
// still synced before its rename.
TEST(Files, AGatheredStepSyncsOnceEachFolderWhereItReplacedAFile) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "other");
    // Written before the recorder starts: it has to be an existing file for the second step, and
    // its own folder sync must not be counted.
    ASSERT_TRUE(platform::writeFileAtomically(dir / "kept.json", "old"));
    const platform::FileCallRecorder recorder;
    auto directorySyncs = [&] {
        return std::count_if(recorder.calls().begin(), recorder.calls().end(),
                             [](const platform::FileCall& call) { return call.name == "fsync directory"; });
    };
    struct Step {
        std::vector<const char*> writes;
        long folderSyncs;
    };
    // The steps build on each other, so their order matters. In the second, kept.json and a.json
    // replace files in the same folder, which makes one sync, and d.json is new and adds none. In
    // the third, c.json is there from the first step and is replaced twice, still for one sync.
    const Step steps[] = {
        {{"a.json", "other/c.json"}, 0},                    // only new files
        {{"b.json", "kept.json", "other/d.json", "a.json"}, 1},  // kept.json and a.json were there
        {{"other/c.json", "other/c.json"}, 1},
    };
    for (const Step& step : steps) {
        const long before = directorySyncs();
        {
            const platform::GatheredDirectorySyncs gathered;
            for (const char* name : step.writes) ASSERT_TRUE(platform::writeFileAtomically(dir / name, name));
            // Checked inside the block: the syncs are put off until gathered is destroyed, not
            // spread over the writes.
            EXPECT_EQ(directorySyncs(), before);
        }
        EXPECT_EQ(directorySyncs() - before, step.folderSyncs) << step.writes.front();
    }
    const auto& calls = recorder.calls();
    // Goes through the calls of all three steps, because putting off folder syncs must not put off
    // those of the files.
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].name != "rename") continue;
        // The file's sync stands two entries before its rename in the record.
        EXPECT_EQ(calls[i - 2].name, "fsync") << calls[i].target;
    }
    EXPECT_EQ(platform::readWholeFile(dir / "other/c.json").contents, "other/c.json");
    // After the step, writes sync their folder at once again, new files too.
    const long before = directorySyncs();
    ASSERT_TRUE(platform::writeFileAtomically(dir / "e.json", "later"));
    // A new file alone cost no folder sync in the first step above; outside a gathered step it
    // costs one.
    EXPECT_EQ(directorySyncs(), before + 1);
}

TEST(Files, ANewFileNeverTakesThePlaceOfOneThere) {
    testsupport::TempDir dir;
    ASSERT_TRUE(platform::writeFileAtomically(dir / "save.json", "the player's"));
    // The temporary name lies in the target's own folder, so that moving it into place stays a
    // rename within one file system.
    const auto refused = platform::temporarySiblingOf(dir / "save.json");
    // The unnamed stream is closed at the end of the statement, so the bytes are in the file
    // before the commit.
    std::ofstream(refused) << "new";
    std::string error;
    EXPECT_FALSE(platform::commitNewFile(refused, dir / "save.json", &error));
    EXPECT_NE(error.find("cannot rename onto"), std::string::npos) << error;
    EXPECT_EQ(platform::readWholeFile(dir / "save.json").contents, "the player's");
    // The refused commit has also deleted its temporary, so a caller has nothing to tidy up after
    // a failure.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left";
    const auto temporary = platform::temporarySiblingOf(dir / "new.json");
    std::ofstream(temporary) << "made";
    EXPECT_TRUE(platform::commitNewFile(temporary, dir / "new.json"));
    EXPECT_EQ(platform::readWholeFile(dir / "new.json").contents, "made");
}
