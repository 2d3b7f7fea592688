// Tests of the ad-network registry: names, suffixed instances, kinds and the
// configuration taken from a network entry.
#include "vlplinthlibrary/ads/NetworkLoader.h"

#include <algorithm>

#include "AdsFixture.h"

namespace {

using adstest::AdsFixture;
using nlohmann::json;
using vl::ads::NetworkConfiguration;

class NetworkLoader : public AdsFixture {};

TEST_F(NetworkLoader, ResolvesNamesAndSuffixedInstancesOnce) {
    struct Case {
        const char* name;
        bool exists;
    };
    // A name is a known network with at most one suffix after a dash. An empty suffix, a second
    // suffix or an unknown base name is refused, so "adx-2" exists while "adx-" and "adx-2-3" do
    // not.
    for (const Case& c : {Case{"adx", true}, Case{"adx-2", true}, Case{"mopub-15", true}, Case{"adx-2-3", false},
                          Case{"adx-", false}, Case{"nosuch", false}, Case{"nosuch-2", false}}) {
        EXPECT_EQ(loader().networkExists(c.name), c.exists) << c.name;
    }
    EXPECT_FALSE(loader().isNetworkOfType("chartboost", "banner"));
    EXPECT_TRUE(loader().isNetworkOfType("adx-2", "interstitial"));
    auto names = [this](const char* kind) {
        auto list = loader().availableNetworksOfType(kind);
        // Sorted because the order in which the registry lists its networks is not part of what is
        // tested.
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(names("moreGames"), std::vector<std::string>{"chartboost"});
    EXPECT_EQ(names("native"), std::vector<std::string>{"pubnative"});
    // These counts pin the registry: adding a network, or giving one another kind, means changing
    // them here as well.
    EXPECT_EQ(names("banner").size(), 7u);
    EXPECT_EQ(names("interstitial").size(), 14u);
    EXPECT_EQ(names("incentivizedInterstitial").size(), 8u);
    // An unknown kind is an error, not an empty list.
    EXPECT_THROW(loader().availableNetworksOfType("popup"), vl::Error);
}

TEST_F(NetworkLoader, SharedModuleTakesTheLastNameAndMissingModulesGiveNothing) {
    fake("mopub", "vlplinthlibrary.VLNatives.VLMoPub");
    start();
    auto first = loader().getInstance("mopub");
    auto second = loader().getInstance("mopub-2");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    // Both names lead to one module and so to one object. The second lookup renames it, and the
    // change shows through the pointer from the first.
    EXPECT_EQ(first->name, "mopub-2");
    // A name no module serves, and an adapter module that fails to load: nothing, and no crash.
    EXPECT_EQ(loader().getInstance("nosuch"), nullptr);
    // The exception thrown by this factory must not leave getInstance(), which answers with a null
    // pointer instead.
    context->get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLNatives.VLVungle", [](vl::ModuleLoad&) -> vl::Module {
        throw std::runtime_error("the adapter could not be built");
    });
    EXPECT_EQ(loader().getInstance("vungle"), nullptr);
}

TEST_F(NetworkLoader, EntryFieldsBecomeTheKindsConfiguration) {
    auto network = fake("mopub", "vlplinthlibrary.VLNatives.VLMoPub");
    start();
    // Initializes the same network again with other fields and reads the weight back. No values
    // are set for the screen "any", so the answer is the one for the whole kind.
    auto weightOf = [&](json fields) {
        auto instance = loader().initializeNetwork(entry("mopub", fields), "interstitial", {});
        EXPECT_TRUE(instance);
        return instance->getConfigurationField("interstitial", "any", &NetworkConfiguration::weight);
    };
    // The kind's own field wins whenever it is present, even as 0: interstitialWeight 0 beats
    // weight 5. Without it the general weight counts, and without both the result is 0, so the 5
    // of the previous call must not survive.
    EXPECT_EQ(weightOf({{"interstitialWeight", 0}, {"weight", 5}}), 0);
    EXPECT_EQ(weightOf({{"weight", 5}}), 5);
    EXPECT_EQ(weightOf(json::object()), 0);
    auto instance = loader().getInstance("mopub");
    // No priority was passed in the fields, so the default of 1000 is expected.
    EXPECT_EQ(instance->getConfigurationField("interstitial", "x", &NetworkConfiguration::backfillPriority), 1000);
    // The extra values hold for this one screen: GameOverScreen now reads 3, while ScreenHome
    // still falls back to the kind's 0.
    instance->addExtraConfiguration("interstitial", "GameOverScreen", {3, {}, {}});
    EXPECT_EQ(instance->getConfigurationField("interstitial", "GameOverScreen", &NetworkConfiguration::weight), 3);
    EXPECT_EQ(instance->getConfigurationField("interstitial", "ScreenHome", &NetworkConfiguration::weight), 0);
    EXPECT_TRUE(loader().isInitializedForType("mopub", "interstitial"));
    // Initialization is recorded for each kind separately, so success as an interstitial says
    // nothing about banners.
    EXPECT_FALSE(loader().isInitializedForType("mopub", "banner"));
}

TEST_F(NetworkLoader, RefusedEntriesAndFailingInitsAreNotRegistered) {
    auto network = fake("mopub", "vlplinthlibrary.VLNatives.VLMoPub");
    start();
    // Two refusals before the adapter is touched: an entry with nothing but a name, and a kind
    // that mopub does not serve. The empty inits list proves that init() was not called.
    EXPECT_EQ(loader().initializeNetwork(json{{"name", "mopub"}}, "interstitial", {}), nullptr);
    EXPECT_EQ(loader().initializeNetwork(entry("mopub"), "moreGames", {}), nullptr);
    EXPECT_TRUE(network->inits.empty());
    // Now init() is reached but answers false. The caller gets null as before, a warning is
    // printed and the kind stays unregistered.
    network->initAnswer = false;
    EXPECT_EQ(loader().initializeNetwork(entry("mopub"), "interstitial", {}), nullptr);
    EXPECT_TRUE(printed("VLAds :: Warning :: Network 'mopub': Couldn't load module or failed to initialize."));
    EXPECT_FALSE(loader().isInitializedForType("mopub", "interstitial"));
}

}  // namespace
