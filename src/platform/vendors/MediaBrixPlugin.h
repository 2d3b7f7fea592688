// MediaBrixPlugin: the desktop's stand-in for the MediaBrix SDK's plug-in
// ("plugin.mediabrix"). It loads and shows ads by placement on the ad
// networks' stand-in (AdNetworks): a load answers "loaded" or "failed" after
// the stand-in's delay and fill rate; a shown placement is a full-screen
// panel ("Rescue" placements a video with a countdown) that sends
// "displayed", then "reward" when a video was watched to its end, then
// "closed". Every event reaches the listener on a later frame, never inside
// the call that caused it.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/Plugins.h"

namespace platform {
class Runtime;
}  // namespace platform

namespace platform::vendors {

class AdNetworks;

struct MediaBrixEvent {
    std::string phase;        // "init", "loaded", "failed", "displayed", "reward", "closed"
    std::string placementId;  // empty for "init"
};

class MediaBrixPlugin : public Plugin {
public:
    static constexpr const char* kName = "plugin.mediabrix";
    using Listener = std::function<void(const MediaBrixEvent&)>;

    // `ads` must outlive every call; the plug-in touches it only inside calls.
    MediaBrixPlugin(Runtime& runtime, AdNetworks& ads);
    ~MediaBrixPlugin() override;
    std::string name() const override { return kName; }

    // Keeps the listener (replacing an earlier one) and answers "init".
    void init(Listener listener, const std::string& appId);
    void load(const std::string& placement);
    bool isLoaded(const std::string& placement) const { return loaded_.count(placement) > 0; }
    // Shows a loaded placement; one that is not loaded shows nothing.
    void show(const std::string& placement);

private:
    void emit(const std::string& phase, const std::string& placement);

    Runtime& runtime_;
    AdNetworks& ads_;
    Listener listener_;
    std::set<std::string> loaded_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::vendors
