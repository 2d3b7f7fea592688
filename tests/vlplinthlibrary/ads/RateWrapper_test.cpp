// Tests of the small service bridges: rating page, anonymous id, share sheet.
#include "vlplinthlibrary/ads/RateWrapper.h"

#include "BridgeFixture.h"
#include "platform/Device.h"
#include "vlplinthlibrary/ads/SystemInfoWrapper.h"
#include "vlplinthlibrary/ads/WPShareWrapper.h"
#include "vlplinthlibrary/contents/VLRate.h"

namespace {

using nlohmann::json;

class RateWrapper : public bridgetest::BridgeFixture {};

TEST_F(RateWrapper, TheRateServiceOpensTheRatingPageThroughTheNativeSide) {
    auto device = std::make_shared<platform::DeviceInfo>();
    // This platform record is separate from the VLDevices object that the fixture fills in, so the
    // test sets it as well.
    device->isWinPhone = true;
    context().set(device);
    context().find<vl::VLConfigRoot>()->configVL.debug = true;  // rating needs no pop-up in debug builds
    EXPECT_FALSE(get<vl::VLRate>().rate()) << "nothing answers without the native side";
    auto& side = nativeSide();
    // The same request failed a moment ago and must work now, so the missing native side may not
    // be remembered. The count of 1 shows that just this second request arrived.
    EXPECT_TRUE(get<vl::VLRate>().rate());
    EXPECT_EQ(side.callCount("WP8-rateApp"), 1u);
}

TEST_F(RateWrapper, TheAnonymousIdIsTheNativeAnswerOrNothing) {
    auto info = bridge<vl::SystemInfoWrapper>("SystemInfoWrapper");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getAnonId(), std::nullopt);
    nativeSide("anon-7f3a");
    // The bridge object was created before the native side existed and must ask anew on each call,
    // not keep its first empty answer.
    EXPECT_EQ(info->getAnonId(), "anon-7f3a");
}

TEST_F(RateWrapper, SharingSendsTheMessageUrlAndImageFileName) {
    auto& side = nativeSide();
    auto share = bridge<vl::WPShareWrapper>("WPShareWrapper");
    share->share("WinPhone", {{"message", "I scored 300"}, {"url", "https://example.com"}});
    share->share("WinPhone", {{"message", "m"}, {"image", {{"filename", "shot.png"}, {"baseDir", "documents"}}}});
    ASSERT_EQ(side.callCount("WP8-VLShare"), 2u);
    // The whole message is compared, so an extra field would fail as well. Without an image the
    // file name is sent as an empty string, not left out.
    EXPECT_EQ(side.calls()[0].data,
              json({{"name", "WP8-VLShare"}, {"message", "I scored 300"}, {"url", "https://example.com"}, {"filename", ""}}));
    EXPECT_EQ(side.calls()[1].data["filename"], "shot.png");
}

}  // namespace
