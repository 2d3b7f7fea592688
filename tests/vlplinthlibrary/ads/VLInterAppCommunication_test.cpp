// Tests of opening another of the maker's apps, or its store page.
#include "vlplinthlibrary/ads/VLInterAppCommunication.h"

#include "BridgeFixture.h"
#include "platform/native/NativeUi.h"
#include "platform/vendors/MeasurementClient.h"
#include "vlplinthlibrary/ads/VLGAWrapper.h"
#include "vlplinthlibrary/ads/VLURLSchemeHandler.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/persistence/VLDataAuth.h"

namespace {

using nlohmann::json;

// Follows a redirect to another app from the call to its visible effects: a native call, an
// analytics event and, for a missing app, a hit on the tracker. The scripted native side records
// its calls and decides which URL schemes count as installed. Analytics must be loaded with the
// tracker and started before the redirects, since the tests read the events and hits from there. A
// target is given either as an object or as an id looked up in the configuration.
class VLInterAppCommunication : public bridgetest::BridgeFixture {
protected:
    VLInterAppCommunication() {
        ui = std::make_shared<platform::NativeUi>(runtime(), run->files, platform::NativeUiParams{platform::NativeMode::Scripted});
        context().set(ui);
        get<vl::VLAnalytics>().load(tracker);
        get<vl::VLAnalytics>().initCollectingHits();
        links = get<vl::VLRequire>().require<vl::VLInterAppCommunication>("vlplinthlibrary.VLInterAppCommunication");
    }
    size_t callsNamed(const std::string& name) const {
        size_t count = 0;
        for (const auto& call : ui->calls()) count += call.name == name ? 1 : 0;
        return count;
    }
    const json target = {{"scheme", "velmoother"}, {"appleID", "123456"}, {"bundleID", "br.com.velmo.other"}};
    std::shared_ptr<platform::NativeUi> ui;
    // Created by its member initializer, so it already exists when the constructor body hands it
    // to the analytics.
    std::shared_ptr<vl::VLGAWrapper> tracker = std::make_shared<vl::VLGAWrapper>(context());
    std::shared_ptr<vl::VLInterAppCommunication> links;
};

TEST_F(VLInterAppCommunication, AnInstalledAppOpensWithTheAuthenticatedPayload) {
    ui->installApp("velmoother");
    // The link built from this payload is read back further down, so sending and receiving are
    // checked against each other.
    links->redirectTo(target, {{"coins", 5}});
    ASSERT_EQ(callsNamed("openURL"), 1u);
    EXPECT_EQ(callsNamed("showPopup"), 0u) << "no store page";
    const auto cross = run->analytics->named("vl_cross");
    ASSERT_EQ(cross.size(), 1u);
    EXPECT_EQ(cross[0]->parameters, json({{"vl_cross_schema", "velmoother"}, {"vl_cross_has_app", true}}));
    // The other app's handler reads what this one sent.
    const std::string link = ui->calls().front().args["url"];
    EXPECT_EQ(link.rfind("velmoother://velmogames/data;", 0), 0u);
    // The link is fed back as a system open event in the same runtime, which makes this app play
    // the receiver too.
    runtime().dispatchSystemEvent(platform::system_event::kOpen, json{{"url", link}});
    const json& received = get<vl::VLURLSchemeHandler>().params();
    const auto [authentic, data] = get<vl::VLDataAuth>().authenticateData(received);
    EXPECT_TRUE(authentic);
    // The caller's data is wrapped under "data", next to the bundle id and name of the sending
    // app, so the receiver can tell where it came from.
    EXPECT_EQ(data, json({{"bundleId", "br.com.velmo.pondvault"}, {"appName", "Pond Vault"}, {"data", {{"coins", 5}}}}));
}

TEST_F(VLInterAppCommunication, AnAppThatIsNotInstalledSendsThePlayerToItsStorePage) {
    links->redirectTo(target, {{"coins", 5}});
    const auto cross = run->analytics->named("vl_cross");
    ASSERT_EQ(cross.size(), 1u);
    EXPECT_EQ(cross[0]->parameters["vl_cross_has_app"], false);
    EXPECT_EQ(callsNamed("showPopup"), 1u);
    // The store page is chosen by the target's bundleID; its scheme serves only to open an
    // installed app.
    EXPECT_EQ(ui->calls().back().args["options"]["androidAppPackageName"], "br.com.velmo.other");
    ASSERT_FALSE(tracker->client().hits().empty());
    // The action text carries the name of the sending app, not that of the target.
    EXPECT_EQ(tracker->client().hits().back(),
              json({{"kind", "event"}, {"category", "VL-Cross Promotion"}, {"action", "Will open app : Pond Vault"},
                    {"label", nullptr}, {"value", nullptr}}));
}

TEST_F(VLInterAppCommunication, TargetsComeFromTheConfigurationByIdAndAnUnknownIdDoesNothing) {
    // The top-level key of this file is the id that callers pass.
    writeResource("VLConfig/VLInterAppCommunicationConfig.json", R"({"other": {"scheme": "velmoother"}})");
    ui->installApp("velmoother");
    links->redirectTo("other", json::object());
    EXPECT_EQ(callsNamed("openURL"), 1u);
    links->redirectTo("missing", json::object());
    // The count is unchanged, so the unknown id made no native call and left only the warning.
    EXPECT_EQ(callsNamed("openURL"), 1u);
    EXPECT_TRUE(run->printed("WARNING : VLInterAppCommunication: no target app \"missing\""));
    EXPECT_FALSE(links->isInstalled("missing"));
    // The same target was opened by the redirect above, so a false answer here does not stop a
    // redirect.
    EXPECT_FALSE(links->isInstalled("other")) << "without the native information plug-in nothing is known installed";
}

}  // namespace
