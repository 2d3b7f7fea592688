/*
 * Applies fill colours and blend modes to small display trees and reads them back from the
 * objects. The colour functions descend into nested groups, one of them passing over texts,
 * whereas a blend mode stops at the direct children.
 */
#include "vlplinthlibrary/objects/VLGraphicsUtils.h"

#include <gtest/gtest.h>

#include "ObjectsFixture.h"

namespace graphics = vl::VLGraphicsUtils;

TEST(VLGraphicsUtils, FillColoursSkipTextsAndDescendIntoGroups) {
    testsupport::DisplayWorld world;
    auto& display = world.display;
    auto group = display.newGroup();
    auto image = display.newRect(group.get(), 0, 0, 10, 10);
    platform::TextParams params;
    params.text = "score";
    auto text = display.newText(group.get(), params);
    auto nested = display.newGroup(group.get());
    auto nestedText = display.newText(nested.get(), params);
    auto nestedRect = display.newRect(nested.get(), 0, 0, 5, 5);
    const platform::Color red{1, 0, 0, 1};

    graphics::setGroupFillColorNoText(*group, red);
    EXPECT_EQ(image->fillColor(), red);
    EXPECT_EQ(nestedRect->fillColor(), red);
    // Texts keep white, the colour they were created with, both directly in the group and one
    // level down.
    EXPECT_EQ(text->color(), (platform::Color{1, 1, 1, 1}));
    EXPECT_EQ(nestedText->color(), (platform::Color{1, 1, 1, 1}));

    graphics::setGroupFillColor(*group, red);
    EXPECT_EQ(nestedText->color(), red);
}

TEST(VLGraphicsUtils, BlendModesReachOnlyDirectChildren) {
    testsupport::DisplayWorld world;
    auto group = world.display.newGroup();
    auto child = world.display.newRect(group.get(), 0, 0, 1, 1);
    auto nested = world.display.newGroup(group.get());
    auto deep = world.display.newRect(nested.get(), 0, 0, 1, 1);
    graphics::setGroupBlendMode(*group, platform::BlendMode::Add);
    EXPECT_EQ(child->blendMode(), platform::BlendMode::Add);
    EXPECT_EQ(nested->blendMode(), platform::BlendMode::Add);
    // The nested group now has Add itself, yet its child still reports its own Normal: the mode is
    // not copied further down.
    EXPECT_EQ(deep->blendMode(), platform::BlendMode::Normal);
    // Given an object that is not a group, the function sets the mode on that object.
    graphics::setGroupBlendMode(*deep, platform::BlendMode::Add);
    EXPECT_EQ(deep->blendMode(), platform::BlendMode::Add);
}
