/*
 * Checks a scrolling table that keeps a small set of row objects and reuses them for the entries
 * that come into view. The tests drive it with touches and simulated time, then read the offset of
 * listItems(), the ids in rows() and, for grouped data, the positions of headers(). Plain lists
 * come from make() and lists grouped by colour from makeGrouped(). Offsets are negative when
 * scrolled up, and a row's id is the 1-based position of its entry.
 */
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
        // The override takes effect through recompute(), and both run before a list is built
        // because the expected view size depends on them.
        screen.setContentSizeOverride(std::nullopt, 480);
        screen.recompute();
    }

    // A list of `count` rows on the stage whose rows are 200-wide rectangles;
    // with `images`, rows have normal and pressed backgrounds.
    std::shared_ptr<vl::VLTableView> make(int count, bool images = false) {
        vl::VLTableViewParams p;
        // The data are the numbers 1 to `count`, so an entry's value equals its row id.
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
            // Normal and pressed backgrounds share one picture; the tests tell them apart by
            // visibility, not by pixels.
            p.defaultImage = p.overImage = "Sprites/demo.png";
            p.bgWidth = 200, p.bgHeight = 50;
        }
        auto list = vl::VLTableView::newList(world.context, p);
        list->setX(0);
        world.display.stage().insert(list);
        return list;
    }
    // Ids are given in the order of rows(), so the result also shows where a reused row was put
    // back.
    static std::vector<int> shown(const vl::VLTableView& list) {
        std::vector<int> ids;
        for (const auto& row : list.rows()) ids.push_back(row->id);
        return ids;
    }
};

