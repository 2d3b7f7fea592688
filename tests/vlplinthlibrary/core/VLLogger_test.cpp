// Tests of levelled logging and the log file.
#include "vlplinthlibrary/core/VLLogger.h"

#include <filesystem>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "CoreFixture.h"

namespace {

// Logs through the context's logger and compares two outputs: the captured console, where each
// argument gets a label and a number, and log.txt, which takes the bare texts. Debug mode has to
// be set first for the levelled calls to write anything, while customPrint works without it.
class VLLogger : public coretest::CoreFixture {
protected:
    std::string logFile() {
        auto read = files.read("log.txt");
        // The marker tells a file that was never created from one that is empty.
        return read.ok() ? read.contents : std::string("<absent>");
    }
    vl::VLLogger& logger() { return context.get<vl::VLLogger>(); }
};

TEST_F(VLLogger, TextsGoToConsoleAndLogFileTablesToConsoleOnly) {
    setDebug(true);
    // The number in a label is the argument's position, so the table uses up 2 although it adds
    // nothing to the file.
    logger().info({"first", vl::LogArg::table({{"key", 1}}), "third"});
    EXPECT_TRUE(consoleHas("INFO:1: first"));
    EXPECT_TRUE(consoleHas("INFO:2: printTable call"));
    EXPECT_TRUE(consoleHas("INFO:3: third"));
    EXPECT_EQ(logFile(), "first\nthird\n");
}

TEST_F(VLLogger, LogFileIsAppendedToAcrossLoggersAndKeepsEarlierContents) {
    ASSERT_TRUE(files.write("log.txt", "earlier run\n"));
    setDebug(true);
    logger().info({"one"});
    logger().warning({"two"});
    // The next logger() call makes a new logger, which has to append to the existing file rather
    // than truncate it.
    context.remove<vl::VLLogger>();  // a new run's logger
    setDebug(true);
    logger().error({"three"});
    EXPECT_EQ(logFile(), "earlier run\none\ntwo\nthree\n");
}

// The log is the player's alone, a file an earlier build left open to others too.
TEST_F(VLLogger, TheLogFileIsThePlayersAlone) {
    namespace fs = std::filesystem;
    // The umask belongs to the whole process, so the old value is put back below. With 022, new
    // files stay readable by others, so the owner-only result cannot come from the mask.
    const mode_t before = ::umask(022);
    ASSERT_TRUE(files.write("log.txt", "earlier run\n"));
    fs::permissions(files.pathFor("log.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                  fs::perms::others_read);
    setDebug(true);
    logger().info({"one"});
    ::umask(before);
    EXPECT_EQ(fs::status(files.pathFor("log.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(logFile(), "earlier run\none\n");
}

TEST_F(VLLogger, LevelsPickTheirLabelsAndOthersLogAtInfo) {
    setDebug(true);
    struct Case {
        std::string_view level;
        const char* label;
    } cases[] = {{vl::kLoggerDebug, "INFO:1: m"}, {vl::kLoggerWarning, "WARNING:1: m"},
                 {vl::kLoggerError, "ERROR:1: m"}, {vl::kLoggerCritical, "CRITICAL:1: m"}};
    for (const Case& c : cases) {
        // Cleared for each case, or a label from an earlier round could satisfy the check.
        console.clear();
        logger().log(c.level, {"m"});
        EXPECT_TRUE(consoleHas(c.label)) << c.level;
    }
    console.clear();
    // A first argument that is no known level is itself logged as the message, and the list after
    // it is ignored.
    logger().log("just a message", {"dropped"});
    EXPECT_TRUE(consoleHas("INFO:1: just a message"));
    EXPECT_FALSE(consoleHas("dropped"));
}

TEST_F(VLLogger, ReleaseBuildLogsNothingButCustomPrintStillPrints) {
    logger().info({"hidden"});
    EXPECT_TRUE(console.empty());
    EXPECT_EQ(logFile(), "<absent>");
    // An absent argument ends the list: what follows it reaches neither console nor file.
    logger().customPrint("LABEL", {"shown", vl::LogArg::absent(), "after absent"});
    EXPECT_TRUE(consoleHas("LABEL:1: shown"));
    EXPECT_FALSE(consoleHas("after absent"));
    EXPECT_EQ(logFile(), "shown\n");
}

}  // namespace
