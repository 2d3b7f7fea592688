// Tests of the ad plug-ins' stand-in: the name a player reads on its panels
// and banners.
#include "platform/vendors/AdSdkPlugin.h"

#include <gtest/gtest.h>

namespace {

TEST(AdSdkPlugin, PanelsAndBannersReadTheNetworksOwnName) {
    const struct {
        const char* plugin;
        const char* label;
    } cases[] = {
        {"VLNMoPub", "MoPub"},       {"VLNChartboost", "Chartboost"}, {"VLNAdX-2", "AdX"},
        {"plugin.leadbolt", "Leadbolt"}, {"plugin.supersonic", "Supersonic"}, {"Ad-Network", "Ad-Network"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::vendors::networkLabel(c.plugin), c.label) << c.plugin;
}

}  // namespace
