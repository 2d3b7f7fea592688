// FrameArt: the vector drawings of the art generator, one per kind of frame.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/display/Display.h"

namespace artgen {

struct FrameArt {
    std::string kind;  // frog, frogPart, leaf, firefly, gem, button, panel, ...
    platform::Color color{0.5f, 0.5f, 0.5f, 1};
    bool hasColor = false;
    std::string label;
    int variant = 0;  // e.g. the animation frame number in a frame's name
};

// The art of a frame from its "art" record, or guessed from its name.
FrameArt artFor(const std::string& frameName, const nlohmann::json& art);
// Draws `art` into `box`, a group whose origin is the centre of a w x h frame.
void drawArt(platform::Display& display, platform::Group& box, const FrameArt& art, double w, double h);

}  // namespace artgen
