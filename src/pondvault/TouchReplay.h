// TouchReplay: a script of touches for headless play: one touch a line,
// "frame phase x y" (the frame number from 0, "began", "moved" or "ended",
// then content coordinates); blank lines and lines starting with '#' are
// skipped. A malformed line is refused with its line number and the line
// quoted short, its bytes outside printable ASCII escaped. A script that is
// a folder, holds no touch, is larger than kMaxScriptBytes or names a frame
// past kMaxFrame is refused too.
#pragma once

#include <cstddef>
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
    // A touch a line of some twenty bytes: a million touches fit.
    static constexpr std::size_t kMaxScriptBytes = 16u << 20;
    // About nineteen days of play at 60 frames a second.
    static constexpr long kMaxFrame = 100'000'000;
    // A quoted line is cut where its quoted form passes this many characters.
    static constexpr std::size_t kQuotedLineLength = 60;

    std::vector<ScriptedTouch> touches;  // in frame order
    std::string error;                   // set when the script was refused

    static TouchReplay parse(const std::string& text);
    static TouchReplay load(const std::string& path);
    long lastFrame() const { return touches.empty() ? 0 : touches.back().frame; }
};

// `text` in double quotes for a message: printable ASCII as it is, '"' and
// '\' escaped, every other byte as \xNN, cut with "..." where the quoted
// text would pass `limit` characters.
std::string quotedForMessage(const std::string& text, std::size_t limit = TouchReplay::kQuotedLineLength);

}  // namespace pv
