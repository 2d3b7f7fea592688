// ScreensWorld: the whole game started on a virtual clock for the screens'
// tests (testsupport::GameWorld with headless native services), at a window
// of 480 by 320 content units (or wider).
// Touches are injected on named buttons or at points, the back key as the
// runtime's key event, and frames can be saved as PNGs beside the assets.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/Group.h"
#include "platform/display/SoftwareRenderer.h"
#include "pondvault/config/Constants.h"
#include "support/GameWorld.h"
#include "support/ReferencePictures.h"
#include "vlplinthlibrary/core/VLNotification.h"

namespace screens {

class World : public testsupport::GameWorld {
public:
    // The visible content area: 480 by 320, wider (568: the wide phones) or
    // taller (480 by 360: the 4:3 tablets); two pixels per unit.
    explicit World(double contentWidth = 480, double contentHeight = 320)
        : World(WindowPixels{static_cast<int>(contentWidth * 2), static_cast<int>(contentHeight * 2)}) {}
    // A window of that many pixels (the content scales to fit it).
    struct WindowPixels {
        int width, height;
    };
    explicit World(WindowPixels window) : GameWorld({.pixelWidth = window.width, .pixelHeight = window.height}) {}

    void start() {
        startGame();
        settle();
    }

    // Counts the posts of a notification from now on.
    int& count(std::string_view notification) {
        auto counter = std::make_shared<int>(0);
        counters.push_back(counter);
        tokens.push_back(context.get<vl::VLNotification>().registerListener(
            notification, [counter](vl::VLNotification&, const nlohmann::json&) { ++*counter; }));
        return *counter;
    }

    // Lets transitions end (most are 400 to 500 ms).
    void settle(double ms = 1000) { runtime.advance(ms); }

    const std::string& scene() const { return scenes.currentSceneName(); }
    const std::string& overlay() const { return scenes.overlayName(); }
    template <class Screen>
    Screen* screen(std::string_view name) const {
        return dynamic_cast<Screen*>(scenes.scene(std::string(name)).get());
    }

    // The display object named `name` (a button's id) on the overlay, else the scene.
    platform::DisplayObject* find(const std::string& name) const {
        for (const std::string* owner : {&scenes.overlayName(), &scenes.currentSceneName()}) {
            auto shown = owner->empty() ? nullptr : scenes.scene(*owner);
            if (shown && shown->view()) {
                if (auto* found = findIn(*shown->view(), name)) return found;
            }
        }
        return nullptr;
    }
    // A touch that begins and ends on the centre of the named object.
    void press(const std::string& name) {
        platform::DisplayObject* target = find(name);
        ASSERT_NE(target, nullptr) << name;
        const platform::Bounds bounds = target->contentBounds();
        touch((bounds.xMin + bounds.xMax) / 2, (bounds.yMin + bounds.yMax) / 2);
    }
    void touch(double x, double y) {
        display.touch().dispatch(1, platform::TouchPhase::Began, x, y);
        runtime.advanceFrames(1);
        display.touch().dispatch(1, platform::TouchPhase::Ended, x, y);
        runtime.advanceFrames(1);
    }
    // As the window hands it over: a native screen over the game takes it first.
    void backKey() { runtime.dispatchKey(nlohmann::json{{"phase", "up"}, {"keyName", "back"}}); }

    // Saves the frame as NAME-<width>.png (NAME-<width>x<height>.png when
    // not 320 high) in the test build folder and holds it to its reference
    // picture of the same name.
    void savePng(const std::string& name) {
        platform::SoftwareRenderer renderer(display.scaling().pixelWidth(), display.scaling().pixelHeight());
        display.render(renderer);
        const std::string picture = name + "-" + std::to_string(pixelWidth / 2) +
                                    (pixelHeight == 640 ? "" : "x" + std::to_string(pixelHeight / 2));
        const auto file = testsupport::picturesOutputFolder() / (picture + ".png");
        ASSERT_TRUE(renderer.savePng(file)) << file;
        EXPECT_TRUE(testsupport::matchesReferencePicture(file, picture));
    }

    std::vector<std::shared_ptr<int>> counters;
    std::vector<vl::NotificationToken> tokens;

private:
    static platform::DisplayObject* findIn(platform::Group& group, const std::string& name) {
        for (const auto& child : group.children()) {
            if (child->name == name && child->isVisible()) return child.get();
            if (auto* inner = dynamic_cast<platform::Group*>(child.get())) {
                if (auto* found = findIn(*inner, name)) return found;
            }
        }
        return nullptr;
    }
};

}  // namespace screens
