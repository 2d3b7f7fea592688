// Tests of the ads facade: the remote ads document from a loopback server,
// its checks, the no-ads credit and the rewarded offer's analytics.
#include "vlplinthlibrary/ads/VLAds.h"

#include "platform/native/NativeUi.h"
#include "platform/vendors/AdServer.h"
#include "vlplinthlibrary/ads/VLAdsOverlay.h"

#include "AdsFixture.h"
#include "vlplinthlibrary/persistence/LoopbackServer.h"
#include "vlplinthlibrary/ads/VLBanner.h"
#include "vlplinthlibrary/ads/VLIncentivizedInterstitial.h"
#include "vlplinthlibrary/ads/VLInterstitial.h"
#include "vlplinthlibrary/core/VLBannerContract.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenContracts.h"
#include "vlplinthlibrary/economy/VLCredits.h"

namespace {

using adstest::AdsFixture;
using nlohmann::json;

// Runs the facade against two scripted networks, mopub and vungle, with its document coming from a
// loopback server. A test either goes through init() and the download with initWith(), or hands a
// document straight to applyDocument().
class VLAds : public AdsFixture {
protected:
    VLAds() {
        mopub = fake("mopub", "vlplinthlibrary.VLNatives.VLMoPub");
        vungle = fake("vungle", "vlplinthlibrary.VLNatives.VLVungle");
        // The configuration is written ahead of restart(), and the tests that change it keep that
        // order, so that the new facade starts with it.
        writeConfig("VLAdsConfig", json{{"urlAndroid", server.url("/ads/pondvault-ads-and.json")},
                                        {"noAdsCredit", "kCreditNoAds"}});
        restart();
    }
    void restart() {
        start();
        bindRuntime();
    }
    // Looked up on each call and not stored, so that it follows the context through a restart().
    vl::ads::VLAds& ads() { return context->get<vl::ads::VLAds>(); }
    // init() with the server answering `body`; waits for the answer.
    void initWith(const std::string& body) {
        // The body is set before init() sends the request, otherwise the server could answer with
        // an earlier one.
        server.setBody(body);
        ads().init();
        runUntil([&] { return ads().documentAnswered(); });
        // A failed ASSERT leaves only this helper, not the calling test, which then runs on
        // without a document.
        ASSERT_TRUE(ads().documentAnswered());
    }
    testsupport::LoopbackServer server;
    std::shared_ptr<adstest::ScriptedNetwork> mopub, vungle;
};

// Follows one session: the document initializes the networks, a banner shows, an interstitial
// replaces it, and a suspend takes the next banner down.
TEST_F(VLAds, RemoteDocumentConfiguresEveryKind) {
    initWith(sample("ads-weighted.json"));
    EXPECT_TRUE(loader().isInitializedForType("vungle", "interstitial"));
    EXPECT_TRUE(loader().isInitializedForType("vungle", "incentivizedInterstitial"));
    ads().showBannerIfNoCredits();
    ads().showBanner();
    EXPECT_TRUE(ads().showingBanner());
    // Two show calls in a row gave one request, so a second call while the banner is up does not
    // ask the network again.
    EXPECT_EQ(mopub->bannerRequests.size(), 1u);
    runtime->advance(1000);  // the start-up loads
    EXPECT_TRUE(ads().hasInterstitialReadyForScreen("GameOverScreen"));
    EXPECT_TRUE(ads().showInterstitialIfNoCredits("GameOverScreen"));
    EXPECT_FALSE(ads().showingBanner());
    // The networks are drawn by weight and either may win, so the two counts are added: exactly
    // one interstitial was displayed.
    EXPECT_EQ(mopub->displayed.size() + vungle->displayed.size(), 1u);
    // Suspending hides the banner.
    ads().showBanner();
    runtime->events().dispatch("system", json{{"type", "applicationSuspend"}});
    EXPECT_FALSE(ads().showingBanner());
}

TEST_F(VLAds, BoughtAwayAdsKeepOnlyRewardedAndMoreGames) {
    context->get<vl::VLModuleRegistry>().load("vlplinthlibrary.VLCredits");
    // The credit is set before the document arrives, because the networks are registered by what
    // the player owns at that time: mopub gets its rewarded type but not its interstitials.
    context->get<vl::VLCredits>().setCredits("kCreditNoAds", 100);
    EXPECT_TRUE(ads().hasNoAdsCredits());
    initWith(sample("ads-weighted.json"));
    EXPECT_FALSE(loader().isInitializedForType("mopub", "interstitial"));
    EXPECT_TRUE(loader().isInitializedForType("mopub", "incentivizedInterstitial"));
    ads().showBannerIfNoCredits();
    EXPECT_FALSE(ads().showingBanner());
    ads().banner().showBanner();  // no banner network was registered
    EXPECT_TRUE(mopub->bannerRequests.empty());
    EXPECT_FALSE(ads().showInterstitialIfNoCredits("GameOverScreen"));
    // Fires the network's own callback to announce a video. The facade then lists the rewarded
    // offer although the player owns the no-ads credit.
    vungle->callbacks.incentivizedInterstitial.available(std::make_shared<vl::ads::AdObject>());
    EXPECT_TRUE(ads().hasIncentivizedOfferAvailable());
    EXPECT_EQ(ads().getIncentivizedOfferTypesAvaible(),
              std::vector<std::string>{"kVLAdsIncentivizedInterstitialType"});
}

// Each case pairs a document holding one or more bad fields with a warning it must print, and
// every document also carries a good mopub entry. That entry being initialized proves that the bad
// field did not take the rest down with it.
TEST_F(VLAds, AWrongFieldIsIgnoredAndTheRestOfTheDocumentApplies) {
    struct Case {
        const char* document;  // holds "@" where the mopub interstitial entry goes
        const char* ignored;
    };
    // Hides the fixture's `mopub` network inside this test; here the name means the JSON text of
    // the good entry.
    const std::string mopub = R"({"name": "mopub", "enabled": true, "type": ["interstitial"]})";
    for (const Case& c : {
             Case{R"({"configs": {"cyclingPeriod": "soon"}, "networks": [@]})",
                  "configs.cyclingPeriod is not a field of configs"},
             Case{R"({"configs": {"interstitial": {"cutOffTimer": "1"}}, "networks": [@]})",
                  "configs.interstitial.cutOffTimer is not a number"},
             Case{R"({"configs": {"incentivizedInterstitial": {"incentivizedInterstitialTryNext": "1"}},
                     "networks": [@]})",
                  "configs.incentivizedInterstitial.incentivizedInterstitialTryNext is not a number"},
             Case{R"({"configs": {"debug": "yes", "banner": 30}, "networks": [@]})", "configs.banner is not a record"},
             Case{R"({"networks": [{"name": "vungle", "enabled": true, "type": "interstitial"}, @]})",
                  "networks[0].type is not a list"},
             Case{R"({"networks": [3, @]})", "networks[0] is not a record"},
             Case{R"({"networks": [@, {"name": "vungle", "type": ["banner"], "bannerWeight": "3"}]})",
                  "networks[1].bannerWeight is not a number"},
             Case{R"({"networks": [@], "types": {"interstitials": {"GameOverScreen": {"networks": [3, "mopub"],
                     "prob": "high"}, "ScreenHome": 1}}})",
                  "types.interstitials.GameOverScreen.networks holds an entry without a name"},
             Case{R"({"networks": [@], "campaign": {"id": 7}})", "campaign is not a field of the document"},
         }) {
        // A fresh start for each case, so that mopub initialized by the case before cannot make
        // this one pass.
        restart();
        std::string document = c.document;
        // Swaps the one "@" character for the entry: {"networks": [3, @]} becomes a list of the
        // number 3 and the mopub record. Its place matters for the expected index, as the bad
        // entry is networks[0] when it stands first and networks[1] when it follows mopub.
        document.replace(document.find('@'), 1, mopub);
        EXPECT_TRUE(ads().applyDocument(document)) << document;
        EXPECT_TRUE(printed(std::string("VLAds :: Warning :: Ad info: ignored ") + c.ignored)) << document;
        EXPECT_TRUE(loader().isInitializedForType("mopub", "interstitial")) << document;
    }
    // A wrongly typed screen value is ignored: the screen keeps its networks.
    EXPECT_TRUE(printed("types.interstitials.GameOverScreen.prob is not a number"));
    // Both of these warnings come from the eighth case, whose document has several faults. The
    // console is not cleared in the loop, so they can still be found after the ninth.
    EXPECT_TRUE(printed("types.interstitials.ScreenHome is not a record"));
}

