/*
 * Opens and closes pop-ups whose content comes from a factory registered as a module, and watches
 * what reaches a full-screen rectangle beneath them. The factory's cleanup and the close callbacks
 * write to one log, so its order shows the sequence of closing.
 */
#include "vlplinthlibrary/controls/VLPopUp.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace {

struct Dialogs : vl::VLPopUpContentFactory {
    std::vector<std::string>* log;
    int made = 0;
    explicit Dialogs(std::vector<std::string>* events) : log(events) {}
    vl::VLPopUpContent newContent(const nlohmann::json& params) override {
        // An empty content has neither an object nor a cleanup, which is how a factory declines to
        // show anything.
        if (params.value("empty", false)) return {};
        auto box = platform::Rect::create(100, 60);
        box->setPosition(240, 160);
        box->name = "dialog" + std::to_string(++made);
        std::weak_ptr<platform::Rect> weak = box;
        // Records whether the box still had a parent when the cleanup ran. The weak pointer keeps
        // the cleanup from prolonging the box's life.
        return {box, [this, weak] { log->push_back(std::string("clean ") + (weak.lock()->parent() ? "shown" : "gone")); }};
    }
};

// The log is declared before the factory that keeps its address, and the world before the pop-up
// that uses its context, so each outlives its user.
struct VLPopUp : ::testing::Test {
    testsupport::ControlsWorld world;
    std::vector<std::string> log;
    std::shared_ptr<Dialogs> dialogs = std::make_shared<Dialogs>(&log);
    vl::VLPopUp popUp{world.context};
    int belowTouches = 0;

    VLPopUp() {
        world.context.get<vl::VLModuleRegistry>().add("dialogs.Box", [this](vl::ModuleLoad&) {
            return vl::Module::of(dialogs).with<vl::VLPopUpContentFactory>(dialogs);
        });
        auto below = platform::Rect::create(480, 320);
        below->setPosition(240, 160);
        // Counts every phase, so one tap that gets through adds two: touch-down and release.
        below->addTouchListener([this](const platform::TouchEvent&) { return ++belowTouches, true; });
        world.display.defaultLayer()->insert(below);
    }
};

TEST_F(VLPopUp, TheUnderlaySwallowsTouchesUntilClosed) {
    popUp.openPopUp("dialogs.Box");
    world.tap(20, 20);
    EXPECT_EQ(belowTouches, 0);
    popUp.closePopUp([&] { log.push_back(popUp.isOpen() ? "then open" : "then closed"); });
    // Cleanup runs while the dialog is still on the display; the caller's continuation follows
    // once the pop-up counts as closed.
    EXPECT_EQ(log, (std::vector<std::string>{"clean shown", "then closed"}));
    world.tap(20, 20);
    EXPECT_EQ(belowTouches, 2);
    bool called = false;
    popUp.closePopUp([&] { called = true; });
    EXPECT_TRUE(called) << "closing with nothing open still continues";
}

TEST_F(VLPopUp, ASecondPopUpReplacesTheFirstAndAnEmptyContentLeavesNothing) {
    popUp.openPopUp("dialogs.Box");
    auto firstUnderlay = popUp.underlay();
    popUp.openPopUp("dialogs.Box");
    EXPECT_EQ(firstUnderlay->parent(), nullptr) << "no orphaned underlay";
    EXPECT_EQ(popUp.current()->name, "dialog2");
    // One close has to be enough after two openings: an underlay left from the first would still
    // swallow this tap.
    popUp.closePopUp();
    world.tap(20, 20);
    EXPECT_EQ(belowTouches, 2);
    popUp.openPopUp("dialogs.Box", {{"empty", true}});
    EXPECT_FALSE(popUp.isOpen());
}

}  // namespace
