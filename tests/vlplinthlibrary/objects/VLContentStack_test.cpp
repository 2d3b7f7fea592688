/*
 * Drives a content stack through pushes, pops, marks for a later pop, loading contents and its own
 * stop, and checks which contents remain and in which order their hooks ran. The fixture builds
 * modules whose contents write to one shared log when they are created, started and stopped, so a
 * test can compare the stack, read from bottom to top, with the log. Several tests clear the log
 * after their setup to look at the later steps alone. Fades and loading times pass when a test
 * advances the runtime, and the touch tests first insert the stack into the display's default
 * layer.
 */
#include "vlplinthlibrary/objects/VLContentStack.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ObjectsFixture.h"
#include "platform/Device.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"

using nlohmann::json;
using vl::VLContent;

namespace {

// A content that logs its creation, start and stop with their arguments.
class LoggingContent : public VLContent {
public:
    // The pointer is null until a module fills features in, as with the bare stranger in
    // PushUnderAContent.
    vl::VLGameObject* gameObject() override { return features.get(); }
    std::shared_ptr<vl::VLGameObject> features;
};

// The stack is declared last, so it is built after the world and the log and destroyed before
// them; the hooks of its contents capture the fixture and write to that log.
struct VLContentStack : ::testing::Test {
    testsupport::DisplayWorld world;
    std::vector<std::string> log;
    std::shared_ptr<vl::VLContentStack> stack = makeStack({});

    std::shared_ptr<vl::VLContentStack> makeStack(vl::VLContentStackConfig config) {
        auto made = vl::VLContentStack::create(world.context, std::move(config));
        // A game object that was never started ignores stop, so the tests that stop the stack
        // depend on this start.
        made->gameObject().start();
        return made;
    }
    // A module whose contents are named `name`.
    vl::VLContentModulePtr module(const std::string& name) {
        return std::make_shared<const vl::VLContentModule>(
            vl::VLContentModule{[this, name](vl::VLContentStack&, const vl::VLContentParams& params) {
                // Null arguments add nothing to the entry, others are appended as JSON: name A
                // with the array 1, "x" logs new A[1,"x"], and without arguments new A.
                log.push_back("new " + name + (params.args.is_null() ? "" : params.args.dump()));
                auto content = std::make_shared<LoggingContent>();
                content->name = name;
                vl::VLGameObject::Callbacks callbacks;
                callbacks.onStart = [this, name](const json& args) {
                    log.push_back("start " + name + (args.is_null() ? "" : args.dump()));
                };
                callbacks.onStop = [this, name](const json&) { log.push_back("stop " + name); };
                content->features = vl::VLGameObject::create(world.context, std::move(callbacks));
                return content;
            }});
    }
    std::shared_ptr<VLContent> push(const std::string& name) { return stack->pushContentAndStart(module(name)); }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        // Positions count from 1 at the bottom up to the amount at the top, so the names come out
        // bottom first.
        for (int i = 1; i <= stack->getAmountContents(); ++i) result.push_back(stack->peekContent(i)->name);
        return result;
    }
};

TEST_F(VLContentStack, AMarkedContentIsPoppedOnceItComesToTheTop) {
    auto a = push("A");
    auto b = push("B");
    auto c = push("C");
    log.clear();
    // B lies under C and cannot leave yet: it is stopped at once and marked, but keeps its place
    // and its link to the stack.
    EXPECT_EQ(stack->popOrStopContent(b), b);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(b->currentContentStack(), stack.get());
    // Popping C brings the marked B to the top, and the same call pops it too, going from three
    // contents to one. B was stopped earlier, so its stop is not logged again.
    EXPECT_EQ(stack->popContent(), c);
    EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(log, (std::vector<std::string>{"stop B", "stop C"}));
    EXPECT_EQ(b->currentContentStack(), nullptr);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(VLContentStack, TheAutoPopCheckLooksOnlyAtTheTop) {
    auto a = push("A");
    auto b = push("B");
    push("C");
    stack->setWillPopContent(b);
    // Taking A from the bottom leaves C on top, so the mark on B has no effect yet and B stays.
    EXPECT_EQ(stack->popContentAtIndex(1), a);
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
}

TEST_F(VLContentStack, IndexRulesForPushPeekAndPop) {
    push("A");
    push("B");
    // An index of zero or less counts back from the amount plus one: with two contents -1 is 2 + 1
    // - 1 = 2. X takes that place and B moves up.
    stack->pushContentAtIndex(-1, module("X"));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "X", "B"}));
    EXPECT_EQ(stack->peekContent(-2)->name, "X");
    // Peeking at 0 gives the top, the same as peeking without an index.
    EXPECT_EQ(stack->peekContent(0)->name, "B");
    EXPECT_EQ(stack->peekContent()->name, "B");
    EXPECT_EQ(*stack->getIndexOfContent(*stack->peekContent(2)), 2);
    try {
        // Popping is stricter than peeking: with three contents 0 becomes 3 + 1 + 0 = 4, where
        // nothing lies. The call throws with that computed index in its text, and the stack keeps
        // its three contents.
        stack->popContentAtIndex(0);
        FAIL() << "no error";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "WARNING : VLContentStack : popContentAtIndex : there is no content at index 4 .");
    }
    EXPECT_EQ(stack->getAmountContents(), 3);
}