TEST_F(VLAds, DocumentsThatCannotBeUsedConfigureNothing) {
    struct Case {
        const char* body;
        const char* message;
    };
    for (const Case& c : {
             Case{"{ not json", "Ad info response contained invalid json"},
             Case{R"([{"name": "mopub"}])", "the document is not a record"},
             Case{R"({"networks": {"name": "mopub", "enabled": true, "type": ["interstitial"]}})",
                  "networks is not a list"},
         }) {
        // Cleared for each body, so that the message found belongs to this one.
        console.clear();
        ads().applyDocument(c.body);
        EXPECT_TRUE(printed(c.message)) << c.body;
        EXPECT_FALSE(loader().isInitializedForType("mopub", "interstitial"));
    }
    // An empty body counts as a failed download and not as invalid JSON. It still counts as an
    // answer, or initWith() would fail its own check.
    initWith("");
    EXPECT_TRUE(printed("VLAds :: Error ::  Download of ads information failed"));
    EXPECT_FALSE(loader().isInitializedForType("mopub", "interstitial"));
    // A usable document is accepted by the same facade after the refused ones, so a failure does
    // not lock it.
    EXPECT_TRUE(ads().applyDocument(sample("ads-backfill.json")));
    EXPECT_TRUE(printed("alert network"));
    ads().banner().showBanner();
    EXPECT_TRUE(mopub->bannerRequests.empty());  // weight 0 everywhere: backfill only
    EXPECT_TRUE(ads().applyDocument(sample("ads-per-screen.json")));
}

