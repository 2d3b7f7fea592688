// Application: builds the platform for the chosen mode, starts the game and runs
// the frame loop until the player quits (or the headless frame count ends).
#pragma once

#include "pondvault/CommandLine.h"

namespace pv {

// Answers the process exit status.
int runApplication(const Options& options);

}  // namespace pv
