// ShopWorld: one start of the whole game for the shop's tests, on a virtual
// clock: the game's start-up over the built assets with a fresh (or kept)
// data folder, the display of a window of the given size, the desktop's
// store substitute whose confirm dialog is drawn in the window, and helpers
// that touch what is on screen and read texts back.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PvBuildPaths.h"
#include "support/ReferencePictures.h"
#include "platform/Files.h"
#include "platform/Plugins.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/SoftwareRenderer.h"
#include "platform/display/Text.h"
#include "platform/native/AlertView.h"
#include "platform/native/Alerts.h"
#include "platform/vendors/Store.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tweens.h"
#include "pondvault/Entry.h"
#include "pondvault/config/Constants.h"
#include "pondvault/screens/ScreenShop/ContentViews.h"
#include "pondvault/screens/ScreenShop/ScreenTabShop.h"
#include "vlplinthlibrary/controls/VLScrollList.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/controls/VLTabView.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace shoptest {

template <class T>
void lend(vl::Context& context, T& facility) {
    context.set(std::shared_ptr<T>(&facility, [](T*) {}));
}

inline platform::vendors::StoreParams storeParams(platform::NativeMode mode) {
    platform::vendors::StoreParams params;
    params.mode = mode;
    return params;
}

// The texts under `object`, in drawing order, joined by "|".
inline void collectTexts(const platform::DisplayObject& object, std::string& out) {
    if (!object.isVisible()) return;
    if (const auto* text = dynamic_cast<const platform::Text*>(&object)) {
        if (!out.empty()) out += "|";
        out += text->text();
    }
    if (const auto* group = dynamic_cast<const platform::Group*>(&object)) {
        for (const auto& child : group->children()) collectTexts(*child, out);
    }
}
inline std::string textsOf(const platform::DisplayObject& object) {
    std::string out;
    collectTexts(object, out);
    return out;
}

// The text shown on top under `object` (a shadowed label's own text, not its shadow).
inline std::string topText(const platform::DisplayObject& object) {
    const std::string all = textsOf(object);
    const auto bar = all.rfind('|');
    return bar == std::string::npos ? all : all.substr(bar + 1);
}

// The first shown text object reading `label` under `object`.
inline const platform::DisplayObject* findText(const platform::DisplayObject& object, const std::string& label) {
    if (!object.isVisible()) return nullptr;
    if (const auto* text = dynamic_cast<const platform::Text*>(&object)) return text->text() == label ? text : nullptr;
    if (const auto* group = dynamic_cast<const platform::Group*>(&object)) {
        for (const auto& child : group->children()) {
            if (const auto* found = findText(*child, label)) return found;
        }
    }
    return nullptr;
}

struct ShopWorld {
    // A window of `width` by 320 pixels at one pixel per content unit (480 or 568 wide).
    // `beforeStart` may register modules of its own (they win over the library's).
    explicit ShopWorld(const std::filesystem::path& dataDir, int width = 480,
                       platform::NativeMode storeMode = platform::NativeMode::Desktop,
                       const std::function<void(vl::Context&)>& beforeStart = nullptr)
        : files(platform::Files::layoutFor(dataDir, PV_GENERATED_ASSETS_DIR)),
          display(runtime, PV_GENERATED_ASSETS_DIR),
          tweens(runtime),
          scenes(display, tweens),
          alerts(runtime, platform::AlertsParams{platform::NativeMode::Desktop}),
          alertView(runtime, display, alerts),
          store(runtime, files, &alerts, storeParams(storeMode)),
          context(vl::ContextPlatform{&runtime, &files, &plugins, &random, nullptr}),
          width_(width) {
        display.resize(width, 320);
        lend(context, display);
        lend(context, tweens);
        lend(context, scenes);
        lend(context, alerts);
        lend(context, store);
        pv::registerShopScenes(context, scenes);
        // The missions screen is another screen's: a plain scene stands where it is not built.
        const std::string missions(pv::achievementsScreenVeskFile);
        if (!scenes.hasScene(missions)) scenes.registerScene(missions, [] { return std::make_shared<platform::Scene>(); });
        if (beforeStart) beforeStart(context);
        pv::StartOptions options;
        options.display = &display;
        options.scenes = &scenes;
        options.windowPixelWidth = width;
        options.windowPixelHeight = 320;
        pv::startGame(context, options);
        runtime.advance(1000);
    }
    // What the tests put on the display goes while the library it uses still exists.
    ~ShopWorld() {
        scenes.removeAll();
        display.defaultLayer()->removeAll();
        context.reset();
    }

