// TouchReplay: reading a touch script.
#include "pondvault/TouchReplay.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace pv {

namespace {

std::optional<platform::TouchPhase> phaseNamed(const std::string& name) {
    if (name == "began") return platform::TouchPhase::Began;
    if (name == "moved") return platform::TouchPhase::Moved;
    if (name == "ended") return platform::TouchPhase::Ended;
    return std::nullopt;
}

}  // namespace

TouchReplay TouchReplay::parse(const std::string& text) {
    TouchReplay replay;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const auto start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream fields(line);
        ScriptedTouch touch;
        std::string phase, rest;
        const bool read = static_cast<bool>(fields >> touch.frame >> phase >> touch.x >> touch.y);
        const auto known = phaseNamed(phase);
        if (!read || !known || touch.frame < 0 || (fields >> rest)) {
            return {{}, "line " + std::to_string(number) + ": expected 'frame began|moved|ended x y', got '" + line + "'"};
        }
        touch.phase = *known;
        replay.touches.push_back(touch);
    }
    std::stable_sort(replay.touches.begin(), replay.touches.end(),
                     [](const ScriptedTouch& a, const ScriptedTouch& b) { return a.frame < b.frame; });
    return replay;
}

TouchReplay TouchReplay::load(const std::string& path) {
    std::ifstream file(path);
    if (!file) return {{}, "cannot read the replay '" + path + "'"};
    std::ostringstream text;
    text << file.rdbuf();
    TouchReplay replay = parse(text.str());
    if (!replay.error.empty()) replay.error = path + ", " + replay.error;
    return replay;
}

}  // namespace pv
