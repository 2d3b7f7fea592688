// Pond Vault: parses the command line and runs the game.
#include <cstdio>
#include <string>
#include <vector>

#include "pondvault/CommandLine.h"
#include "pondvault/Application.h"

// Turns the command line into an exit status: a parse error goes to stderr with the usage text and
// gives 2, help and then version print to stdout and give 0, and otherwise the application's own
// result is returned.
int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    pv::ParseResult parsed = pv::parseCommandLine(arguments);
    if (!parsed.options) {
        std::fprintf(stderr, "pondvault: %s\n%s", parsed.error.c_str(), pv::usageText().c_str());
        return 2;
    }
    const pv::Options& options = *parsed.options;
    if (options.help) {
        std::fputs(pv::usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("pondvault %s\n", PV_VERSION);
        return 0;
    }
    return pv::runApplication(options);
}