TEST_F(VLAds, TheMakersAdServerStandInServesDocumentsEveryStoreCanUse) {
    using platform::vendors::AdServer;
    for (const char* path : {AdServer::kIosPath, AdServer::kAndroidPath, AdServer::kAmazonPath}) {
        const auto usable = vl::ads::usableAdsDocument(*AdServer::document(path));
        ASSERT_TRUE(usable) << path;
        // The streamed text is evaluated only when the check fails, that is when `ignored` has an
        // entry, so front() is never called on an empty list.
        EXPECT_TRUE(usable->ignored.empty()) << path << ": " << usable->ignored.front();
    }
    // A https address on a host name takes the path a real server would, while serveLocally()
    // below answers that host from AdServer inside the process.
    writeConfig("VLAdsConfig", json{{"urlAndroid", std::string("https://ads.example.com") + AdServer::kAndroidPath},
                                    {"noAdsCredit", "kCreditNoAds"}});
    restart();
    http->serveLocally("ads.example.com", [](const platform::HttpRequest& request) {
        return AdServer().answer(request);
    });
    ads().init();
    runUntil([&] { return ads().documentAnswered(); });
    EXPECT_FALSE(printed("VLAds :: Error"));
    // Checks the same documents a second time, now after the full way through init(): nothing was
    // reported as ignored.
    EXPECT_FALSE(printed("Ad info: ignored"));
    EXPECT_TRUE(loader().isInitializedForType("mopub", "interstitial"));
    EXPECT_TRUE(loader().isInitializedForType("vungle", "incentivizedInterstitial"));
}

TEST_F(VLAds, PlainHttpServersAreRefused) {
    writeConfig("VLAdsConfig", json{{"urlAndroid", "http://ads.example.com/ads/pondvault-ads-and.json"}});
    restart();
    ads().init();
    EXPECT_TRUE(printed("must be fetched over https"));
    // Nothing is pending right after init(), so the address was refused before a request was made
    // and there is no answer to wait for.
    EXPECT_EQ(http->pendingCount(), 0u);
}

