// DummyAdViews: what the test networks draw. The banner is a grey 320 by 50
// strip "Dummy Banner Ad"; a touch that ends on it opens the maker's web site.
// The interstitial and the video are full-screen groups, hidden until
// started, with a grey background and a 44 by 44 close button (ButtonOld,
// "VLClose_button.png") in the top-right corner; a started view is on the
// back-key chain, so the back key closes it. The interstitial's text (size
// 40, the screen tag on its second line) runs from the lower left to the
// upper right; a touch that ends on its background opens the maker's site
// and closes it, except on the simulator. The video swallows every touch,
// slides in from the right and counts five seconds down.
// Without a display the views draw nothing, but start, count and close the
// same way.
// Depends on: controls (ButtonOld), objects (back-key chain, touch locker,
// tweens), the platform's display and native UI.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "vlplinthlibrary/core/VLPausableTimer.h"

namespace platform {
class DisplayObject;
class Group;
}  // namespace platform

namespace vl {
class Context;
}

namespace vl::ads {

// The address a touched test banner or interstitial opens.
inline constexpr const char* kMakersSite = "https://www.velmogames.com.br/";

inline constexpr double kDummyBannerWidth = 320;
inline constexpr double kDummyBannerHeight = 50;

// The banner with its top-left corner at (left, top), on the top layer; null
// without a display.
std::shared_ptr<platform::Group> newDummyBanner(Context& context, double left, double top);

class DummyAdView : public std::enable_shared_from_this<DummyAdView> {
public:
    virtual ~DummyAdView();
    DummyAdView(const DummyAdView&) = delete;
    DummyAdView& operator=(const DummyAdView&) = delete;

    // Shows the view in front of everything and puts its close on the back-key chain.
    void start();
    // Removes the view and its close from the chain, then tells its owner (once).
    void close();
    bool isShowing() const { return showing_; }
    // Removes the view's display objects without telling anyone.
    void discard();

    platform::Group* group() const { return group_.get(); }
    platform::Group* closeButton() const { return closeButton_.get(); }

protected:
    explicit DummyAdView(Context& context) : context_(context) {}
    // The hidden full-screen group, its grey background and the close button;
    // the background's touch listener is `onBackgroundTouchEnded`.
    void build();
    virtual void onBackgroundTouchEnded() {}
    virtual void onStarted() {}
    virtual void onClosed() = 0;

    Context& context_;
    std::shared_ptr<platform::Group> group_;

private:
    void addCloseButton();

    std::shared_ptr<platform::Group> closeButton_;
    std::shared_ptr<const std::function<void()>> backKey_;
    bool showing_ = false;
    bool closed_ = false;
};

class DummyInterstitialView : public DummyAdView {
public:
    static std::shared_ptr<DummyInterstitialView> create(Context& context, const std::string& screenTag,
                                                         std::function<void()> closed);
    // The turned, wrapped text (null without a display).
    platform::DisplayObject* text() const { return text_.get(); }

private:
    DummyInterstitialView(Context& context, std::function<void()> closed)
        : DummyAdView(context), onClose_(std::move(closed)) {}
    void addText(const std::string& screenTag);
    void onBackgroundTouchEnded() override;
    void onClosed() override;

    std::function<void()> onClose_;
    std::shared_ptr<platform::DisplayObject> text_;
};

class DummyVideoView : public DummyAdView {
public:
    static constexpr int kSeconds = 5;
    static constexpr double kSlideMs = 250;

    // `ended` (watched) comes 0 ms after the view has gone.
    static std::shared_ptr<DummyVideoView> create(Context& context, std::function<void(bool watched)> ended);
    ~DummyVideoView() override;

    bool watched() const { return secondsLeft_ <= 0; }
    int secondsLeft() const { return secondsLeft_; }
    std::string statusText() const;
    platform::DisplayObject* title() const { return title_.get(); }

private:
    DummyVideoView(Context& context, std::function<void(bool)> ended)
        : DummyAdView(context), ended_(std::move(ended)) {}
    void addTexts();
    void onStarted() override;
    void onClosed() override;
    void tick();

    std::function<void(bool)> ended_;
    std::shared_ptr<platform::DisplayObject> title_, status_;
    int secondsLeft_ = kSeconds;
    TimerHandle countdown_;
};

}  // namespace vl::ads
