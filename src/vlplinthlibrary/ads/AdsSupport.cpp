// AdsSupport: shared plumbing of the ads services.
#include "vlplinthlibrary/ads/AdsSupport.h"

#include "platform/Events.h"
#include "platform/Runtime.h"
#include "platform/Url.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLTimer.h"

namespace vl::ads {

// Stateless helpers that spare the ads services from knowing which library or platform service
// does a job. Logging, analytics, notifications and timers are fetched with get, while the
// configuration is looked up with find and has a fallback. What afterMs and listenToSuspendResume
// hand out is the caller's to keep and to give back through cancelTimer and stopListening.
void printLine(Context& context, const std::string& line) { context.get<VLLogger>().printLine(line); }
void debugLine(Context& context, const std::string& line) { context.get<VLLogger>().debugLine(line); }

std::string libPathOf(Context& context) {
    auto* root = context.find<VLConfigRoot>();
    return root ? root->configVL.libPath : std::string("vlplinthlibrary.");
}

// Without a configuration root the build counts as a release build.
bool isDebugBuild(Context& context) {
    auto* root = context.find<VLConfigRoot>();
    return root != nullptr && root->configVL.debug;
}

void logAdsEvent(Context& context, const std::string& eventName, const nlohmann::json& parameters) {
    context.get<VLAnalytics>().logEvent(eventName, parameters);
}

void postNotification(Context& context, std::string_view name) {
    context.get<VLNotification>().notify(SignalRef(name));
}

TimerHandle afterMs(Context& context, double delayMs, std::function<void()> action) {
    return context.get<VLTimer>().performWithDelay(
        delayMs, [action = std::move(action)](const TimerFiring&) { action(); }, false);
}

void cancelTimer(TimerHandle& timer) {
    if (timer) timer->cancel();  // ads timers are untracked: nothing else to drop
    // Leaves the handle null, so cancelling it a second time does nothing.
    timer.reset();
}

// Milliseconds of the runtime's clock as seconds: 2500 gives 2.5. The loader subtracts two
// readings to get a load time.
double runClockSeconds(Context& context) { return context.runtime().nowMs() / 1000.0; }
double wallClockSeconds(Context& context) { return context.runtime().wallSeconds(); }

std::uint64_t listenToSuspendResume(Context& context, std::function<void()> onSuspend,
                                    std::function<void()> onResume) {
    return context.runtime().events().addListener(
        "system", [onSuspend = std::move(onSuspend), onResume = std::move(onResume)](const platform::Event& event) {
            // Events without an object as data are ignored, and either callback may be empty.
            if (!event.data.is_object()) return;
            const std::string type = event.data.value("type", "");
            if (type == platform::system_event::kSuspend && onSuspend) onSuspend();
            if (type == platform::system_event::kResume && onResume) onResume();
        });
}

void stopListening(Context& context, std::uint64_t listenerId) {
    // Zero stands for no listener, so an owner that never listened can call this too.
    if (listenerId != 0) context.runtime().events().removeListener(listenerId);
}

// A location that cannot be parsed is refused. Plain http passes only for the listed loopback
// hosts, compared whole: a longer name that merely begins with localhost is refused.
bool isTrustedLocation(const std::string& location) {
    auto url = platform::parseUrl(location);
    if (!url) return false;
    if (url->scheme == "https") return true;
    return url->scheme == "http" && (url->host == "127.0.0.1" || url->host == "localhost" || url->host == "::1");
}

}  // namespace vl::ads
