// WPAdBridges: the second platform's ad bridges. They offer the surface of
// the maker's ad plug-ins ("init", "showBanner", "register...Callback", ...)
// to the InMobi, Vmax and AdX adapters when that plug-in is absent, and carry
// every call as a runtime event named "<prefix>-<suffix>" ("WP8Vmax-callInit").
// InMobi and Vmax are one bridge each; AdX is a factory whose every new()
// makes an instance with its own prefix ("WPAdx-1", "WPAdx-2", ...),
// registered as a module under that name for the adapter to load.
#pragma once

#include <memory>
#include <string>

#include "platform/Plugins.h"
#include "vlplinthlibrary/ads/VLWPWrappers.h"
#include "vlplinthlibrary/analytics/VLNativeCalls.h"

namespace vl {

class WPAdBridge : public platform::Plugin, public VLNativeCalls {
public:
    // `closedEvent`: the suffix of the interstitial-closed event;
    // `sendsAppId`: init sends `appId` (InMobi) rather than the two ids.
    WPAdBridge(Context& context, std::string prefix, std::string closedEvent, bool sendsAppId);
    std::string name() const override { return prefix_; }

    nlohmann::json call(std::string_view function, nlohmann::json args) override;
    // The loaded callbacks receive [success]; every other callback [event].
    void setCallback(std::string registration, Callback callback) override;

private:
    nlohmann::json send(std::string_view suffix, const nlohmann::json& fields = nlohmann::json::object()) const;
    std::string eventName(std::string_view suffix) const { return prefix_ + "-" + std::string(suffix); }

    VLWPWrappers bridge_;
    std::string prefix_;
    std::string closedEvent_;
    bool sendsAppId_;
};

class InMobiWrapper : public WPAdBridge {
public:
    explicit InMobiWrapper(Context& context) : WPAdBridge(context, "WP8InMobi", "didCloseEvent", true) {}
};

class VmaxWrapper : public WPAdBridge {
public:
    explicit VmaxWrapper(Context& context) : WPAdBridge(context, "WP8Vmax", "didCloseEvent", false) {}
};

class AdxFactoryWrapper : public platform::Plugin {
public:
    explicit AdxFactoryWrapper(Context& context) : context_(context), bridge_(context) {}
    std::string name() const override { return "AdxFactoryWrapper"; }

    // Makes the next instance, registers it as a module under its name and
    // answers the name ("WPAdx-<n>", n from 1, never reused in a run).
    std::string newInstance();
    int instancesMade() const { return made_; }

private:
    Context& context_;
    VLWPWrappers bridge_;
    int made_ = 0;
};

}  // namespace vl