    pv::ScreenTabShop& openShop(const nlohmann::json& params = nullptr) {
        if (scenes.currentSceneName() == pv::tabShopScreenVeskFile) {
            scenes.gotoScene(std::string(pv::homeScreenVeskFile), {"", 0, nullptr});
            runtime.advance(100);
        }
        scenes.gotoScene(std::string(pv::tabShopScreenVeskFile), {"", 0, params.is_null() ? nullptr : &params});
        runtime.advance(100);
        auto shop = std::dynamic_pointer_cast<pv::ScreenTabShop>(scenes.scene(std::string(pv::tabShopScreenVeskFile)));
        EXPECT_TRUE(shop);
        return *shop;
    }
    pv::ScreenTabShop* shop() {
        return dynamic_cast<pv::ScreenTabShop*>(scenes.scene(std::string(pv::tabShopScreenVeskFile)).get());
    }
    pv::ShopContentView& content() {
        auto content = std::dynamic_pointer_cast<pv::ShopContentView>(shop()->tabView()->getContent());
        EXPECT_TRUE(content);
        return *content;
    }
    std::shared_ptr<pv::ShopCell> cell(std::size_t index) {  // from 1, among the cells built
        auto cells = content().cells();
        EXPECT_LE(index, cells.size());
        return index <= cells.size() ? cells[index - 1] : nullptr;
    }

    // A finger down and up at the centre of what `object` covers on screen.
    void tap(const platform::DisplayObject& object) {
        const platform::Bounds b = object.contentBounds();
        tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    }
    void tapAt(double x, double y) {
        display.touch().dispatch(1, platform::TouchPhase::Began, x, y);
        runtime.advanceFrames(1);
        display.touch().dispatch(1, platform::TouchPhase::Ended, x, y);
        runtime.advanceFrames(2);
    }
    // Presses the drawn button labelled `label` (a tab, Back, Play, a dialog's button).
    bool tapLabel(const std::string& label) {
        const platform::DisplayObject* text = findText(display.stage(), label);
        if (text == nullptr) return false;
        tap(*text);
        return true;
    }
    void drag(double x, double fromY, double toY, int steps = 4) {
        display.touch().dispatch(1, platform::TouchPhase::Began, x, fromY);
        for (int i = 1; i <= steps; ++i) {
            runtime.advanceFrames(1);
            display.touch().dispatch(1, platform::TouchPhase::Moved, x, fromY + (toY - fromY) * i / steps);
        }
        display.touch().dispatch(1, platform::TouchPhase::Ended, x, toY);
        runtime.advanceFrames(1);
    }
    // Drags the list up, as a player would, until the centre of `object` (in
    // a cell) lies above Back and Play, which are drawn over the list.
    void scrollAboveBackAndPlay(const platform::DisplayObject& object) {
        for (int drags = 0; drags < 8; ++drags) {
            const double buttonsTop =
                std::min(shop()->backButton()->contentBounds().yMin, shop()->playButton()->contentBounds().yMin);
            const platform::Bounds b = object.contentBounds();
            const double centre = (b.yMin + b.yMax) / 2;
            if (centre < buttonsTop - 4) return;
            drag(width_ / 2, 220, 220 - std::min(120.0, centre - buttonsTop + 60), 40);  // slowly: no fling
            runtime.advance(2000);
        }
        ADD_FAILURE() << "the list does not bring the object above Back and Play";
    }
    // Saves the frame as NAME (a file name) in the test build folder and
    // holds it to its reference picture.
    bool savePicture(const std::string& name) {
        platform::SoftwareRenderer renderer(width_, 320);
        display.render(renderer);
        const auto path = testsupport::picturesOutputFolder() / name;
        if (!renderer.savePng(path)) return false;
        EXPECT_TRUE(testsupport::matchesReferencePicture(path, std::filesystem::path(name).stem().string()));
        return true;
    }

    platform::Runtime runtime{platform::ClockMode::Virtual};
    platform::Files files;
    platform::PluginRegistry plugins;
    platform::Random random{5};
    platform::Display display;
    platform::Tweens tweens;
    platform::SceneManager scenes;
    platform::Alerts alerts;
    platform::AlertView alertView;
    platform::vendors::Store store;
    vl::Context context;
    int width_;
};

}  // namespace shoptest
