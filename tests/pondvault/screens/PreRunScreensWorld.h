// PreRunScreensWorld: the whole game started on a virtual clock for the
// tests of the missions screen and the boosts overlay
// (testsupport::GameWorld at 960 x 640 pixels unless told, with the native
// services in scripted mode: the test answers alerts and store purchases).
// The game's screens are registered with the game scene. `png` saves the
// current frame beside the built assets.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/display/SoftwareRenderer.h"
#include "platform/display/Text.h"
#include "pondvault/config/Constants.h"
#include "pondvault/screens/ScreenGame/ScreenGame.h"
#include "support/GameWorld.h"
#include "support/ReferencePictures.h"
#include "vlplinthlibrary/economy/VLCredits.h"

namespace prerun {

// The text of the first text object in `object` (itself or inside its groups).
inline std::string textIn(const platform::DisplayObject* object) {
    if (const auto* text = dynamic_cast<const platform::Text*>(object)) return text->text();
    if (const auto* group = dynamic_cast<const platform::Group*>(object)) {
        for (const auto& child : group->children()) {
            if (std::string found = textIn(child.get()); !found.empty()) return found;
        }
    }
    return "";
}

struct World : testsupport::GameWorld {
    explicit World(int width = 960, int height = 640)
        : GameWorld({.natives = platform::NativeMode::Scripted, .pixelWidth = width, .pixelHeight = height}) {
        pv::registerGameScenes(context, scenes);
        startGame();
    }

    void visit(std::string_view scene) {
        scenes.gotoScene(std::string(scene));
        runtime.advance(1000);
    }
    void tap(double x, double y) {
        display.touch().dispatch(1, platform::TouchPhase::Began, x, y);
        display.touch().dispatch(1, platform::TouchPhase::Ended, x, y);
    }
    void tap(const platform::DisplayObject& object) {
        const platform::Bounds box = object.contentBounds();
        tap((box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2);
    }
    double credits(std::string_view name) { return context.get<vl::VLCredits>().getCredits(std::string(name)); }
    void setCredits(std::string_view name, double value) {
        context.get<vl::VLCredits>().setCredits(std::string(name), value);
    }
    // Saves the current frame at the window's size as NAME.png beside the
    // built assets and holds it to its reference picture.
    void png(const std::string& name) {
        platform::SoftwareRenderer renderer(pixelWidth, pixelHeight);
        display.render(renderer);
        const auto path = testsupport::picturesOutputFolder() / (name + ".png");
        ASSERT_TRUE(renderer.savePng(path)) << path;
        EXPECT_TRUE(testsupport::matchesReferencePicture(path, name));
    }
};

}  // namespace prerun
