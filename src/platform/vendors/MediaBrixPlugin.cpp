// MediaBrixPlugin: the MediaBrix SDK's stand-in (see the header).
#include "platform/vendors/MediaBrixPlugin.h"

#include "platform/Runtime.h"
#include "platform/vendors/AdNetworks.h"

namespace platform::vendors {

// Turns calls about placements into loads and panels on AdNetworks, and their outcomes into
// listener events. A filled load puts the placement in loaded_ and show takes it out; both report
// through emit, which posts to the runtime. The callbacks hold a weak pointer to alive_, which
// expires with the plug-in, so a late outcome is dropped before it touches a member.
MediaBrixPlugin::MediaBrixPlugin(Runtime& runtime, AdNetworks& ads) : runtime_(runtime), ads_(ads) {}

MediaBrixPlugin::~MediaBrixPlugin() { *alive_ = false; }

void MediaBrixPlugin::init(Listener listener, const std::string&) {
    listener_ = std::move(listener);
    emit("init", "");
}

void MediaBrixPlugin::load(const std::string& placement) {
    std::weak_ptr<bool> alive = alive_;
    ads_.load([this, alive, placement](bool filled) {
        if (alive.expired()) return;
        if (filled) loaded_.insert(placement);
        emit(filled ? "loaded" : "failed", placement);
    });
}

void MediaBrixPlugin::show(const std::string& placement) {
    // Erasing spends the load: each show needs a filled load since the last one.
    if (loaded_.erase(placement) == 0) return;
    const bool rescue = placement.find("Rescue") != std::string::npos;
    std::weak_ptr<bool> alive = alive_;
    ads_.showPanel(rescue ? AdPanelKind::Video : AdPanelKind::Interstitial, "MediaBrix", placement,
                   [this, alive, placement, rescue](bool watched) {
                       if (alive.expired()) return;
                       // Posted ahead of "closed", and only for a rescue placement watched
                       // through.
                       if (rescue && watched) emit("reward", placement);
                       emit("closed", placement);
                   });
    emit("displayed", placement);
}

void MediaBrixPlugin::emit(const std::string& phase, const std::string& placement) {
    std::weak_ptr<bool> alive = alive_;
    runtime_.post([this, alive, event = MediaBrixEvent{phase, placement}] {
        if (!alive.expired() && listener_) listener_(event);
    });
}

}  // namespace platform::vendors
