// CommandLine: the options of the pondvault executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pv {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<long> frames;  // run this many frames, then exit
    std::string screenshot;      // PNG of the last frame
    std::string dataDir;         // documents directory (headless without one: a temporary folder)
    bool simulator = false;
    std::optional<bool> debug;  // debug build behaviour: logs, checks
    std::optional<std::uint64_t> seed;  // the run's random generator
    std::string replay;                 // a touch script (see TouchReplay)
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // set when options is empty
};

ParseResult parseCommandLine(const std::vector<std::string>& arguments);
std::string usageText();

}  // namespace pv
