// Application: builds the platform for the chosen mode, starts the game and runs
// the frame loop until the player quits (or the headless frame count ends).
#pragma once

#include "pondvault/CommandLine.h"

namespace platform {
class FrameStatsSummary;
}

namespace pv {

// Answers the process exit status. `frameTimes`, when given, receives the
// times of the frames run (benchmarks read a replay's longest frame there).
int runApplication(const Options& options, platform::FrameStatsSummary* frameTimes = nullptr);

}  // namespace pv
