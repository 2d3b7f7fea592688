// AdNetworks: the desktop's stand-in for the ad networks' SDKs. A load
// answers after a delay, filled with a configurable fill rate, or fails, or
// never answers (a time-out for the caller). A shown interstitial or video is
// a full-screen panel in the window with a close button; a video counts its
// seconds down and reports whether it was watched to the end. A banner is a
// strip at the asked place. Without a display (tests) the same states run
// without drawing, and tests close panels by hand.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Timers.h"

namespace platform {
class Display;
class Group;
class Text;
}  // namespace platform

namespace platform::vendors {

struct AdNetworksParams {
    double fillRate = 1;          // share of loads that get an ad
    double loadDelayMs = 2000;    // until a load answers
    bool answerLoads = true;      // false: loads never answer
    double videoSeconds = 5;      // countdown of a rewarded video
    std::uint64_t seed = 1;
};

enum class AdPanelKind { Interstitial, Video };

class AdNetworks {
public:
    static constexpr double kBannerWidth = 320;
    static constexpr double kBannerHeight = 50;

    AdNetworks(Runtime& runtime, Display* display, AdNetworksParams params = {});
    ~AdNetworks();
    AdNetworks(const AdNetworks&) = delete;
    AdNetworks& operator=(const AdNetworks&) = delete;

    void setParams(const AdNetworksParams& params) { params_ = params; }
    const AdNetworksParams& params() const { return params_; }

    // `answer(filled)` on a later frame (never when loads do not answer).
    void load(std::function<void(bool filled)> answer);

    // Shows a full-screen panel titled `title` with `subtitle` under it;
    // `onClosed(watched)` when it closes (watched: a video's countdown ended).
    void showPanel(AdPanelKind kind, const std::string& title, const std::string& subtitle,
                   std::function<void(bool watched)> onClosed);
    bool isPanelShowing() const { return panel_.has_value(); }
    // The close button, or the back key: while a panel shows, the back key is
    // the ad's alone (no game listener sees it), as on a phone, where the ad
    // has the focus.
    void closePanel();
    std::optional<double> secondsLeft() const;

    // A banner with its top-left corner at (x, y), in content units.
    void showBanner(double x, double y, const std::string& label);
    void hideBanner();
    bool isBannerShowing() const { return bannerShowing_; }

private:
    struct Panel {
        AdPanelKind kind;
        std::function<void(bool)> onClosed;
        double secondsLeft = 0;
        TimerId countdown = 0;
        std::shared_ptr<Group> group;
        std::shared_ptr<Text> status;
    };
    void drawPanel(const std::string& title, const std::string& subtitle);
    void tick();
    std::string statusText() const;

    Runtime& runtime_;
    Display* display_;
    AdNetworksParams params_;
    Random random_;
    std::optional<Panel> panel_;
    std::shared_ptr<Group> banner_;
    bool bannerShowing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    ModalKeyGrab keys_;
};

}  // namespace platform::vendors
