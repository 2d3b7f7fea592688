// AdsSupport: what every ads service does the same way: print a line in
// every build, tell whether this is a debug build, log an analytics event,
// start an untracked timer (the library's cancel-all never stops an ad load,
// time-out or display guard) and listen to suspend and resume.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLPausableTimer.h"

namespace vl {
class Context;
}

namespace vl::ads {

void printLine(Context& context, const std::string& line);
// A console line of debug builds only: a note a player could do nothing about.
void debugLine(Context& context, const std::string& line);
// The library's module path ("vlplinthlibrary.") of configVL.
std::string libPathOf(Context& context);
bool isDebugBuild(Context& context);
void logAdsEvent(Context& context, const std::string& eventName, const nlohmann::json& parameters);
void postNotification(Context& context, std::string_view name);
TimerHandle afterMs(Context& context, double delayMs, std::function<void()> action);
// Cancels and forgets the timer; safe in destructors (needs no service).
void cancelTimer(TimerHandle& timer);
double runClockSeconds(Context& context);
double wallClockSeconds(Context& context);

// Calls `onSuspend` / `onResume` for the application's events; answers the
// listener id for removal.
std::uint64_t listenToSuspendResume(Context& context, std::function<void()> onSuspend,
                                    std::function<void()> onResume);
void stopListening(Context& context, std::uint64_t listenerId);

// Ad documents and pages are only taken from an authenticated server (https),
// or from this machine's own loopback.
bool isTrustedLocation(const std::string& location);

}  // namespace vl::ads
