#include "vlplinthlibrary/controls/VLTableView.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "platform/display/Shapes.h"
#include "platform/display/SoftwareRenderer.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace {

struct VLTableView : ::testing::Test {
    testsupport::ControlsWorld world;
    std::vector<int> tapped;

    VLTableView() {
        auto& screen = world.context.get<vl::VLScreenDimensions>();
        screen.setContentSizeOverride(std::nullopt, 480);
        screen.recompute();
    }

    // A list of `count` rows on the stage whose rows are 200-wide rectangles;
    // with `images`, rows have normal and pressed backgrounds.
    std::shared_ptr<vl::VLTableView> make(int count, bool images = false) {
        vl::VLTableViewParams p;
        for (int i = 1; i <= count; ++i) p.data.push_back(i);
        p.callback = [](const nlohmann::json& data) {
            auto rect = platform::Rect::create(200, 50);
            rect->setAnchor(0, 0);
            rect->name = std::to_string(data.get<int>());
            return rect;
        };
        p.onRelease = [this](const platform::TouchEvent&, vl::VLTableRow& row) {
            tapped.push_back(row.id);
            return true;
        };
        if (images) {
            p.defaultImage = p.overImage = "Sprites/demo.png";
            p.bgWidth = 200, p.bgHeight = 50;
        }
        auto list = vl::VLTableView::newList(world.context, p);
        list->setX(0);
        world.display.stage().insert(list);
        return list;
    }
    static std::vector<int> shown(const vl::VLTableView& list) {
        std::vector<int> ids;
        for (const auto& row : list.rows()) ids.push_back(row->id);
        return ids;
    }
};

TEST_F(VLTableView, RendersTheVisibleRowsPlusTwoAndRecyclesOnDrag) {
    auto list = make(30);
    EXPECT_DOUBLE_EQ(list->viewSize(), 412);
    EXPECT_EQ(list->numRender(), 9);
    EXPECT_EQ(shown(*list), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    world.began(50, 100);
    for (int step = 1; step <= 13; ++step) world.moved(50, 100 - 10 * step);
    EXPECT_DOUBLE_EQ(list->listItems()->y(), -130);
    EXPECT_EQ(shown(*list), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_DOUBLE_EQ(list->rows().back()->y(), 600);
    world.ended(50, -30);
    EXPECT_TRUE(tapped.empty());

    // Dragging back down brings entries 2 and 1 back on top.
    world.runtime.advance(2000);
    world.began(50, 100);
    for (int step = 1; step <= 20; ++step) world.moved(50, 100 + 10 * step);
    EXPECT_EQ(list->rows().front()->id, 1);
}

TEST_F(VLTableView, TapsAreReleasesThatMovedLessThanTenUnits) {
    for (auto [travel, taps] : {std::pair{9.0, true}, {10.0, false}}) {
        tapped.clear();
        auto list = make(30);
        world.began(50, 150);
        world.moved(50, 150 + travel);
        world.ended(50, 150 + travel);
        EXPECT_EQ(!tapped.empty(), taps) << travel;
        list->cleanUp();
        list->removeSelf();
    }
}

TEST_F(VLTableView, APressHighlightsAfterOneHundredMilliseconds) {
    auto list = make(30, true);
    auto row = list->rows()[1];
    world.began(50, 80);  // entry 2: rows group y 0, list at top 20, row at 60
    world.runtime.advance(50);
    EXPECT_FALSE(row->pressedImage->isVisible());
    world.runtime.advance(100);
    EXPECT_TRUE(row->pressedImage->isVisible());
    world.ended(50, 80);
    EXPECT_FALSE(row->pressedImage->isVisible()) << "a release removes it unless taps select";
    EXPECT_EQ(tapped, std::vector<int>{2});

    list->enableSelected();
    world.tap(50, 80);
    world.tap(50, 140);
    EXPECT_FALSE(row->pressedImage->isVisible());
    EXPECT_TRUE(list->rows()[2]->pressedImage->isVisible()) << "the selection moves to the tapped row";
}

TEST_F(VLTableView, PullingPastTheTopFollowsByHalvesAndBouncesBack) {
    auto list = make(30);
    world.began(50, 100);
    world.moved(50, 115);
    world.moved(50, 130);
    EXPECT_DOUBLE_EQ(list->listItems()->y(), 30) << "the whole step while the offset is at most 20";
    world.moved(50, 150);
    EXPECT_DOUBLE_EQ(list->listItems()->y(), 40) << "then half the finger's movement";
    world.ended(50, 150);
    world.runtime.advance(100);
    EXPECT_GT(list->listItems()->y(), 0);
    world.runtime.advance(400);
    EXPECT_DOUBLE_EQ(list->listItems()->y(), 0);
}

TEST_F(VLTableView, AShortListSettlesBackAfterAFling) {
    auto list = make(5);
    EXPECT_EQ(list->numRender(), 5);
    world.began(50, 200);
    world.moved(50, 170);
    world.moved(50, 120);
    world.ended(50, 120);
    world.runtime.advance(1500);
    EXPECT_DOUBLE_EQ(list->listItems()->y(), 0);
    EXPECT_EQ(shown(*list), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(VLTableView, ScrollToReturnsToTheFirstRow) {
    auto list = make(30);
    world.began(50, 400);
    for (int step = 1; step <= 30; ++step) world.moved(50, 400 - 10 * step);
    world.ended(50, 100);
    world.runtime.advance(1000);
    ASSERT_GT(list->rows().front()->id, 1);
    list->scrollTo();
    world.runtime.advance(1000);
    EXPECT_EQ(list->rows().front()->id, 1);
    EXPECT_DOUBLE_EQ(list->listItems()->y(), 0);
}

TEST_F(VLTableView, TwoListsKeepTheirOwnState) {
    auto first = make(30);
    auto second = make(30);
    second->setX(240);
    world.began(300, 100);
    for (int step = 1; step <= 13; ++step) world.moved(300, 100 - 10 * step);
    world.ended(300, -30);
    world.runtime.advance(1000);
    EXPECT_DOUBLE_EQ(first->listItems()->y(), 0);
    EXPECT_LT(second->listItems()->y(), -100);
}

TEST_F(VLTableView, PictureOfAListMidGlide) {
    vl::VLTableViewParams p;
    for (int i = 1; i <= 40; ++i) p.data.push_back(i);
    p.rowSize = 44;
    p.backgroundColor = platform::Color{0.12f, 0.3f, 0.22f, 1};
    p.callback = [](const nlohmann::json& data) {
        auto row = platform::Rect::create(300, 38);
        row->setAnchor(0, 0);
        const float shade = data.get<int>() % 2 == 0 ? 0.45f : 0.62f;
        row->setFillColor(platform::Color{0.25f, shade, 0.32f, 1});
        return row;
    };
    auto list = vl::VLTableView::newList(world.context, p);
    list->setX(90);
    world.display.defaultLayer()->insert(list);
    world.began(200, 300);
    world.moved(200, 260);
    world.moved(200, 200);
    world.ended(200, 200);
    world.runtime.advanceFrames(4);
    EXPECT_LT(list->listItems()->y(), -100) << "still gliding up";

    platform::SoftwareRenderer renderer(480, 320);
    world.display.render(renderer);
    EXPECT_TRUE(renderer.savePng(testsupport::ControlsWorld::pictureFolder() / "VLTableView-glide.png"));
}

}  // namespace
