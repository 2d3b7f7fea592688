// Tests of the test video: its slide, countdown and verdict.
#include "vlplinthlibrary/ads/VLDummyIncentivizedInterstitial.h"

#include <cmath>
#include <numbers>

#include "TestNetworks.h"
#include "vlplinthlibrary/ads/DummyAdViews.h"
#include "platform/display/Group.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"

namespace {

using nlohmann::json;

// Uses the 480 by 320 screen of the shared set-up, from which the positions below are worked out.
class VLDummyIncentivizedInterstitial : public dummyadstest::TestNetworks {};


TEST_F(VLDummyIncentivizedInterstitial, OneDownloadAnswersEveryWaitingRequestAndTheCountdownDecides) {
    // Each name gets an instance of its own, so two test videos can be configured side by side.
    EXPECT_NE(loader().getInstance("dummyIncentivizedInterstitial"), loader().getInstance("dummyIncentivizedInterstitial-2"));
    auto network = std::dynamic_pointer_cast<vl::ads::VLDummyIncentivizedInterstitial>(
        loader().getInstance("dummyIncentivizedInterstitial"));
    int available = 0;
    vl::ads::AdCallbacks callbacks;
    callbacks.incentivizedInterstitial.available = [&](const vl::ads::AdObjectPtr&) { ++available; };
    // The download takes 500 ms, and the later steps of 600 ms are chosen to go just past it.
    network->init(json{{"downloadDelay", 500}}, "incentivizedInterstitial", callbacks);
    std::vector<vl::ads::AdObjectPtr> answers;
    // All three requests are made while the first download is open. They share it: three answers,
    // one announcement and the same object for each.
    for (int i = 0; i < 3; ++i)
        network->prepareIncentivizedInterstitial([&](bool, const vl::ads::AdObjectPtr& object) { answers.push_back(object); });
    runtime->advance(600);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(available, 1);
    EXPECT_EQ(answers[0], answers[2]);
    std::vector<std::string> posted;
    for (const char* name : {"kVLWillBlockUI", "kVLAdsWillStartVideo", "kVLAdsDidStopVideo"}) {
        // `name` is captured by value because it changes with each round of the loop, while
        // `posted` is shared by all three listeners.
        context->get<vl::VLNotification>().registerListener(
            name, [&posted, name](vl::VLNotification&, const json&) { posted.push_back(name); });
    }
    // One viewing ends before the five-second countdown and one just after it. At 2000 ms the text
    // says 5 - 2 = 3 seconds left and closing answers false; at 5100 ms the reward is earned.
    for (double watchMs : {2000.0, 5100.0}) {
        vl::ads::AdObjectPtr video;
        network->prepareIncentivizedInterstitial([&](bool, const vl::ads::AdObjectPtr& object) { video = object; });
        runtime->advance(600);
        std::optional<bool> watched;
        network->showIncentivizedInterstitial(video, [&](bool completed) { watched = completed; });
        // The network owns this view. It is of no use after the close button is tapped, when
        // videoOnScreen() turns null.
        auto* view = network->videoOnScreen();
        ASSERT_NE(view, nullptr);
        EXPECT_NEAR(view->group()->x(), 480, 0.01) << "it comes in from the right";
        runtime->advance(300);
        EXPECT_NEAR(view->group()->x(), 0, 0.01);
        const platform::Bounds title = view->title()->contentBounds();
        // The screen is 320 high, so its centre is at 160 and the title belongs at 140.
        EXPECT_NEAR((title.yMin + title.yMax) / 2, 140, 0.5) << "20 above the centre";
        // The 300 ms of the slide count as watched time, so they are taken off here to make the
        // total exactly watchMs.
        runtime->advance(watchMs - 300);
        EXPECT_EQ(view->statusText(), watchMs > 5000 ? "Thanks for \"watching\"." : "3 seconds left for reward");
        tap(*view->closeButton());
        EXPECT_EQ(watched, watchMs > 5000) << watchMs;
        EXPECT_EQ(network->videoOnScreen(), nullptr);
    }
    // Both viewings post the same three names in the same order, so the stop is announced even
    // when the video is closed early.
    EXPECT_EQ(posted, (std::vector<std::string>{"kVLAdsWillStartVideo", "kVLWillBlockUI", "kVLAdsDidStopVideo",
                                                 "kVLAdsWillStartVideo", "kVLWillBlockUI", "kVLAdsDidStopVideo"}));
}
}  // namespace
