/*
 * Scrolls grids of image cells by moving their group and checks which cells are queued, shown and
 * freed. A wanted cell first waits as an entry in the params buffer, with its column and row under
 * extra, and later becomes an item, usually with an image in the group. The tests give the context
 * a screen size before they create a grid, then move the group and call update to let the grid
 * catch up. Columns, rows and image indexes count from 1.
 */
#include "vlplinthlibrary/objects/VLGridController.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

using vl::VLGridCellInfo;
using vl::VLGridController;
using vl::VLGridParams;

namespace {

struct VLGridControllerRun : ::testing::Test {
    platform::Runtime runtime;
    // The fixed seed makes random offsets the same in each run.
    platform::Random random{7};
    // Keeps plain pointers to runtime and random, so both are declared before it and are destroyed
    // after it.
    vl::Context context{vl::ContextPlatform{&runtime, nullptr, nullptr, &random}};
    std::shared_ptr<platform::Group> group = platform::Group::create();

    void useScreen(double width, double height) {
        auto& screen = context.set(std::make_shared<vl::VLScreenDimensions>(context));
        screen.setDisplaySource([=] { return vl::DisplayValues{width / 2, height / 2, 0, 0, width, height}; });
        // Comes after the source is set, so that the dimensions are computed from the new size.
        screen.recompute();
    }
    static VLGridCellInfo rectCell(double width, double height) {
        VLGridCellInfo info;
        // The sizes are captured by value because the function is called after rectCell has
        // returned. It makes a new rectangle per call, so cells never share a display object.
        info.image = [=](const VLGridCellInfo&) { return platform::Rect::create(width, height); };
        return info;
    }
    // One row of `columns` 100 x 100 rectangle cells, shown in `group`.
    VLGridParams rowOf100Cells(int columns) const {
        VLGridParams params;
        params.group = group;
        params.width = 100;
        params.height = 100;
        params.images = {std::vector<VLGridCellInfo>(static_cast<size_t>(columns), rectCell(100, 100))};
        return params;
    }
    // (column, row) of every queued cell.
    static std::set<std::pair<int, int>> queued(const VLGridController& grid) {
        // A set makes the comparison independent of the order in which cells were queued.
        std::set<std::pair<int, int>> cells;
        for (const auto& params : grid.itemParamsBuffer()) {
            cells.insert({params->extra["column"].get<int>(), params->extra["row"].get<int>()});
        }
        return cells;
    }
};

}  // namespace

TEST_F(VLGridControllerRun, LoadingAnAreaQueuesTheCellsItCovers) {
    useScreen(320, 480);
    VLGridParams params;
    params.group = group;
    params.images = {{rectCell(320, 480)}};
    auto grid = VLGridController::create(context, params);
    // Creating the grid already shows the one cell that fills the screen, without an update.
    EXPECT_EQ(group->numChildren(), 1);
    grid->finish();  // empties the grid and frees its cells
    grid->loadCoordinate(0, 0);
    // The area 0..320 ends exactly where column 2 begins, and a shared edge does not count as
    // covered.
    EXPECT_EQ(queued(*grid), (std::set<std::pair<int, int>>{{1, 1}}));
    grid->finish();
    grid->loadCoordinate(10, 0);
    // Shifted by 10, the area spans 10..330 and so reaches into column 2, which starts at 320.
    EXPECT_EQ(queued(*grid), (std::set<std::pair<int, int>>{{1, 1}, {2, 1}}));
}

TEST_F(VLGridControllerRun, ImageIndexesLoopOrStopAtTheBorders) {
    useScreen(480, 320);
    VLGridParams looping = rowOf100Cells(3);
    auto grid = VLGridController::create(context, looping);
    std::vector<int> shown;
    for (int column = 0; column <= 4; ++column) shown.push_back(*grid->imageIndexForIndex(column, 1).first);
    // With three images the index wraps both ways: column 0 gives 3 and column 4 gives 1. Going
    // further left, -1 gives 2, -2 gives 1 and -3 gives 3 again.
    EXPECT_EQ(shown, (std::vector<int>{3, 1, 2, 3, 1}));
    EXPECT_EQ(*grid->imageIndexForIndex(-3, 1).first, 3);

    VLGridParams fixed;
    fixed.group = platform::Group::create();
    fixed.width = 100;
    fixed.height = 100;
    fixed.loopsX = fixed.loopsY = false;
    // The outer list holds rows, so this is one column of four cells, 100 wide and 400 high.
    fixed.images = {{rectCell(100, 100)}, {rectCell(100, 100)}, {rectCell(100, 100)}, {rectCell(100, 100)}};
    auto column = VLGridController::create(context, fixed);
    // Twenty steps move the group by -740, -1060, far beyond the grid's own size, so the borders
    // are also tested once the whole grid has left the screen.
    for (int step = 0; step < 20; ++step) {
        fixed.group->translate(-37, -53);
        column->update();
        for (auto [c, r] : queued(*column)) {
            EXPECT_EQ(c, 1);
            EXPECT_TRUE(r >= 1 && r <= 4) << r;
        }
        for (const auto& item : column->items()) EXPECT_EQ(item->params->extra["column"], 1);
    }
}

