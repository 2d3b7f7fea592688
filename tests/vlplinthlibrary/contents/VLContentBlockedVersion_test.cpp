// Tests of the outdated-version box, alone and from the minimum-version gate.
#include "vlplinthlibrary/contents/VLContentBlockedVersion.h"

#include <gtest/gtest.h>

#include "ContentsFixture.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"
#include "vlplinthlibrary/persistence/VLVersionChecker.h"

using nlohmann::json;

namespace {

// Pushes the outdated-version box onto the fixture's stack, drives it with its buttons or the back
// key, and checks when its answer arrives and what is left behind. The callback given in push()
// collects the answers, which come only once the closing animation is over, so the tests call
// settle() both before acting and before reading them. The version gate is tested separately,
// because it makes a stack of its own and answers through its own callback.
class VLContentBlockedVersion : public contentstest::ContentsFixture {
protected:
    std::shared_ptr<vl::VLContentBlockedVersion> push(bool canClose) {
        vl::VLContentBlockedVersionParams params;
        params.canClose = canClose;
        params.callback = [this](const std::string& button) { answers.push_back(button); };
        // Wrapping the box in a module sends it through the stack's normal push and start. The
        // parameters are captured by copy, so the module does not depend on this function's
        // locals. The static cast below holds because this factory builds no other type.
        auto module = std::make_shared<const vl::VLContentModule>(vl::VLContentModule{
            [params](vl::VLContentStack& on, const vl::VLContentParams&) -> std::shared_ptr<vl::VLContent> {
                return vl::VLContentBlockedVersion::create(on, params);
            }});
        return std::static_pointer_cast<vl::VLContentBlockedVersion>(
            stack->pushContentAndStart(vl::VLContentModulePtr(module)));
    }
    std::vector<std::string> answers;
};

TEST_F(VLContentBlockedVersion, ClosableBoxClosesWithTheButtonItsPlayerChose) {
    struct Case {
        const char* way;
        std::string answer;
    };
    // The back key has no answer of its own: on a closable box it counts as "later".
    for (const Case& c : {Case{"later", "later"}, Case{"back", "later"}, Case{"update", "update"}}) {
        answers.clear();
        auto box = push(true);
        settle();
        ASSERT_TRUE(box->isVisible());
        if (std::string(c.way) == "later") box->later();
        if (std::string(c.way) == "back") pressBack();
        if (std::string(c.way) == "update") box->update();
        EXPECT_TRUE(answers.empty()) << c.way << ": the answer comes after the closing animation";
        settle();
        EXPECT_EQ(answers, std::vector<std::string>{c.answer}) << c.way;
        EXPECT_TRUE(stack->isEmpty()) << c.way;
        // The test still holds the box, but a closed content reports no active state at all,
        // rather than false.
        EXPECT_EQ(box->active(), std::nullopt);
    }
}

TEST_F(VLContentBlockedVersion, BoxThatMayNotCloseStaysThroughUpdateAndBackKey) {
    auto box = push(false);
    settle();
    // Without permission to close, neither repeated updates nor the back key may produce an answer
    // or take the box off the stack.
    box->update();
    box->update();
    pressBack();
    settle();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(stack->peekContent(), box);
    EXPECT_EQ(box->active(), true);
    EXPECT_EQ(box->title(), "This game is outdated,\n please update!");
    snapshot("blocked-version");
}

TEST_F(VLContentBlockedVersion, StaysAboveWhatIsCreatedLater) {
    push(false);
    settle();
    // The cover is inserted after the stack and therefore lies above it. The box raises its stack
    // at intervals of kRaiseEveryMs, so waiting 20 ms longer than one interval must bring it back
    // on top.
    auto cover = platform::Rect::create(480, 320);
    display->stage().insert(cover);
    runtime.advance(vl::VLContentBlockedVersion::kRaiseEveryMs + 20);
    // Child indexes start at 1, so the index numChildren() is the topmost child.
    EXPECT_EQ(display->stage().child(display->stage().numChildren()).get(), stack.get());
}

TEST_F(VLContentBlockedVersion, VersionGateShowsItOnAStackOfItsOwnThatGoesWithIt) {
    vl::VLVersionChecker gate(context, vl::VLVersionCheckerParams{1});
    json answer;
    // The count taken here proves two things: the gate adds exactly one object to the stage, and
    // nothing of it remains after the answer.
    const int before = display->stage().numChildren();
    ASSERT_TRUE(gate.showBlockedVersionPopup([&](const json& a) { answer = a; }));
    ASSERT_EQ(display->stage().numChildren(), before + 1);
    auto gateStack = std::dynamic_pointer_cast<vl::VLContentStack>(display->stage().child(before + 1));
    ASSERT_NE(gateStack, nullptr);
    ASSERT_EQ(gateStack->getAmountContents(), 1);
    EXPECT_NE(std::dynamic_pointer_cast<vl::VLContentBlockedVersion>(gateStack->peekContent()), nullptr);
    settle();
    pressBack();  // no remote tag forbids closing
    settle();
    EXPECT_EQ(answer, "later");
    EXPECT_EQ(gateStack->parent(), nullptr) << "the gate's stack is removed before the callback runs";
    EXPECT_EQ(display->stage().numChildren(), before);
}

}  // namespace

namespace {

TEST_F(VLContentBlockedVersion, StoppingTheStackDuringTheIntroReleasesTheStacksTouchLock) {
    push(true);
    // 250 ms is well short of the 700 ms that settle() allows, so the box is popped in the middle
    // of its intro. Whatever the intro has locked or registered by then must be given back by the
    // stop itself, as no closing animation follows.
    runtime.advance(250);
    stack->popAllContents();
    EXPECT_EQ(context.get<vl::VLTouchLocker>().touchLock(*stack), nullptr);
    EXPECT_TRUE(context.get<vl::VLBackKeyListeners>().getSharedInstance().listeners().empty());
}

}  // namespace
