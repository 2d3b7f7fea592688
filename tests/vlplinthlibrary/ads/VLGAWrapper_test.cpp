// Tests of the second platform's hit tracker: set-up, per-device sampling
// kept across runs, error hits that ignore the sampling.
#include "vlplinthlibrary/ads/VLGAWrapper.h"

#include "BridgeFixture.h"
#include "platform/Json.h"
#include "platform/vendors/MeasurementClient.h"
#include "vlplinthlibrary/analytics/VLGoogleAnalytics.h"

namespace {

using nlohmann::json;

// Checks how the hit tracker is set up, how it decides whether this device takes part in sampling,
// and which hits it then records. The decision is stored in a file together with its rate, so the
// tests write or read that file to follow it from one run to the next. Recorded hits are read from
// the tracker's measurement client, and the last test reaches the tracker through the analytics
// front instead of directly.
class VLGAWrapper : public bridgetest::BridgeFixture {
protected:
    // Gives a null value when the file cannot be read, so a comparison with an expected record
    // fails instead of the helper.
    json storedSampling() {
        const auto read = run->files.read(vl::VLGAWrapper::kSamplingFile);
        return read.ok() ? platform::decodeJsonOrDiscarded(read.contents) : json();
    }
};

TEST_F(VLGAWrapper, NewTrackerSetsTheClientUpFromTheBuildSettingsAndTheAnonymousId) {
    nativeSide("anon-1");
    vl::VLGAWrapper tracker(context());
    tracker.newTracker("UA-42");
    const auto& setup = tracker.client().setup();
    ASSERT_TRUE(setup.has_value());
    EXPECT_TRUE(setup->liveMode);
    EXPECT_FALSE(setup->debug);
    // The one id passed in serves as both the test and the production id.
    EXPECT_EQ(setup->testTrackingId, "UA-42");
    EXPECT_EQ(setup->productionTrackingId, "UA-42");
    EXPECT_EQ(setup->appName, "Pond Vault");
    EXPECT_EQ(setup->appVersion, "1.4");
    EXPECT_EQ(setup->clientId, "anon-1");
}

TEST_F(VLGAWrapper, ADeviceKeepsItsSamplingDecisionWhileTheRateStaysTheSame) {
    {
        vl::VLGAWrapper tracker(context());
        // A rate of 100 leaves nothing to chance, so the outcome can be checked exactly; the rate
        // of 0 further down does the same for the opposite decision.
        tracker.setSampleRate(100);
        EXPECT_TRUE(tracker.collecting());
        EXPECT_EQ(storedSampling(), json({{"rate", 100.0}, {"collecting", true}}));
    }
    // A stored "not collecting" decision at the same rate is kept, in a later run too.
    ASSERT_TRUE(run->files.write(vl::VLGAWrapper::kSamplingFile, R"({"rate": 100, "collecting": false})"));
    start();
    vl::VLGAWrapper later(context());
    // A fresh draw at 100 would collect, so a false result here can come only from the stored
    // record.
    later.setSampleRate(100);
    EXPECT_FALSE(later.collecting());
    // This event is dropped because the device does not collect, which leaves the error as the
    // single hit counted below.
    later.sendEventHit(std::string("c"), std::string("a"), std::nullopt, std::nullopt);
    later.sendErrorHit("boom");
    ASSERT_EQ(later.client().hits().size(), 1u) << "error hits ignore the sampling";
    EXPECT_EQ(later.client().hits()[0], json({{"kind", "exception"}, {"description", "boom"}, {"fatal", true}}));
    // A new rate draws again and replaces the whole record.
    later.setSampleRate(0);
    EXPECT_FALSE(later.collecting());
    EXPECT_EQ(storedSampling(), json({{"rate", 0.0}, {"collecting", false}}));
}

TEST_F(VLGAWrapper, AnUnreadableSamplingFileCountsAsNoRecord) {
    ASSERT_TRUE(run->files.write(vl::VLGAWrapper::kSamplingFile, "{not json"));
    vl::VLGAWrapper tracker(context());
    tracker.setSampleRate(100);
    EXPECT_TRUE(tracker.collecting());
    EXPECT_EQ(storedSampling(), json({{"rate", 100.0}, {"collecting", true}}));
}

TEST_F(VLGAWrapper, AMicrosoftBuildsAnalyticsTrackerReachesTheBridge) {
    // The store flag is set before the analytics front is created and used.
    run->context.find<vl::VLConfigRoot>()->store = vl::VLStoreFlags{{{"microsoft", true}}};
    vl::VLGoogleAnalytics front(context());
    front.sendEventHit(std::string("VL-General"), std::string("Opened"), std::nullopt, 3.0);
    front.setSessionTimeout(30);
    auto tracker = bridge<vl::VLGAWrapper>("VLGAWrapper");
    ASSERT_NE(tracker, nullptr);
    ASSERT_EQ(tracker->client().hits().size(), 1u);
    // The session timeout adds no hit of its own, and the absent label is recorded as null instead
    // of being left out.
    EXPECT_EQ(tracker->client().hits()[0],
              json({{"kind", "event"}, {"category", "VL-General"}, {"action", "Opened"}, {"label", nullptr}, {"value", 3.0}}));
}

}  // namespace