TEST_F(VLGridControllerRun, MovingTheGroupStreamsCellsAndFreesThem) {
    useScreen(480, 320);
    auto grid = VLGridController::create(context, rowOf100Cells(2));
    grid->update();
    // Screen 0..480 x 0..320: columns 1..5 and rows 1..4 at least touch it.
    EXPECT_TRUE(grid->getOccupiedForColumnRow(1, 1));
    // Column 5 spans 400..500 and row 4 spans 300..400, so both are cut by the screen's edge and
    // still have to be present.
    EXPECT_TRUE(grid->getOccupiedForColumnRow(5, 4));
    const int before = group->numChildren();
    for (int i = 0; i < 30; ++i) {
        group->translate(-25, 0);
        grid->update();
    }
    // Travelled 750 units: the first cells left and were freed, new ones came in.
    EXPECT_FALSE(grid->getOccupiedForColumnRow(1, 1));
    // The screen now covers 750..1230 of the group. Column 9 spans 800..900 and lies inside, while
    // column 1 ended at 100.
    EXPECT_TRUE(grid->getOccupiedForColumnRow(9, 1));
    // The number of columns on screen varies a little with the position; 8 allows for two columns
    // of four rows.
    EXPECT_NEAR(group->numChildren(), before, 8);
    // Coming back queues the freed cell again.
    group->setX(0);
    grid->update();
    grid->update();
    EXPECT_TRUE(grid->getOccupiedForColumnRow(1, 1));
}

TEST_F(VLGridControllerRun, OffsetVariationAndZIndex) {
    useScreen(480, 320);
    VLGridCellInfo info = rectCell(50, 50);
    info.offsetXVariation = 40;
    std::vector<double> shifts;
    VLGridParams params;
    params.group = group;
    params.width = 480;
    params.height = 320;
    params.loopsX = params.loopsY = false;
    params.images = {{info}};
    auto background = platform::Rect::create(10, 10);
    group->insert(background);
    // Positions in the group count from 1, so 1 puts the image behind the background that was
    // inserted earlier.
    params.getZIndexForItem = [](VLGridController&, platform::DisplayObject&, int, int) { return std::optional<int>(1); };
    auto grid = VLGridController::create(context, params);
    ASSERT_EQ(group->numChildren(), 2);
    EXPECT_EQ(group->child(2), background);  // the cell's image went to the back
    shifts.push_back(group->child(1)->x());
    // Emptying and reloading builds the same cell a second time, which draws a new random shift.
    grid->finish();
    grid->loadCoordinate(0, 0);
    grid->update();
    shifts.push_back(group->child(1)->x());
    EXPECT_NE(shifts[0], shifts[1]);
    // The cell is 480 wide and centred at 240, and the variation adds from 0 up to 40.
    for (double x : shifts) EXPECT_TRUE(x >= 240 && x < 280) << x;
}

TEST_F(VLGridControllerRun, CellsWithoutImagesArePlaceholders) {
    useScreen(480, 320);
    VLGridParams params;
    params.group = group;
    params.width = 240;
    params.height = 320;
    params.loopsY = false;
    // Supplies the two columns and one row that would otherwise follow from the images list, which
    // is empty here.
    params.getGridDimensions = [] { return std::make_pair(2, 1); };
    params.getImageForCoordinates = [](VLGridController&, int, int) { return VLGridCellInfo{}; };
    auto grid = VLGridController::create(context, params);
    EXPECT_EQ(group->numChildren(), 0);
    // A cell info without an image function still takes up an item, so the grid knows the place is
    // filled, but adds no child to the group.
    EXPECT_EQ(grid->items().size(), 2u);
    EXPECT_EQ(grid->columns(), 2);
    for (int i = 0; i < 10; ++i) {
        group->translate(-100, 0);
        grid->update();
    }
    // After moving 1000 units the screen covers 1000..1480, which touches columns 5, 6 and 7. If
    // placeholders were never dropped, the count would keep growing past the bound.
    EXPECT_LE(grid->items().size(), 4u);  // placeholders leave too
}

TEST_F(VLGridControllerRun, AStillGridKeepsItsQueueAndAMovedOneQueuesTheNewRing) {
    useScreen(480, 320);
    const VLGridParams params = rowOf100Cells(1);
    auto grid = VLGridController::create(context, params);
    grid->update();
    // A copy, so the updates that follow cannot alter what they are compared with.
    const auto still = grid->itemParamsBuffer();
    ASSERT_FALSE(still.empty());
    for (int i = 0; i < 3; ++i) grid->update();
    EXPECT_EQ(grid->itemParamsBuffer(), still) << "the same entries: nothing was queued again";

    const auto ringBefore = queued(*grid);
    group->translate(-100, 0);
    grid->update();
    EXPECT_NE(queued(*grid), ringBefore);
    // As a grid made at the new place would have it.
    auto fresh = platform::Group::create();
    fresh->setX(-100);
    VLGridParams moved = params;
    moved.group = fresh;
    auto reference = VLGridController::create(context, moved);
    reference->update();
    // The queue depends on where the group is, not on how it got there.
    EXPECT_EQ(queued(*grid), queued(*reference));
}
