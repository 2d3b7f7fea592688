// The built pondvault executable run as a player runs it: headless captures
// of the loading screen and of home, and a replayed run's capture, each
// exiting 0 with the picture of its reference. The whole drawing path of the
// program goes through here: a headless run without --screenshot draws nothing.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PvBuildPaths.h"
#include "PvGameExecutable.h"
#include "support/ReferencePictures.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Finished {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out, err;
};

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the game with `arguments`, its output kept in files of `folder`.
Finished runGame(const std::vector<std::string>& arguments, const fs::path& folder) {
    const fs::path outFile = folder / "stdout.txt", errFile = folder / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> command{PV_GAME_EXECUTABLE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);
    Finished finished;
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        finished.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
        return finished;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    finished.out = contentsOf(outFile);
    finished.err = contentsOf(errFile);
    return finished;
}

struct CaptureCase {
    const char* reference;
    std::vector<std::string> arguments;  // before --screenshot FILE
    const char* printed;                 // how one line of its standard output begins
};

// Whether a line of `out` begins with `start` (the lines before it name the
// plug-ins a desktop lacks).
bool hasLineStartingWith(const std::string& out, const std::string& start) {
    return out.rfind(start, 0) == 0 || out.find("\n" + start) != std::string::npos;
}

const fs::path kReplay = fs::path(PV_SOURCE_ASSETS_DIR).parent_path() / "tests" / "data" / "run.replay";

// The loading screen's first frame, its bar on its way and nearly full, then
// home; and the README's replay, captured just after its first touch.
const CaptureCase kCaptures[] = {
    {"pondvault-frames-1", {"--headless", "--frames", "1"}, ""},
    {"pondvault-frames-60", {"--headless", "--frames", "60"}, ""},
    {"pondvault-frames-200", {"--headless", "--frames", "200"}, ""},
    {"pondvault-frames-420", {"--headless", "--frames", "420"}, ""},
    {"pondvault-replay", {"--headless", "--seed", "7", "--replay", kReplay.string()}, "run 1: score "},
};

TEST(Main, HeadlessCapturesOfTheLoadingScreenHomeAndAReplayExitZeroWithTheirPictures) {
    ASSERT_TRUE(fs::exists(PV_GAME_EXECUTABLE)) << PV_GAME_EXECUTABLE << " is built with the tests";
    for (const CaptureCase& capture : kCaptures) {
        SCOPED_TRACE(capture.reference);
        testsupport::TempDir folder;
        const fs::path picture = folder / "capture.png";
        std::vector<std::string> arguments = capture.arguments;
        arguments.insert(arguments.end(), {"--screenshot", picture.string()});
        const Finished run = runGame(arguments, folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "") << "a normal start prints no problem";
        EXPECT_TRUE(hasLineStartingWith(run.out, capture.printed)) << run.out;
        ASSERT_TRUE(fs::exists(picture)) << run.err;
        EXPECT_TRUE(testsupport::matchesReferencePicture(picture, capture.reference));
    }
}

}  // namespace
