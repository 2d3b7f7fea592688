/*
 * Checks how the model packs builders into lines, which pages it keeps loaded, and how it searches
 * its list and maps positions. Each test calls model() once, which builds a container around a
 * still controller and returns the model inside it, then inserts builders. Inserting only lays out
 * lines; pages appear once loadVisiblePages runs, and scrolling is imitated by setting the
 * content's y by hand. Coordinates of lines and pages are centres, and builder, line and page
 * indices count from 1, while the lines() and builders() vectors are read from 0.
 */
#include "vlplinthlibrary/controls/LineMosaic.h"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "ScrollPagesFixture.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/objects/VLGameObject.h"

namespace {

using Names = std::vector<std::string>;

// A controller that moves nothing: the model's tests move the content themselves.
struct StillController : vl::ScrollController {
    // The container gets this same object on every call, so it must be set before the controller
    // is handed over.
    std::shared_ptr<vl::VLGameObject> object;
    std::shared_ptr<vl::VLGameObject> gameObject() override { return object; }
};

struct LineMosaic : ::testing::Test {
    testsupport::ScrollPagesWorld world;
    std::shared_ptr<vl::ScrollPages> pages;

    // The returned reference belongs to the container held in `pages`, so it is good only until
    // the next call replaces that container.
    vl::LineMosaic& model(vl::LineMosaicConfig config = {}) {
        config.scrollableCoord = vl::ScrollAxis::Y, config.limitedCoord = vl::ScrollAxis::X;
        // A size of 0 counts as not given and becomes 80 across or 100 along; a test cannot ask
        // for a true 0 here. The axes above are overwritten whatever the caller passed.
        if (config.maxLimitedSize == 0) config.maxLimitedSize = 80;
        if (config.maxScrollableSize == 0) config.maxScrollableSize = 100;
        pages = world.container(config, [this](vl::ScrollPages&) {
            auto controller = std::make_shared<StillController>();
            controller->object = vl::VLGameObject::create(world.context);
            return controller;
        });
        return pages->model();
    }
};

TEST_F(LineMosaic, BuildersPackIntoLinesAlongTheLimitedAxis) {
    auto& m = model();
    for (auto [limited, scroll] : {std::pair{40.0, 10.0}, {40.0, 20.0}, {40.0, 10.0}, {80.0, 5.0}}) {
        m.insertBuilder(world.builder(limited, scroll));
    }
    ASSERT_EQ(m.lines().size(), 3u);
    // The centre moves from 5 to 10 when the 20 high builder joins the line, because the start
    // stays at 0.
    EXPECT_DOUBLE_EQ(m.lines()[0].scrollCoord, 10) << "the line grew to 20 and kept its start";
    EXPECT_DOUBLE_EQ(m.lines()[0].scrollSize, 20);
    EXPECT_DOUBLE_EQ(m.lines()[1].scrollCoord, 25);
    EXPECT_DOUBLE_EQ(m.lines()[2].scrollCoord, 32.5);
    EXPECT_DOUBLE_EQ(m.totalScrollableSize(), 35);
    std::vector<double> limited;
    for (const auto& b : m.builders()) limited.push_back(b->limitedCoord);
    // Centres across the line: the first 40 covers 0 to 40 and the second 40 to 80, giving 20 and
    // 60; the 80 wide builder sits at 40.
    EXPECT_EQ(limited, (std::vector<double>{20, 60, 20, 40}));
    EXPECT_EQ(m.builders()[2]->mosaicLineIndex, 2);
    EXPECT_EQ(m.builders()[3]->mosaicPageIndex, 4);
}

TEST_F(LineMosaic, AnEmptyModelAnswersNothing) {
    auto& m = model();
    EXPECT_TRUE(m.lines().empty());
    EXPECT_EQ(m.totalScrollableSize(), 0);
    EXPECT_TRUE(m.loadVisiblePages().empty());
    // No builder means no index, and clamping does not invent one: there is no first or last line
    // to clamp to.
    EXPECT_FALSE(m.getBuilderIndexForPosition(0));
    EXPECT_FALSE(m.getBuilderIndexForPositionClamped(0.0));
}

TEST_F(LineMosaic, OnlyLinesOverlappingTheWindowHavePages) {
    vl::LineMosaicConfig config;
    config.minScrollableSize = 0, config.maxScrollableSize = 100;
    auto& m = model(config);
    for (int i = 1; i <= 100; ++i) m.insertBuilder(world.builder(80, 24, i));
    EXPECT_TRUE(world.loaded(*pages).empty()) << "inserting loads nothing";
    m.loadVisiblePages();
    EXPECT_EQ(world.loaded(*pages), (Names{"page1", "page2", "page3", "page4", "page5"}));
    EXPECT_DOUBLE_EQ(pages->content().child(2)->y(), 36);
    EXPECT_DOUBLE_EQ(pages->content().child(2)->x(), 40);

    pages->content().setY(-48);  // line 2 now ends exactly at the window's near edge
    m.unloadInvisiblePages();
    m.loadVisiblePages();
    EXPECT_EQ(world.loaded(*pages), (Names{"page2", "page3", "page4", "page5", "page6", "page7"}));
    pages->content().setY(-48.5);
    m.unloadInvisiblePages();
    EXPECT_EQ(world.loaded(*pages).front(), "page3");
    // Five builds at first plus pages 6 and 7 make seven, so pages that stay in view are not built
    // again.
    EXPECT_LE(world.builds, 8) << "a hundred builders keep only the few pages in view";
}

TEST_F(LineMosaic, RemoveAndReloadTouchOnlyTheirBuilder) {
    auto& m = model();
    bool stopped = false;
    vl::VLGameObjectCallbacks hooks;
    hooks.onStop = [&](const nlohmann::json&) { stopped = true; };
    auto object = vl::VLGameObject::create(world.context, hooks);
    auto living = world.builder(80, 24, 9);
    // Replaces the fixture's build function, so this page brings a game object along and does not
    // count in world.builds.
    living->build = [&](vl::LineMosaicBuilder&) { return vl::ScrollPage{platform::Rect::create(80, 24), object}; };
    m.insertBuilder(world.builder(80, 24, 1));
    m.insertBuilder(living);
    for (int i = 3; i <= 6; ++i) m.insertBuilder(world.builder(80, 24, i));
    // The container has to be started before loading, since the page's object takes over the state
    // the container has at that time.
    pages->gameObject().start();
    m.loadVisiblePages();
    EXPECT_TRUE(object->isAlive()) << "a game-object page takes the container's state";
    // Page 3 is child 3 now and child 2 after the removal, so the check below compares the same
    // page at both times.
    const double y3 = pages->content().child(3)->y();

    m.removeBuilder(*m.getBuilderIndex(living));
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(object->parent());
    EXPECT_EQ(world.loaded(*pages), (Names{"page1", "page3", "page4", "page5"}));
    EXPECT_DOUBLE_EQ(pages->content().child(2)->y(), y3) << "the other pages do not move";
    m.removeBuilder(99);  // nothing there
    EXPECT_EQ(m.builders().size(), 5u);

    pages->content().setY(-200);
    const int before = world.builds;
    m.reloadBuilder(m.builders()[0]);
    EXPECT_EQ(world.builds, before) << "out of the window: nothing";
    pages->content().setY(0);
    m.reloadBuilder(m.builders()[0]);
    EXPECT_EQ(world.builds, before + 1);
    EXPECT_EQ(world.loaded(*pages).size(), 4u) << "the new page replaces the old one";
}

// With eight builders the first probe is the fourth (13), which sorts before the newcomer. The
// next is the fifth (20), not the middle of the remaining half, and being equal it ends the
// search: the newcomer takes place 5.
TEST_F(LineMosaic, TheInsertionSearchShrinksByOneAndGoesBeforeAnEqualBuilder) {
    vl::LineMosaicConfig config;
    std::vector<int> probes;
    int unit = 1;  // while filling, every tag sorts apart; then tags of one ten sort equal
    config.comparator = [&](const vl::LineMosaicBuilder& a, const vl::LineMosaicBuilder& b) {
        // Records the builder already in the list, which is passed first; the one being placed is
        // the second argument.
        probes.push_back(a.extra["tag"].get<int>());
        const int x = a.extra["tag"].get<int>() / unit, y = b.extra["tag"].get<int>() / unit;
        return x < y ? vl::MosaicOrder::Before : (x == y ? vl::MosaicOrder::Equal : vl::MosaicOrder::After);
    };
    auto& m = model(config);
    // Four that sort before, then four equal to the new one (tags 10..13 vs 20..23).
    for (int tag : {10, 11, 12, 13}) m.insertBuilder(world.builder(80, 10, tag));
    for (int tag : {20, 21, 22, 23}) m.insertBuilder(world.builder(80, 10, tag));
    ASSERT_EQ(m.builders()[4]->extra["tag"], 20);
    // Changing the unit after filling makes 20 to 23 and 25 all compare as 2, while 10 to 13
    // compare as 1.
    unit = 10;
    probes.clear();
    auto newcomer = world.builder(80, 10, 25);
    m.insertBuilder(newcomer);
    EXPECT_EQ(probes, (std::vector<int>{13, 20}));
    EXPECT_EQ(m.getBuilderIndex(newcomer), 5);
    // After the insertion the order is 10, 11, 12, 13, 25, 20, 21, 22, 23, so element 7 is tag 22
    // at place 8, although four others compare equal to it.
    EXPECT_EQ(m.getBuilderIndex(m.builders()[7]), 8) << "an equal neighbour is still found by itself";
    EXPECT_FALSE(m.getBuilderIndex(world.builder(80, 10, 30)));
}

TEST_F(LineMosaic, TheDeprecatedIndexWarnsOnEveryCallAndAnswersTheInsertionPlace) {
    std::vector<std::string> console;
    std::string line;
    // The logger may deliver a line in pieces, so they are joined until endLine; the exchange
    // stores the line and empties the buffer for the next.
    world.context.get<vl::VLLogger>().setConsole([&](std::string_view text, bool endLine) {
        line += text;
        if (endLine) console.push_back(std::exchange(line, {}));
    });
    auto& m = model();
    auto first = world.builder(80, 10, 1);
    m.insertBuilder(first);
    m.insertBuilder(world.builder(80, 10, 2));
    // The default comparator sorts every builder before a new one: the place is past the end.
    EXPECT_EQ(m.indexOfBuilder(first), 3);
    EXPECT_EQ(m.indexOfBuilder(first), 3);
    const std::string warning =
        "WARNING :: LineMosaic :: indexOfBuilder :: This function is deprecated. Use getBuilderIndex instead";
    EXPECT_EQ(std::count(console.begin(), console.end(), warning), 2);
}

TEST_F(LineMosaic, PositionsMapToTheLineAtTheOrigin) {
    auto& m = model();
    for (int i = 1; i <= 3; ++i) m.insertBuilder(world.builder(80, 24, i));
    EXPECT_EQ(m.getBuilderIndexForPosition(-40), 2);
    EXPECT_EQ(m.getBuilderIndexForPosition(-48), 3) << "a span holds its start, not its end";
    EXPECT_FALSE(m.getBuilderIndexForPosition(-100));
    EXPECT_EQ(m.getBuilderIndexForPositionClamped(10.0), 1);
    EXPECT_EQ(m.getBuilderIndexForPositionClamped(-100.0), 3);
    EXPECT_FALSE(m.getBuilderIndexForPositionClamped(std::nullopt));
    // The target is the builder's centre in content coordinates, 24 + 12 = 36, and not the
    // negative offset that would scroll there.
    const auto target = m.getTargetPositionForBuilder(*m.builders()[1]);
    EXPECT_DOUBLE_EQ(target.scrollCoord, 36);
    EXPECT_DOUBLE_EQ(target.limitedCoord, 40);
}

}  // namespace