TEST_F(VLTableView, RendersTheVisibleRowsPlusTwoAndRecyclesOnDrag) {
    auto list = make(30);
    EXPECT_DOUBLE_EQ(list->viewSize(), 412);
    // Rows are 60 apart, so 412 / 60 = 6.87 means seven rows for the view, and two spare ones make
    // 9.
    EXPECT_EQ(list->numRender(), 9);
    EXPECT_EQ(shown(*list), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    world.began(50, 100);
    // Thirteen steps of 10 scroll by 130. Rows 1 and 2 end at 60 and 120, so both have left the
    // top and return as 10 and 11; entry 11 then lies at 10 * 60 = 600.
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
    // The two distances sit on either side of the limit: 9 is still a tap, while exactly 10 is
    // already a drag.
    for (auto [travel, taps] : {std::pair{9.0, true}, {10.0, false}}) {
        tapped.clear();
        auto list = make(30);
        world.began(50, 150);
        world.moved(50, 150 + travel);
        world.ended(50, 150 + travel);
        EXPECT_EQ(!tapped.empty(), taps) << travel;
        // The next pass puts a new list in the same place, so the old one has to go or both would
        // lie under the touch.
        list->cleanUp();
        list->removeSelf();
    }
}

TEST_F(VLTableView, APressHighlightsAfterOneHundredMilliseconds) {
    auto list = make(30, true);
    auto row = list->rows()[1];
    world.began(50, 80);  // entry 2: rows group y 0, list at top 20, row at 60
    // At 50 ms the press is still too short to highlight; the next step brings it to 150 ms, past
    // the delay.
    world.runtime.advance(50);
    EXPECT_FALSE(row->pressedImage->isVisible());
    world.runtime.advance(100);
    EXPECT_TRUE(row->pressedImage->isVisible());
    world.ended(50, 80);
    EXPECT_FALSE(row->pressedImage->isVisible()) << "a release removes it unless taps select";
    EXPECT_EQ(tapped, std::vector<int>{2});

    // Once taps select, the highlight outlives the release. With the list's top at 20, a tap at 80
    // hits entry 2 and a tap at 140 hits entry 3, which takes the highlight over.
    list->enableSelected();
    world.tap(50, 80);
    world.tap(50, 140);
    EXPECT_FALSE(row->pressedImage->isVisible());
    EXPECT_TRUE(list->rows()[2]->pressedImage->isVisible()) << "the selection moves to the tapped row";
}

TEST_F(VLTableView, PullingPastTheTopFollowsByHalvesAndBouncesBack) {
    auto list = make(30);
    world.began(50, 100);
    // The first step moves the list to 15. That is not above 20, so the next 15 also count in full
    // and give 30. Now the offset is above 20, and the last 20 units of finger travel add only 10,
    // giving 40.
    world.moved(50, 115);
    world.moved(50, 130);
    EXPECT_DOUBLE_EQ(list->listItems()->y(), 30) << "the whole step while the offset is at most 20";
    world.moved(50, 150);
    EXPECT_DOUBLE_EQ(list->listItems()->y(), 40) << "then half the finger's movement";
    world.ended(50, 150);
    // After 100 ms the list is still on its way back; 400 ms later it has to rest at exactly 0.
    world.runtime.advance(100);
    EXPECT_GT(list->listItems()->y(), 0);
    world.runtime.advance(400);
    EXPECT_DOUBLE_EQ(list->listItems()->y(), 0);
}

TEST_F(VLTableView, AShortListSettlesBackAfterAFling) {
    auto list = make(5);
    // Five rows take 5 * 60 = 300 of the 412 units, so there is nothing to scroll to and no row to
    // reuse. The 80 units dragged below must be undone completely.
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
    // Without this the test would prove nothing, because a list still showing row 1 has nowhere to
    // return to.
    ASSERT_GT(list->rows().front()->id, 1);
    // Called without an argument, it goes back to the top.
    list->scrollTo();
    world.runtime.advance(1000);
    EXPECT_EQ(list->rows().front()->id, 1);
    EXPECT_DOUBLE_EQ(list->listItems()->y(), 0);
}

TEST_F(VLTableView, TwoListsKeepTheirOwnState) {
    auto first = make(30);
    auto second = make(30);
    // The first list's rows cover x from 0 to 200, so a touch at x = 300 reaches the second list
    // alone.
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
    // Rows are 44 apart but the rectangles are 38 high, which leaves 6 units of background between
    // them.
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
    // The finger moved exactly 100 units, so a larger offset shows the glide adding to the drag.
    EXPECT_LT(list->listItems()->y(), -100) << "still gliding up";

    platform::SoftwareRenderer renderer(480, 320);
    world.display.render(renderer);
    EXPECT_TRUE(renderer.savePng(testsupport::ControlsWorld::pictureFolder() / "VLTableView-glide.png"));
}

// Fruit rows grouped by colour: four red, four green, four yellow, 60 high.
std::shared_ptr<vl::VLTableView> makeGrouped(testsupport::ControlsWorld& world, std::vector<nlohmann::json> order = {}) {
    vl::VLTableViewParams p;
    const char* colours[] = {"red", "green", "yellow"};
    // The colours alternate, so red holds entries 1, 4, 7, 10, green 2, 5, 8, 11 and yellow 3, 6,
    // 9, 12. Grouping therefore has to reorder the data.
    for (int i = 0; i < 12; ++i) p.data.push_back(nlohmann::json{{"n", i + 1}, {"colour", colours[i % 3]}});
    p.cat = "colour";
    p.order = std::move(order);
    p.categoryBackground = platform::Color{0.55f, 0.3f, 0.1f, 1};
    p.callback = [](const nlohmann::json& data) {
        auto rect = platform::Rect::create(300, 54);
        rect->setAnchor(0, 0);
        const int n = data["n"].get<int>();
        rect->setFillColor(platform::Color{0.2f, 0.35f + 0.04f * n, 0.3f, 1});
        rect->name = std::to_string(n);
        return rect;
    };
    auto list = vl::VLTableView::newList(world.context, p);
    world.display.defaultLayer()->insert(list);
    return list;
}

TEST(VLTableViewInTable, FindsAValueEqualToOneOfTheList) {
    const std::vector<nlohmann::json> list{"fruit", 2, nlohmann::json::object({{"k", 1}})};
    const struct {
        nlohmann::json value;
        bool found;
    } cases[] = {{"fruit", true}, {2, true}, {2.0, true}, {"2", false}, {{{"k", 1}}, true}, {"veg", false}};
    for (const auto& c : cases) EXPECT_EQ(vl::VLTableView::in_table(c.value, list), c.found) << c.value;
    EXPECT_FALSE(vl::VLTableView::in_table("fruit", {}));
}

TEST_F(VLTableView, CategoriesFollowTheGivenOrderThenFirstAppearance) {
    // Red and green are not named in the order, so they follow the named categories as they first
    // appear in the data.
    auto list = makeGrouped(world, {"yellow", "blue"});
    struct Expected { const char* type; nlohmann::json object; double y; };
    // A header takes 24 units and a data row 60. Yellow's four rows thus start at 24 and end at
    // 264, where blue's header begins, and red's header follows at 264 + 24 = 288.
    const std::vector<Expected> expected{
        {"header", "yellow", 0}, {"data", 3, 24}, {"data", 6, 84}, {"data", 9, 144}, {"data", 12, 204},
        {"header", "blue", 264},  // an ordered category without rows keeps its header
        {"header", "red", 288}, {"data", 1, 312}, {"data", 4, 372}, {"data", 7, 432}, {"data", 10, 492},
        {"header", "green", 552}, {"data", 2, 576}};
    const auto& entries = list->itemData();
    // Four headers and twelve rows make 16 entries; the table above spells out the first 13.
    ASSERT_EQ(entries.size(), 16u);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].typeData, expected[i].type) << i;
        const nlohmann::json shown = entries[i].isHeader() ? entries[i].objectData : entries[i].objectData["n"];
        EXPECT_EQ(shown, expected[i].object) << i;
        EXPECT_DOUBLE_EQ(entries[i].yInit, expected[i].y) << i;
    }
    ASSERT_EQ(list->headers().size(), 4u);
    EXPECT_EQ(list->headers()[2]->category, "red");
    // Headers count as entries too. The first entry is a header, so the first row has id 2.
    EXPECT_EQ(list->rows().front()->id, 2) << "rows show data entries only";
}