TEST_F(VLAds, AnEmptyLocationMeansNoAdServer) {
    writeConfig("VLAdsConfig", json{{"urlAndroid", ""}, {"noAdsCredit", "kCreditNoAds"}});
    restart();
    // Set after restart(), because the logger belongs to the context and an earlier setting would
    // not reach this one.
    context->get<vl::VLLogger>().setDebug(true);  // the note is one of the debug console
    ads().init();
    EXPECT_TRUE(printed("VLAds :: Note :: No ads document is configured for store 'google'"));
    EXPECT_FALSE(printed("Error"));
    EXPECT_EQ(http->pendingCount(), 0u);
    ads().showBannerIfNoCredits();  // no networks: nothing is shown, nothing breaks
    EXPECT_FALSE(ads().showInterstitialIfNoCredits("GameOverScreen"));
    // The note from the first half would otherwise still be on the console and break the check
    // that the second half prints none.
    console.clear();
    // Here the key is absent, where above it was present and empty. Only the empty text means that
    // no ad server is wanted.
    writeConfig("VLAdsConfig", json{{"noAdsCredit", "kCreditNoAds"}});
    restart();
    ads().init();  // no location at all: reported, not a note
    EXPECT_FALSE(printed("VLAds :: Note ::"));
    EXPECT_EQ(http->pendingCount(), 0u);
}

TEST_F(VLAds, ScreensAskForInterstitialsThroughTheModuleLoader) {
    ASSERT_TRUE(ads().applyDocument(sample("ads-weighted.json")));
    runtime->advance(1000);  // the start-up loads
    // Screens know only the Interstitials contract, so the test asks for the facade the same way
    // and sees its effect on the networks and on ads().
    auto screens = context->get<vl::VLRequire>().require<vl::contract::Interstitials>("vlplinthlibrary.VLAds");
    ASSERT_TRUE(screens);
    screens->showInterstitialIfNoCredits("GameOverScreen");
    EXPECT_EQ(mopub->displayed.size() + vungle->displayed.size(), 1u);
    screens->ignorePendingInterstitial();
    // Ignoring a pending interstitial leaves the count at 1: it neither adds a show nor takes back
    // the one already made.
    EXPECT_EQ(ads().interstitials().showCount(), 1);
}

TEST_F(VLAds, TheGameScenesBannerContractPlacesAndAnchorsTheBanner) {
    ASSERT_TRUE(ads().applyDocument(sample("ads-weighted.json")));
    auto banner = context->get<vl::VLRequire>().require<vl::contract::AdBanner>("vlplinthlibrary.VLAds");
    ASSERT_TRUE(banner);
    banner->setBannerAnchorPoint("bottomCenter");
    // An unknown name is reported and changes nothing: the request below still carries
    // bottomCenter, which is half the width (0.5) and the full height (1).
    banner->setBannerAnchorPoint("nowhere");
    EXPECT_TRUE(printed("Unknown banner anchor point 'nowhere'"));
    // Position and anchor are both set before the show call, because they travel to the network
    // with the banner request.
    banner->setBannerPosition(240, 320);
    banner->showBannerIfNoCredits();
    EXPECT_TRUE(ads().showingBanner());
    ASSERT_FALSE(mopub->bannerRequests.empty());
    EXPECT_EQ(mopub->bannerRequests.back(), (std::pair<double, double>{240, 320}));
    ASSERT_TRUE(mopub->bannerAnchor);
    EXPECT_EQ(mopub->bannerAnchor->dx, 0.5);
    EXPECT_EQ(mopub->bannerAnchor->dy, 1);
    banner->hideBanner();
    EXPECT_FALSE(ads().showingBanner());
}

TEST_F(VLAds, AClickedImpressionIsReportedAtEveryStartWhileTheNativeSideKeepsTheMark) {
    auto store = plugins->load<platform::KeyValuePlugin>("VLNPersistence");
    // Plays the native side, which left an impression marked as clicked before the facade starts.
    store->storeKey("impressionUniqueId", "abc123");
    store->storeKey("impressionClicked", "1");
    for (int start = 0; start < 2; ++start) {
        restart();
        initWith(sample("ads-weighted.json"));
    }
    // Fetched again, because the two restarts in the loop came after the first load.
    store = plugins->load<platform::KeyValuePlugin>("VLNPersistence");
    EXPECT_EQ(store->retrieveKey("impressionClicked"), "1") << "the mark is the native side's to clear";
    store->removeKey("impressionClicked");
    restart();
    initWith(sample("ads-weighted.json"));
    auto clicks = analytics->named("vl_ads_impression_clicked");
    // Three starts were made and two had the mark, so two reports are expected: one for each of
    // the first two and none after the key was removed.
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[1]["vl_impression_id"], "abc123");
}

