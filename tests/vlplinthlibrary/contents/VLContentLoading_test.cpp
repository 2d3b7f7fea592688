// Tests of the loading splash: its timing, its strip and its style sheet, its
// touches and the launch picture rules.
#include "vlplinthlibrary/contents/VLContentLoading.h"

#include <gtest/gtest.h>

#include "ContentsFixture.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLNonPreemptionManager.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

using nlohmann::json;

namespace {

// Exercises the loading splash through the ways it can be put up: the stack's configurable push, a
// pushed module, direct creation, and the factory that the start-up code obtains by name. The
// timing tests advance the fixture's clock and watch the callback, while the others switch the
// timer off with a false loadingTime so that the splash stays open to be examined. The strip comes
// from a stylesheet module found by path, which a game may replace. The launch picture rules are a
// plain function of size, platform and scale and need no content.
class VLContentLoading : public contentstest::ContentsFixture {};

TEST_F(VLContentLoading, FinishesByItselfAfterItsTimeThenCallsBack) {
    struct Case {
        json record;
        double waitMs;
        bool finished;
    };
    // The default time falls between 4900 and 5050 ms. A time of 300 is over by 350, and false
    // means no limit, so the splash is still there after a minute.
    for (const Case& c : {Case{json::object(), 4900, false}, Case{json::object(), 5050, true},
                          Case{{{"loadingTime", 300}}, 350, true}, Case{{{"loadingTime", false}}, 60000, false}}) {
        int called = 0;
        stack->pushContentAndStartWithConfigurableLoading({c.record, [&] { ++called; }}, vl::VLContentModulePtr{});
        auto loading = std::dynamic_pointer_cast<vl::VLContentLoading>(stack->peekContent());
        ASSERT_NE(loading, nullptr) << c.record.dump();
        runtime.advance(c.waitMs);
        EXPECT_EQ(called, c.finished ? 1 : 0) << c.record.dump();
        // The active state has a value while the splash is up and becomes empty once it has
        // finished, in step with the callback.
        EXPECT_EQ(loading->active().has_value(), !c.finished) << c.record.dump();
        // Cases that did not finish would otherwise stay under the next case's splash.
        stack->popAllContents();
    }
}

TEST_F(VLContentLoading, PoppedEarlyItCallsNothing) {
    int called = 0;
    stack->pushContentAndStartWithConfigurableLoading({{{"loadingTime", 300}}, [&] { ++called; }},
                                                      vl::VLContentModulePtr{});
    // Popped at 100 ms of its 300, the splash must take its timer with it: the further 1000 ms run
    // well past the moment it would have fired.
    runtime.advance(100);
    stack->popAllContents();
    runtime.advance(1000);
    EXPECT_EQ(called, 0);
}

TEST_F(VLContentLoading, TheStripLoopsBelowTheCentre) {
    auto loading = stack->pushContentAndStart(vl::VLContentLoading::module(), json::array({{{"loadingTime", false}}}));
    auto content = std::static_pointer_cast<vl::VLContentLoading>(loading);
    ASSERT_NE(content->loadingObject(), nullptr);
    // On the 480 by 320 screen the strip is centred across at 240 and stands 100 units below the
    // middle, 160 + 100 = 260.
    EXPECT_EQ(content->loadingObject()->x(), 240);
    EXPECT_EQ(content->loadingObject()->y(), 260);
    runtime.advance(300);
    snapshot("loading");
}

TEST_F(VLContentLoading, ItsExtraContentTakesTouchesAndEverythingElseIsSwallowed) {
    int onButton = 0, below = 0;
    // This full-screen rectangle claims any touch that reaches it, so its counter shows whether
    // something got through the splash.
    auto under = display->newRect(nullptr, 240, 160, 480, 320);
    under->addTouchListener([&below](const platform::TouchEvent&) { return ++below, true; });
    under->toBack();
    vl::VLContentLoadingParams params;
    params.loadingTime.reset();
    params.disableBackground = true;
    params.extraContentBuilder = [&onButton] {
        auto button = platform::Rect::create(60, 30);
        button->setPosition(100, 50);
        button->addTouchListener([&onButton](const platform::TouchEvent&) { return ++onButton, true; });
        return std::shared_ptr<platform::DisplayObject>(button);
    };
    // Created and inserted by hand, the splash is never started, so the touch handling has to work
    // from creation on.
    auto content = vl::VLContentLoading::create(*stack, std::move(params));
    stack->insert(content);
    // The first touch lands on the extra button at (100, 50). The second, with another touch id,
    // lands where there is only the splash, which must swallow it before the rectangle below.
    display->touch().dispatch(1, platform::TouchPhase::Began, 100, 50);
    display->touch().dispatch(2, platform::TouchPhase::Began, 400, 300);
    EXPECT_EQ(onButton, 1);
    EXPECT_EQ(below, 0);
}

TEST_F(VLContentLoading, TheStripsSheetComesFromItsStylesheetModule) {
    const vl::Module module = context.get<vl::VLRequire>().require(vl::VLContentLoading::stylesheetPath(context));
    ASSERT_NE(module.json(), nullptr);
    EXPECT_EQ(*module.json(),
              (json{{"imageSheet", "vlplinthlibrary/VLAssets/VLContentLoading/VLContentLoading-sheet.png"},
                    {"sheetInfo", "vlplinthlibrary.VLAssets.VLContentLoading.VLContentLoading-sheet"}}));
}

TEST_F(VLContentLoading, AGamesOwnLoadingStylesheetReplacesTheLibrarys) {
    // The module is registered under the library's own stylesheet path before the push, so the
    // splash finds the game's version there. Its sheet does not exist, and the splash must then
    // come up without a strip instead of failing.
    context.get<vl::VLModuleRegistry>().add(vl::VLContentLoading::stylesheetPath(context), [](vl::ModuleLoad&) {
        return vl::Module::ofJson({{"imageSheet", "missing.png"}, {"sheetInfo", "game.NoSuchSheet"}});
    });
    auto loading = stack->pushContentAndStart(vl::VLContentLoading::module(), json::array({{{"loadingTime", false}}}));
    EXPECT_EQ(std::static_pointer_cast<vl::VLContentLoading>(loading)->loadingObject(), nullptr);
}

TEST_F(VLContentLoading, LaunchPictureRules) {
    struct Case {
        double width, height;
        const char* rule;
        double scale;
        std::string first;
        double pictureWidth, pictureHeight, rotation;
    };
    // Phones have portrait pictures only: a landscape screen of 568 by 320 takes the 320 by 568
    // picture turned by -90 degrees. The iPad has a picture for each orientation and needs no
    // turn. At scale 0.5 the iPhone and iPad cases pick the "@2x" file.
    for (const Case& c : {Case{568, 320, "android", 1, "Default-568h@2x.png", 320, 568, -90},
                          Case{320, 480, "android", 1, "Default.png", 320, 480, 0},
                          Case{320, 568, "iphone", 0.5, "Default-568h@2x.png", 320, 568, 0},
                          Case{480, 320, "iphone", 0.5, "Default@2x~iphone.png", 320, 480, -90},
                          Case{360, 480, "ipad", 1, "Default-Portrait~ipad.png", 360, 480, 0},
                          Case{480, 360, "ipad", 0.5, "Default-Landscape@2x~ipad.png", 480, 360, 0}}) {
        const auto choices = vl::VLContentLoading::splashChoices(c.width, c.height, c.rule, c.scale);
        ASSERT_FALSE(choices.empty());
        // The choices are in order of preference, so only the first picture of the first one is
        // compared.
        EXPECT_EQ(choices[0].pictures[0], c.first) << c.rule << c.width;
        EXPECT_EQ(choices[0].width, c.pictureWidth);
        EXPECT_EQ(choices[0].height, c.pictureHeight);
        EXPECT_EQ(choices[0].rotation, c.rotation);
    }
}

}  // namespace

