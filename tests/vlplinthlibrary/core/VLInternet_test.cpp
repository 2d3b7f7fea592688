// Tests of the reachability probe and the web pop-up replacement.
#include "vlplinthlibrary/core/VLInternet.h"


#include "CoreFixture.h"
#include "platform/display/Display.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/core/VLDevices.h"

namespace {

using coretest::ManualHttp;

// Drives the reachability probe and the web pop-up through the fixture's context: a test installs
// a transport, queues work or shows a pop-up, then reads the outcome. Two tests cover a probe that
// answers and a transport that is absent. The third covers the simulator, where a rectangle in the
// display's top layer takes the place of the platform pop-up.
class VLInternet : public coretest::CoreFixture {};

TEST_F(VLInternet, QueuedActionsRunLastFirstWhenTheProbeAnswers) {
    ManualHttp http;
    auto& internet = context.get<vl::VLInternet>();
    internet.install(http.get());
    std::vector<std::string> order;
    // False here means not run yet, rather than unreachable: both callbacks wait until the probe
    // has answered.
    EXPECT_FALSE(internet.executeIfInternet([&] { order.push_back("yes 1"); }, [&] { order.push_back("no 1"); }));
    EXPECT_FALSE(internet.executeIfInternet([&] { order.push_back("yes 2"); }, [&] { order.push_back("no 2"); }));
    // The leading false does not mean unreachable: after this answer the yes callbacks run and
    // internet() is true.
    http.answer(false, "");
    EXPECT_EQ(order, (std::vector<std::string>{"yes 2", "yes 1"}));
    EXPECT_EQ(internet.internet(), true);
    // With the answer known, the action runs inside the call and the result is true; the empty no
    // callback is accepted.
    EXPECT_EQ(internet.executeIfInternet([&] { order.push_back("now"); }, {}), true);
    EXPECT_EQ(order.back(), "now");
}

TEST_F(VLInternet, WithoutTransportTheNetworkCountsAsUnreachable) {
    auto& internet = context.get<vl::VLInternet>();
    internet.install({});
    bool no = false;
    internet.executeIfInternet({}, [&] { no = true; });
    runtime.advanceFrames(2);
    EXPECT_TRUE(no);
    EXPECT_EQ(internet.internet(), false);
}

TEST_F(VLInternet, WebPopupIsAPlaceholderOnTheSimulator) {
    int platformShows = 0, platformCancels = 0;
    context.get<vl::VLOld>().showWebPopup = [&](const vl::WebPopupRequest&) { ++platformShows; };
    context.get<vl::VLOld>().cancelWebPopup = [&] { ++platformCancels; };
    context.set(std::make_shared<vl::VLDevices>(vl::VLDevices::describe({"Mac OS X", "Mac", "simulator", "10", std::nullopt, std::nullopt})));
    platform::Display display(runtime, temp.path() / "resources");
    // The no-op deleter is needed because display lives on the stack and must not be deleted by
    // the shared pointer.
    context.set(std::shared_ptr<platform::Display>(&display, [](platform::Display*) {}));
    auto& internet = context.get<vl::VLInternet>();
    internet.install({});
    internet.showWebPopup({10, 20, 100, 50, "https://example.com"});
    ASSERT_TRUE(internet.placeholder());
    EXPECT_EQ(internet.placeholder()->width, 100);
    const auto rect = internet.placeholderRect();  // a rectangle where the page would be
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->parent(), display.topLayer().get());
    EXPECT_DOUBLE_EQ(rect->contentBounds().xMin, 10);
    EXPECT_DOUBLE_EQ(rect->contentBounds().yMin, 20);
    EXPECT_DOUBLE_EQ(rect->width(), 100);
    internet.cancelWebPopup();
    EXPECT_FALSE(internet.placeholder());
    EXPECT_EQ(rect->parent(), nullptr);
    // Two cancel calls in a row yield just one platform cancel, since taking down the placeholder
    // does not involve the platform.
    internet.cancelWebPopup();
    EXPECT_EQ(platformShows, 0);
    EXPECT_EQ(platformCancels, 1);
}

}  // namespace
