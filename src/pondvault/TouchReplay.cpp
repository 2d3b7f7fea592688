// TouchReplay: reading a touch script.
#include "pondvault/TouchReplay.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace pv {

namespace {

// Matches exact lower-case names; nullopt makes parse refuse the line.
std::optional<platform::TouchPhase> phaseNamed(const std::string& name) {
    if (name == "began") return platform::TouchPhase::Began;
    if (name == "moved") return platform::TouchPhase::Moved;
    if (name == "ended") return platform::TouchPhase::Ended;
    return std::nullopt;
}

// A refused script carries no touches, and a non-empty error is the sign of refusal that load
// checks.
TouchReplay refusedScript(std::string error) { return {{}, std::move(error)}; }

}  // namespace

// The limit counts escaped characters, without the outer quotes or the dots, so the result has at
// most limit + 5. With limit 4, a"b" gives "a\"b...".
std::string quotedForMessage(const std::string& text, std::size_t limit) {
    std::string quoted;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and print as more than two
        // hex digits.
        const auto byte = static_cast<unsigned char>(c);
        // Room for the longest piece: backslash, x, two hex digits and the terminator.
        char piece[5] = {c, '\0'};
        if (c == '"' || c == '\\') {
            piece[0] = '\\';
            piece[1] = c;
            piece[2] = '\0';
        } else if (byte < 0x20 || byte >= 0x7F) {
            std::snprintf(piece, sizeof piece, "\\x%02X", byte);
        }
        // Tested for the whole piece, so an escape is never cut in half.
        if (quoted.size() + std::char_traits<char>::length(piece) > limit) {
            quoted += "...";
            break;
        }
        quoted += piece;
    }
    return "\"" + quoted + "\"";
}

TouchReplay TouchReplay::parse(const std::string& text) {
    TouchReplay replay;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines count too, so the number in a message is the line's place in the
    // script.
    for (int number = 1; std::getline(lines, line); ++number) {
        const auto start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream fields(line);
        ScriptedTouch touch;
        std::string phase, rest;
        const bool read = static_cast<bool>(fields >> touch.frame >> phase >> touch.x >> touch.y);
        const auto known = phaseNamed(phase);
        // The last read succeeds only if a fifth field exists, so "5 began 10 20 30" is refused,
        // as is a comment after the numbers.
        if (!read || !known || touch.frame < 0 || (fields >> rest)) {
            return refusedScript("line " + std::to_string(number) + ": expected 'frame began|moved|ended x y', got " +
                           quotedForMessage(line));
        }
        if (touch.frame > kMaxFrame) {
            return refusedScript("line " + std::to_string(number) + ": frame " + std::to_string(touch.frame) +
                           " is past the last frame a replay plays (" + std::to_string(kMaxFrame) + ")");
        }
        touch.phase = *known;
        replay.touches.push_back(touch);
    }
    if (replay.touches.empty()) return refusedScript("the script holds no touch (only blank lines and comments)");
    // Stable, so touches of the same frame keep their script order: a began written before an
    // ended stays before it.
    std::stable_sort(replay.touches.begin(), replay.touches.end(),
                     [](const ScriptedTouch& a, const ScriptedTouch& b) { return a.frame < b.frame; });
    return replay;
}

TouchReplay TouchReplay::load(const std::string& path) {
    // With an error code these checks do not throw; a missing path passes both and is refused when
    // opening fails.
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        return refusedScript("the replay '" + path + "' is a folder, not a touch script");
    }
    // A pipe or a device could block the start for ever or never end.
    if (std::filesystem::exists(path, code) && !std::filesystem::is_regular_file(path, code)) {
        return refusedScript("the replay '" + path + "' is not a plain file, not a touch script");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return refusedScript("cannot read the replay '" + path + "'");
    // Read at most one byte past the limit: a larger script (or an endless
    // device) is refused without being held in memory.
    std::string text(kMaxScriptBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end early sets eof and fail, the normal case for a short script, so only bad
    // counts as an error.
    if (file.bad()) return refusedScript("cannot read the replay '" + path + "'");
    text.resize(static_cast<std::size_t>(file.gcount()));
    // A script of exactly the limit passes; the one extra byte reveals a longer one.
    if (text.size() > kMaxScriptBytes) {
        return refusedScript("the replay '" + path + "' is larger than " + std::to_string(kMaxScriptBytes >> 20) +
                       " MiB; a touch script holds one short line a touch");
    }
    TouchReplay replay = parse(text);
    if (!replay.error.empty()) replay.error = path + ", " + replay.error;
    return replay;
}

}  // namespace pv