TEST_F(VLTableView, HeadersStickToTheTopUntilTheNextPushesThemUp) {
    auto list = makeGrouped(world);  // red 0, green 264, yellow 528
    const auto& headers = list->headers();
    EXPECT_DOUBLE_EQ(headers[1]->y(), 264);
    world.began(100, 400);
    // Scrolling by 100 takes green's header from 264 to 164, while red's would be at -100 if it
    // were not held at the edge.
    world.moved(100, 300);
    EXPECT_DOUBLE_EQ(headers[0]->y(), 0) << "scrolled past: pinned to the top edge";
    EXPECT_DOUBLE_EQ(headers[1]->y(), 164);
    world.moved(100, 148);  // scrolled by 252: green's top is 12 below the edge
    EXPECT_DOUBLE_EQ(headers[1]->y(), 12);
    // Red's header is 24 high and must end where green's begins, so its top is 12 - 24 = -12.
    EXPECT_DOUBLE_EQ(headers[0]->y(), -12) << "pushed up by the next header";
    // At 300 the scroll has passed green's 264, so green is now the pinned header.
    world.moved(100, 100);
    EXPECT_DOUBLE_EQ(headers[1]->y(), 0);
    for (const auto& row : list->rows()) {
        EXPECT_FALSE(list->itemData()[static_cast<size_t>(row->id - 1)].isHeader());
        // A row's y is measured inside the scrolling group, so it stays equal to the entry's own
        // position however far the list has moved.
        EXPECT_DOUBLE_EQ(row->y(), list->itemData()[static_cast<size_t>(row->id - 1)].yInit) << row->id;
    }
    world.ended(100, 100);
    list->cleanUp();
    EXPECT_TRUE(list->headers().empty());
}

TEST_F(VLTableView, PictureOfGroupedRowsWithAStuckHeader) {
    auto list = makeGrouped(world);
    list->setX(90);
    world.began(200, 400);
    world.runtime.advance(200);
    world.moved(200, 270);
    platform::SoftwareRenderer renderer(480, 320);
    // The picture is taken before the touch ends, so the list is held exactly 130 units up with
    // red's header pinned.
    world.display.render(renderer);
    EXPECT_TRUE(renderer.savePng(testsupport::ControlsWorld::pictureFolder() / "VLTableView-categories.png"));
    world.ended(200, 270);
}

}  // namespace