namespace {

TEST_F(VLContentLoading, TheStartsLoadingContentGivesAStepBetweenItsExtraContentAndItsStrip) {
    auto module = context.get<vl::VLRequire>().require("vlplinthlibrary.VLContents.VLContentLoading.VLContentLoading");
    auto factory = module.as<vl::contract::LoadingContentFactory>();
    ASSERT_NE(factory, nullptr);
    int extraBuilt = 0;
    // Holding back the extra content lets the task below load it in steps. The factory puts the
    // splash on a stack of its own, which the next check finds as the last child of the top layer.
    auto loading = factory->push({{"loadingTime", false}, {"dontLoadExtraContent", true}, {"disableBackground", true}});
    ASSERT_NE(loading, nullptr);
    auto own = std::dynamic_pointer_cast<vl::VLContentStack>(display->topLayer()->child(display->topLayer()->numChildren()));
    ASSERT_NE(own, nullptr);
    auto content = std::dynamic_pointer_cast<vl::VLContentLoading>(own->peekContent());
    ASSERT_NE(content, nullptr);
    auto manager = vl::VLNonPreemptionManager::create(context);
    auto task = std::make_shared<vl::TaskParams>();
    // The counter marks the two sides of the suspension: 1 once the task has begun, 2 once the
    // content has handed control back. The captures live in the stored lambda and refer to locals
    // of this test, so the steps must run before the test returns.
    task->task = [&loading, &extraBuilt]() -> vl::TaskCoroutine {
        ++extraBuilt;
        co_await loading->loadExtraContentWithYield();
        ++extraBuilt;
    };
    manager->registerTask(task);
    manager->step();
    EXPECT_EQ(extraBuilt, 1) << "the task gave up its step inside the content";
    // The first step ends before the strip is built, so the strip appears only with the second
    // step.
    EXPECT_EQ(content->loadingObject(), nullptr);
    manager->step();
    EXPECT_EQ(extraBuilt, 2);
    EXPECT_NE(content->loadingObject(), nullptr);
    // The splash is started only when both steps are done and its strip exists.
    loading->start();
    runtime.advanceFrames(2);
    snapshot("loading");
    loading->popFromStack();
}

}  // namespace
