/*
 * Checks a tab bar that swaps a content object when a tab is released. A stub stands behind both
 * the style and the audio module, and it writes to the same `log` as the content, insert and
 * remove callbacks, so the tests can compare the order of events across all of them. make() builds
 * three tabs, and selected() and release() address them by 1-based index. The last test renders a
 * gliding scroll list beside the tabs to a picture.
 */
#include "vlplinthlibrary/controls/VLTabView.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "platform/display/SoftwareRenderer.h"
#include "vlplinthlibrary/controls/VLScrollList.h"
#include "StyleButtonsStub.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace {

struct VLTabView : ::testing::Test {
    testsupport::ControlsWorld world;
    std::vector<std::string> log;
    std::shared_ptr<testsupport::StyleButtonsStub> style = std::make_shared<testsupport::StyleButtonsStub>();
    std::shared_ptr<vl::VLTabView> tabs;

    VLTabView() {
        style->kit = &world.kit, style->log = &log;
        auto& registry = world.context.get<vl::VLModuleRegistry>();
        // Both module names yield the same stub object, which is why sounds end up in the log next
        // to the content events.
        for (const char* name : {"vlplinthlibrary.VLStyle", "vlplinthlibrary.VLAudio"}) {
            registry.add(name, [this](vl::ModuleLoad&) {
                return vl::Module::of(style)
                    .with<vl::contract::StyleStateButtons>(style)
                    .with<vl::contract::SoundPlayer>(style);
            });
        }
    }
    // `adjust` runs after the defaults are filled in, so a test can override any of them before
    // the view is created.
    void make(std::function<void(vl::VLTabViewParams&)> adjust = nullptr) {
        vl::VLTabViewParams p;
        for (auto [label, width] : {std::pair{"Frogs", 80.0}, {"Upgrade", 100.0}, {"Shop", 60.0}}) {
            vl::VLTabRecord tab;
            tab.label = label, tab.sound = std::string("tab") + label;
            // Both looks of a tab have the same width, so selecting one does not change the
            // spacing that the layout test measures.
            tab.defaultParams = {{"width", width}};
            tab.selectedParams = {{"width", width}};
            p.buttons.push_back(tab);
        }
        p.buttonOffsetX = 6;
        p.contentViewParams.y = 60;
        p.contentCallback = [this](int index) -> std::shared_ptr<platform::DisplayObject> {
            log.push_back("make " + std::to_string(index));
            // The third tab stands for one without content; the attempt is still logged before
            // null is returned.
            if (index == 3) return nullptr;
            auto content = platform::Rect::create(200, 100);
            content->name = "content" + std::to_string(index);
            return content;
        };
        p.onInsert = [this](vl::VLTabView&, platform::DisplayObject& c) { log.push_back("insert " + c.name); };
        p.onRemove = [this](vl::VLTabView&, platform::DisplayObject& c) {
            // The parent is looked at during the callback, so the log tells whether the old
            // content was still on display when its removal was announced.
            log.push_back("remove " + c.name + (c.parent() ? " shown" : " gone"));
        };
        if (adjust) adjust(p);
        tabs = vl::VLTabView::create(world.context, p);
        world.display.defaultLayer()->insert(tabs);
    }
    // A tab counts as selected when its state button is in the state named `true`. The index must
    // lie between 1 and the number of tabs, since it is not checked.
    bool selected(int index) const {
        auto* state = dynamic_cast<vl::VLStateButton*>(tabs->buttons()[static_cast<size_t>(index - 1)].get());
        return state && state->currentState() == std::optional<vl::VLStateName>(vl::VLStateName{true});
    }
    void release(int index) {
        // Taps the middle of the tab's bounds on the stage, so it follows the layout instead of
        // relying on fixed coordinates.
        const platform::Bounds b = tabs->buttons()[static_cast<size_t>(index - 1)]->contentBounds();
        world.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    }
};

TEST_F(VLTabView, ReleasingATabSwapsTheContentInOrder) {
    make();
    EXPECT_EQ(log, (std::vector<std::string>{"make 1", "insert content1"}));
    EXPECT_TRUE(selected(1));
    log.clear();
    // New content is made before the old one is removed. That order is what lets a tab without
    // content leave the current one in place.
    release(2);
    EXPECT_EQ(log, (std::vector<std::string>{"sound tabUpgrade", "make 2", "remove content1 shown", "insert content2"}));
    EXPECT_TRUE(selected(2));
    EXPECT_FALSE(selected(1));
    // The last child of a group is drawn on top.
    EXPECT_EQ(tabs->buttonView().child(tabs->buttonView().numChildren()), tabs->buttons()[1]) << "selected tab in front";
    EXPECT_EQ(tabs->getContent()->name, "content2");
    const platform::Bounds content = tabs->getContent()->contentBounds();
    EXPECT_DOUBLE_EQ(content.xMin, 0);
    EXPECT_DOUBLE_EQ(content.yMin, 60);

    log.clear();
    release(2);
    EXPECT_TRUE(log.empty()) << "the selected tab has no release action";
    // The callback returns null here, so no remove or insert follows and content2 stays.
    release(3);
    EXPECT_EQ(log, (std::vector<std::string>{"sound tabShop", "make 3"}));
    EXPECT_TRUE(selected(2)) << "a tab without content changes nothing";
}

TEST_F(VLTabView, TabsFollowEdgeToEdgePlusTheOffset) {
    make();
    std::vector<double> lefts;
    for (const auto& button : tabs->buttons()) lefts.push_back(button->contentBounds().xMin);
    // The distance between left edges is a tab's width plus the offset: 80 + 6 = 86, then 100 + 6
    // = 106.
    EXPECT_DOUBLE_EQ(lefts[1] - lefts[0], 86);
    EXPECT_DOUBLE_EQ(lefts[2] - lefts[1], 106);
}

TEST_F(VLTabView, AnInitialIndexPastTheTabsSelectsNone) {
    // Index 5 still reaches the content callback, although there are only three tabs to mark.
    make([](vl::VLTabViewParams& p) { p.initialContentIndex = 5; });
    EXPECT_EQ(tabs->getContent()->name, "content5");
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(selected(i)) << i;
}

TEST_F(VLTabView, PictureOfAListMidFlickBesideTheTabs) {
    make();
    tabs->setPosition(250, 20);
    vl::VLScrollListParams p;
    p.numItems = 30;
    p.itemCallback = [](int index, int) {
        auto row = platform::Rect::create(200, 36);
        const float shade = index % 2 == 0 ? 0.35f : 0.6f;
        row->setFillColor(platform::Color{0.2f, shade, 0.3f, 1});
        return row;
    };
    p.centerX = 120, p.centerY = 160;
    p.yOffset = 4;
    p.disableFocus = true;
    p.topBorder = 0, p.bottomBorder = 320;
    auto list = vl::VLScrollList::newVerticalScrollList(world.context, p);
    world.display.defaultLayer()->insert(list);
    // The finger travels 130 units up in little more than 80 ms, so the list is let go at speed.
    world.began(120, 250);
    world.runtime.advance(80);
    world.moved(120, 120);
    world.ended(120, 120);
    world.runtime.advanceFrames(6);
    EXPECT_TRUE(list->isMomentumRunning()) << "still gliding";
    // The finger itself dragged 130 units, so anything beyond that comes from the glide.
    EXPECT_LT(list->itemsGroup().contentBounds().yMin, -130);

    platform::SoftwareRenderer renderer(480, 320);
    world.display.render(renderer);
    EXPECT_TRUE(renderer.savePng(testsupport::ControlsWorld::pictureFolder() / "VLScrollList-flick.png"));
}

}  // namespace
