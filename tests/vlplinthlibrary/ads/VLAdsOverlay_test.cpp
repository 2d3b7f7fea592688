// Tests of the ads overlay scene: its buttons by what the player owns, the
// advertisement asked for on entry and removed on close, and a remove-ads
// purchase that closes the overlay on its first outcome only.
#include "vlplinthlibrary/ads/VLAdsOverlay.h"

#include "BridgeFixture.h"
#include "PvBuildPaths.h"
#include "platform/display/Display.h"
#include "platform/display/SdlRenderer.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/controls/WidgetButton.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLShop.h"

namespace {

using nlohmann::json;

// Replaces the real ad page with a notebook: each show call is kept as its rectangle of four
// numbers and each hide is counted, so a test can tell one request from two.
struct RecordingAds : vl::contract::FullScreenWebAd {
    void showFullScreenWebAd(double x, double y, double width, double height) override {
        shown.push_back({x, y, width, height});
    }
    void hideFullScreenWebAd() override { ++hidden; }
    std::vector<std::vector<double>> shown;
    int hidden = 0;
};

// Gives the overlay a running scene manager and a recording ad module. Tests write
// VLConfig/VLAdsConfig.json first and call show() afterwards, because the overlay picks its
// buttons from what is configured and owned by then.
class VLAdsOverlay : public bridgetest::BridgeFixture {
protected:
    static constexpr const char* kPath = "vlplinthlibrary.VLAdsOverlay";

    VLAdsOverlay() {
        // Tweens and display come before the scene manager, which is built on references to both.
        tweens = &context().set(std::make_shared<platform::Tweens>(runtime()));
        display = &context().set(std::make_shared<platform::Display>(runtime(), PV_GENERATED_ASSETS_DIR));
        scenes = &context().set(std::make_shared<platform::SceneManager>(*display, *tweens));
        // The overlay reaches its advertisement through the module registry, so a loader
        // registered under this name makes its calls land in `ads`. The same recorder serves every
        // overlay a test shows.
        get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLAds", [this](vl::ModuleLoad&) {
            return vl::Module::of(ads).with<vl::contract::FullScreenWebAd>(ads);
        });
    }
    // Loads the module, shows it as a modal scene and lets a second pass so that entry is over.
    // The result is null when the scene under kPath is missing or of another type, hence the
    // ASSERT_NE checks in the tests.
    std::shared_ptr<vl::VLAdsOverlay> show() {
        get<vl::VLRequire>().require(kPath);
        platform::OverlayOptions options;
        options.isModal = true;
        scenes->showOverlay(kPath, options);
        runtime().advance(1000);
        return std::dynamic_pointer_cast<vl::VLAdsOverlay>(scenes->scene(kPath));
    }
    void sellRemoveAds() { writeResource("VLConfig/VLAdsConfig.json", R"({"removeAdsProductName": "kProductRemoveAds"})"); }

    platform::Tweens* tweens = nullptr;
    platform::Display* display = nullptr;
    platform::SceneManager* scenes = nullptr;
    std::shared_ptr<RecordingAds> ads = std::make_shared<RecordingAds>();
};

TEST_F(VLAdsOverlay, EnteringAsksForTheAdvertisementAndClosingRemovesItThenTheOverlay) {
    sellRemoveAds();
    auto overlay = show();
    ASSERT_NE(overlay, nullptr);
    // Comparing the whole list also proves that entering asked only once.
    EXPECT_EQ(ads->shown, (std::vector<std::vector<double>>{{0, 0, 320, 320}}));
    ASSERT_NE(overlay->closeButton(), nullptr);
    EXPECT_EQ(overlay->closeButton()->name, "adsOverlayCloseBtn");
    ASSERT_NE(overlay->removeAdsButton(), nullptr);
    EXPECT_EQ(overlay->removeAdsButton()->getLabel(), "Remove Ads");
    // A look at the overlay for reviewers, beside the built assets.
    auto renderer = platform::SdlRenderer::offscreen(960, 640);
    ASSERT_NE(renderer, nullptr);
    display->render(*renderer);
    EXPECT_TRUE(renderer->savePng(std::filesystem::path(PV_GENERATED_ASSETS_DIR).parent_path() / "ads-overlay.png"));
    overlay->close();
    runtime().advance(1000);
    EXPECT_EQ(ads->hidden, 1);
    EXPECT_EQ(scenes->overlayName(), "");
}

TEST_F(VLAdsOverlay, OnlyTheCloseButtonWithoutAProductToSellOrOnceItIsBought) {
    writeResource("VLConfig/VLAdsConfig.json", "{}");
    auto unsold = show();
    ASSERT_NE(unsold, nullptr);
    // This overlay must be closed and given its second before the next show(), so that the buttons
    // checked further down belong to a fresh scene.
    EXPECT_EQ(unsold->removeAdsButton(), nullptr) << "no remove-ads product configured";
    unsold->close();
    runtime().advance(1000);
    sellRemoveAds();
    get<vl::VLCredits>().addCredits("kCreditNoAds", 100);
    auto bought = show();
    ASSERT_NE(bought, nullptr);
    EXPECT_NE(bought->closeButton(), nullptr);
    EXPECT_EQ(bought->removeAdsButton(), nullptr) << "the player owns the removal";
}

TEST_F(VLAdsOverlay, ARefusedPurchaseClosesTheOverlayAndLaterOutcomesNoLongerReachIt) {
    sellRemoveAds();
    auto overlay = show();
    ASSERT_NE(overlay->removeAdsButton(), nullptr);
    EXPECT_EQ(overlay->removeAdsButton()->name, "adsOverlayRemoveAdsBtn");
    overlay->buyRemoveAds();
    // The outcome is posted by hand in place of a shop's answer, which fixes both which outcome
    // comes and when.
    get<vl::VLNotification>().notify(vl::kNotificationDidNotBuy);
    runtime().advance(1000);
    EXPECT_EQ(ads->hidden, 1);
    EXPECT_EQ(scenes->overlayName(), "");
    // `overlay` still owns the scene object here, so a listener left registered would have a live
    // target. The hide count staying at 1 shows that neither later outcome closes it again.
    get<vl::VLNotification>().notify(vl::kNotificationDidBuy);
    get<vl::VLNotification>().notify(vl::kNotificationProductNotAvailable);
    runtime().advance(1000);
    EXPECT_EQ(ads->hidden, 1) << "the first outcome removed every listener";
}

}  // namespace
