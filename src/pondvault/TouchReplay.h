// TouchReplay: a script of touches for headless play: one touch a line,
// "frame phase x y" (the frame number from 0, "began", "moved" or "ended",
// then content coordinates); blank lines and lines starting with '#' are
// skipped. A malformed line is refused with its line number.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace pv {

struct ScriptedTouch {
    long frame = 0;
    platform::TouchPhase phase = platform::TouchPhase::Began;
    double x = 0, y = 0;
};

struct TouchReplay {
    std::vector<ScriptedTouch> touches;  // in frame order
    std::string error;                   // set when the script was refused

    static TouchReplay parse(const std::string& text);
    static TouchReplay load(const std::string& path);
    long lastFrame() const { return touches.empty() ? 0 : touches.back().frame; }
};

}  // namespace pv
