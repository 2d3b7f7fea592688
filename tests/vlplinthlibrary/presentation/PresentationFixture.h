// PresentationFixture: a library context with a display over the test's own
// resource folder, the library's modules registered, for the texts, styles
// and fonts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/display/Display.h"
#include "platform/native/TextInput.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/core/CoreFixture.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"

namespace presentationtest {

class PresentationFixture : public coretest::CoreFixture {
protected:
    PresentationFixture() {
        context.get<vl::VLModuleRegistry>().addDefaults(
            [](vl::VLModuleRegistry& registry) { vl::registerLibraryModules(registry); });
        display = &context.set(std::make_shared<platform::Display>(runtime, temp.path() / "resources"));
        textInput = &context.set(std::make_shared<platform::TextInput>());
        context.set(std::make_shared<platform::Tweens>(runtime));
    }
    // A touch that begins and ends at a content position now.
    void tapAt(double x, double y) {
        display->touch().dispatch(1, platform::TouchPhase::Began, x, y);
        display->touch().dispatch(1, platform::TouchPhase::Ended, x, y);
    }
    // Whether a tap at (x, y) began on nothing that took it (no object, no focus).
    bool tapReachesNothing(double x, double y) {
        bool reached = false;
        auto listener = display->touch().addListener([&](const platform::TouchEvent& event) {
            if (event.phase == platform::TouchPhase::Began) reached = true;
            return false;
        });
        tapAt(x, y);
        display->touch().removeListener(listener);
        return reached;
    }
    void typeEach(const std::string& text) {
        for (char c : text) textInput->typeText(std::string(1, c));
    }
    static std::string textOf(const std::shared_ptr<platform::DisplayObject>& object) {
        return object ? vl::displayText(*object) : std::string("<none>");
    }
    // The distinct texts `object` shows over `frames` frames, starting now.
    std::vector<std::string> textsOver(const std::shared_ptr<platform::DisplayObject>& object, int frames) {
        std::vector<std::string> seen{textOf(object)};
        for (int i = 0; i < frames; ++i) {
            runtime.advanceFrames(1);
            if (textOf(object) != seen.back()) seen.push_back(textOf(object));
        }
        return seen;
    }

    // A plain-coloured PNG in the resource folder.
    void writePng(const std::string& relative, int width, int height, Uint32 argb = 0xFFFFFFFF) {
        auto path = temp.path() / "resources" / relative;
        std::filesystem::create_directories(path.parent_path());
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, argb);
        ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
        SDL_FreeSurface(surface);
    }

    platform::Display* display = nullptr;
    platform::TextInput* textInput = nullptr;
};

}  // namespace presentationtest