TEST_F(VLContentStack, PushUnderAContent) {
    auto only = push("A");
    // Going under the bottom content makes X the new index 1.
    auto x = stack->pushUnderContent(*only, module("X"));
    EXPECT_EQ(names(), (std::vector<std::string>{"X", "A"}));
    LoggingContent stranger;
    // A content that is not on this stack gives no place to push under, so the result is null and
    // the amount is unchanged.
    EXPECT_EQ(stack->pushUnderContent(stranger, module("Y")), nullptr);
    EXPECT_EQ(stack->getAmountContents(), 2);
    EXPECT_EQ(x->currentContentStack(), stack.get());
}

TEST_F(VLContentStack, PushArgumentsReachTheModuleAndTheStartHook) {
    stack->pushContentAndStart(module("A"), json::array({1, "x"}));
    stack->pushContent(module("B"));
    // The same arguments reach both the module and the start hook. B was pushed without a start,
    // so it has a creation entry and no start entry.
    EXPECT_EQ(log, (std::vector<std::string>{"new A[1,\"x\"]", "start A[1,\"x\"]", "new B"}));
}

TEST_F(VLContentStack, PopAllAndEmptyStackWarning) {
    push("A");
    auto b = push("B");
    stack->setWillPopContent(b);
    // A lies below B, so this marks A as well; both contents carry a mark when the stack is
    // emptied.
    stack->popOrStopContent(stack->peekContent(1));
    stack->popAllContents();
    EXPECT_TRUE(stack->isEmpty());
    // The marks go with their contents, yet hasAutoPopSet stays true here; it turns false once the
    // stack's game object is stopped, as the next test shows.
    EXPECT_TRUE(stack->hasAutoPopSet());
    EXPECT_FALSE(stack->willAutoPop(*b));
    testing::internal::CaptureStdout();
    // Popping from an empty stack prints a warning and returns null, where popping by a bad index
    // throws.
    EXPECT_EQ(stack->popContent(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING : VLContentStack : attempting to popContent on an empty contentStack .\n");
}

TEST_F(VLContentStack, StoppingTheStackRunsItsHookFirstThenStopsContentsTopFirst) {
    vl::VLContentStackConfig config;
    // gameObjectConfig is optional and empty by default, so it must be given a value before its
    // callbacks can be set.
    config.gameObjectConfig.emplace();
    config.gameObjectConfig->callbacks.onStop = [this](const json&) { log.push_back("stack stop"); };
    stack = makeStack(config);
    push("A");
    push("B");
    log.clear();
    stack->gameObject().stop();
    // The stack's own hook comes before those of its contents, the reverse of a plain parent and
    // child, where the child stops first.
    EXPECT_EQ(log, (std::vector<std::string>{"stack stop", "stop B", "stop A"}));
    EXPECT_TRUE(stack->isEmpty());
    EXPECT_FALSE(stack->hasAutoPopSet());
}

TEST_F(VLContentStack, PathsOfContents) {
    auto& modules = world.context.get<vl::VLContentModules>();
    modules.registerModule("game.MyContent", module("M"));
    auto byPath = stack->pushContent(std::string("game.MyContent"));
    auto byRecord = stack->pushContent(module("R"));
    // An unregistered path does not fail: the default content is pushed in its place, and its path
    // is the one reported below.
    auto fallback = stack->pushContent(std::string("game.Missing"));
    EXPECT_EQ(stack->getPathOfContent(*byPath), "game.MyContent");
    // A content pushed as a module object has no path to report.
    EXPECT_EQ(stack->getPathOfContent(*byRecord), std::nullopt);
    EXPECT_EQ(stack->getPathOfContent(*fallback), "vlplinthlibrary.VLDefaultContent");
    EXPECT_EQ(stack->pushContent(std::monostate{})->name, "");  // the default content
}

TEST_F(VLContentStack, TheDefaultContentFadesInAndOnATouchFadesOutAndLeaves) {
    int below = 0;
    auto under = world.display.newRect(nullptr, 240, 160, 480, 320);
    under->addTouchListener([&below](const platform::TouchEvent&) { return ++below, true; });
    // The rect covers the whole 480 by 320 screen and is moved to the back, so it counts just
    // those touches that the stack lets through.
    under->toBack();
    world.display.defaultLayer()->insert(stack);
    auto content = stack->pushContentAndStart(std::monostate{});
    EXPECT_TRUE(content->isVisible());
    EXPECT_NE(world.context.get<vl::VLTouchLocker>().touchLock(*stack), nullptr) << "locked while it fades in";
    world.runtime.advance(600);  // the facility's default time
    EXPECT_EQ(world.context.get<vl::VLTouchLocker>().touchLock(*stack), nullptr);
    world.display.touch().dispatch(1, platform::TouchPhase::Began, 10, 10);
    EXPECT_EQ(below, 1) << "a touch beside it reaches what lies below";
    // This touch hits the content in the centre. It starts the fade out and locks the stack again;
    // the content is popped and the lock released when the fade ends.
    world.display.touch().dispatch(2, platform::TouchPhase::Began, 240, 160);
    EXPECT_EQ(stack->getAmountContents(), 1) << "it fades out first";
    EXPECT_NE(world.context.get<vl::VLTouchLocker>().touchLock(*stack), nullptr);
    world.runtime.advance(600);
    EXPECT_TRUE(stack->isEmpty());
    EXPECT_EQ(world.context.get<vl::VLTouchLocker>().touchLock(*stack), nullptr);
}

TEST_F(VLContentStack, StoppingTheStackDuringTheDefaultContentsFadeLeavesItUnlocked) {
    world.display.defaultLayer()->insert(stack);
    stack->pushContentAndStart(std::monostate{});
    world.runtime.advance(100);
    // The stop comes 100 ms into the fade in, so the fade never reaches the end where it would
    // release its lock; stopping has to release it instead.
    stack->gameObject().stop();
    EXPECT_TRUE(stack->isEmpty());
    EXPECT_EQ(world.context.get<vl::VLTouchLocker>().touchLock(*stack), nullptr);
}

TEST_F(VLContentStack, BehindTheLoadingContentTheRealContentArrivesOnTop) {
    vl::VLLoadingConfig loading;
    // loadingTime is in milliseconds: at 900 the loading content is still there with the one under
    // it, and at 1100 the real content has replaced it.
    loading.params = {{"loadingTime", 1000}};
    loading.callback = [this] { log.push_back("loading callback"); };
    stack->pushContentAndStartWithConfigurableLoading(loading, module("Real"), json::array({"arg"}));
    ASSERT_EQ(stack->getAmountContents(), 1);
    auto loadingContent = stack->peekContent();

    // A content pushed under the loading one stays under it, and under the real one.
    stack->pushUnderContentAndStart(*loadingContent, module("Under"));
    EXPECT_EQ(stack->peekContent(1)->name, "Under");
    world.runtime.advance(900);
    EXPECT_EQ(stack->getAmountContents(), 2);
    world.runtime.advance(200);
    EXPECT_EQ(names(), (std::vector<std::string>{"Under", "Real"}));
    // The callback runs after the loading time and before the module, so the real content is not
    // created until loading is over. Its arguments are kept until then and reach both the module
    // and the start hook.
    EXPECT_EQ(log, (std::vector<std::string>{"new Under", "start Under", "loading callback", "new Real[\"arg\"]",
                                             "start Real[\"arg\"]"}));
    EXPECT_EQ(loadingContent->currentContentStack(), nullptr);
}

TEST_F(VLContentStack, TheLoadingContentSwallowsTouchesWhileShown) {
    int touches = 0;
    auto below = world.display.newRect(nullptr, 240, 160, 480, 320);
    below->addTouchListener([&](const platform::TouchEvent&) { return ++touches, true; });
    below->toBack();
    world.display.defaultLayer()->insert(stack);
    // No configuration is given, so the default loading time applies, and the 5100 ms below are
    // enough to pass it.
    stack->pushContentAndStartWithLoading(module("Real"));
    world.display.touch().dispatch(1, platform::TouchPhase::Began, 10, 10);
    // The touch lies near the corner, so the loading content takes touches over more than the
    // middle of the screen.
    EXPECT_EQ(touches, 0);
    world.runtime.advance(5100);
    world.display.touch().dispatch(1, platform::TouchPhase::Began, 10, 10);
    EXPECT_EQ(touches, 1);
}

TEST_F(VLContentStack, OnTheSimulatorNoLoadingContentIsShown) {
    platform::DeviceInfo simulator;
    simulator.isSimulator = true;
    // The stack exists already, so the device information is looked up at the push and not when
    // the stack is created.
    world.context.set(std::make_shared<platform::DeviceInfo>(simulator));
    vl::VLLoadingConfig loading;
    loading.callback = [this] { log.push_back("loading callback"); };
    stack->pushContentAndStartWithConfigurableLoading(loading, module("Real"));
    // Even without a loading content the push is not immediate: the stack is still empty when the
    // call returns, and the callback and the content follow within the next 20 ms.
    EXPECT_TRUE(stack->isEmpty());
    world.runtime.advance(20);
    EXPECT_EQ(names(), (std::vector<std::string>{"Real"}));
    EXPECT_EQ(log, (std::vector<std::string>{"loading callback", "new Real", "start Real"}));
}

TEST_F(VLContentStack, TheBackingCoversTheScreenWithAMargin) {
    const platform::Bounds bounds = stack->contentBounds();
    // The screen is 480 by 320 and the margin 8 on each side, which gives -8 to 488 across and -8
    // to 328 down.
    EXPECT_DOUBLE_EQ(bounds.xMin, -8);
    EXPECT_DOUBLE_EQ(bounds.yMin, -8);
    EXPECT_DOUBLE_EQ(bounds.xMax, 488);
    EXPECT_DOUBLE_EQ(bounds.yMax, 328);
}

}  // namespace