TEST_F(VLAds, RewardedOfferReportsTheVerdict) {
    ASSERT_TRUE(ads().applyDocument(sample("ads-weighted.json")));
    // The reward may be a text or a number, and the offer must work with both.
    for (json reward : {json("coins"), json(5)}) {
        vungle->callbacks.incentivizedInterstitial.available(std::make_shared<vl::ads::AdObject>());
        std::optional<bool> answer;
        ads().showIncentivizedOffer([&](bool completed) { answer = completed; }, "kVLAdsIncentivizedInterstitialType",
                                    json{{"reward", reward}});
        ASSERT_TRUE(vungle->videoAnswer || mopub->videoAnswer);
        // Either network may have been chosen to play the video, so the one holding an answer
        // callback is taken.
        auto& network = vungle->videoAnswer ? vungle : mopub;
        auto finish = std::move(network->videoAnswer);
        // A moved-from function is not certain to be empty. Clearing it keeps the next round from
        // mistaking this old answer for a new video, and it is done before finish() runs in case
        // that call sets a new one.
        network->videoAnswer = nullptr;
        finish(true);
        EXPECT_EQ(answer, true);
        runtime->advance(10);
    }
    // With an empty callback and no reward data the call throws instead of returning quietly.
    EXPECT_THROW(ads().showIncentivizedOffer({}, "kVLAdsIncentivizedInterstitialType"), vl::Error);
}

}  // namespace

namespace {

TEST_F(VLAds, TheOverlaysWebAdShowsOnlyASecureConfiguredPageWhileAdsAreOn) {
    platform::NativeUi* ui = nullptr;
    std::shared_ptr<vl::contract::FullScreenWebAd> webAd;
    // Starts over with the given page address and asks for the ad once. `ui` and `webAd` are set
    // anew each time, since both belong to the context that restart() replaces.
    auto startWith = [&](const std::string& location) {
        writeConfig("VLAdsConfig", json{{"noAdsCredit", "kCreditNoAds"}, {"fullScreenWebAdUrl", location}});
        webAd.reset();  // the facade goes with its context
        restart();
        // Set after restart() so that it goes into the new context, and before the contract is
        // fetched and used.
        ui = &context->set(std::make_shared<platform::NativeUi>(*runtime, *files,
                                                                platform::NativeUiParams{platform::NativeMode::Scripted}));
        webAd = context->get<vl::VLRequire>().require<vl::contract::FullScreenWebAd>("vlplinthlibrary.VLAds");
        ASSERT_NE(webAd, nullptr);
        webAd->showFullScreenWebAd(0, 0, 320, 320);
    };
    startWith("");
    EXPECT_FALSE(ui->webPopup().has_value()) << "no page configured";
    startWith("http://ads.example/deal");
    EXPECT_FALSE(ui->webPopup().has_value()) << "plain http is refused";

    startWith("https://ads.example/deal");
    ASSERT_TRUE(ui->webPopup().has_value());
    EXPECT_EQ(ui->webPopup()->url, "https://ads.example/deal");
    EXPECT_EQ(ui->webPopup()->bounds.width, 320);
    webAd->hideFullScreenWebAd();
    EXPECT_FALSE(ui->webPopup().has_value());

    // Showing again after a hide must work, and this second popup is the one the tap below ends.
    webAd->showFullScreenWebAd(0, 0, 320, 320);
    ui->webPopupNavigate("https://shop.example/offer");  // a tap on the ad's link
    EXPECT_FALSE(ui->webPopup().has_value()) << "the tapped ad ends";
    EXPECT_FALSE(ads().showingFullScreenWebAd());
    std::vector<std::string> opened;
    for (const auto& call : ui->calls()) {
        if (call.name == "openURL") opened.push_back(call.args.value("url", ""));
    }
    // Comparing the full list shows that the link was opened once and that the ad's own address
    // was never handed to openURL.
    EXPECT_EQ(opened, std::vector<std::string>{"https://shop.example/offer"});

    context->get<vl::VLModuleRegistry>().load("vlplinthlibrary.VLCredits");
    // The credit arrives while the facade is already running, so it has to be looked at on every
    // show and not only at the start.
    context->get<vl::VLCredits>().setCredits("kCreditNoAds", 100);
    webAd->showFullScreenWebAd(0, 0, 320, 320);
    EXPECT_FALSE(ui->webPopup().has_value()) << "advertising was bought away";
}

}  // namespace
