/*
 * Turns the argument list into an Options value or an error text, and supplies the help text. The
 * list is walked once from left to right, and options that take a value also consume the argument
 * after them. The first bad argument ends the parse with no options at all, so a caller never sees
 * a half-filled set. Help and version only set flags here; acting on them is left to the caller.
 */
#include "pondvault/CommandLine.h"

#include <charconv>

namespace pv {

namespace {

// Accepts only a complete, non-negative decimal number that fits a long: "0" and "60" pass, while
// "", "+5", "-3" and an overflowing value give nullopt.
std::optional<long> parseCount(const std::string& text) {
    long value = 0;
    auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing "12x" succeeds with 12 and stops at the x, so only the end check rejects it.
    if (code != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

// Written by hand apart from the parser, so a new option needs both a line here and a branch in
// parseCommandLine.
std::string usageText() {
    return "Usage: pondvault [options]\n"
           "  --help              show this help and exit\n"
           "  --version           show the version and exit\n"
           "  --headless          run without a window (virtual time)\n"
           "  --frames N          run N frames, then exit\n"
           "  --screenshot FILE   save the last frame as PNG\n"
           "  --data-dir DIR      keep the player's data in DIR (headless default: a temporary folder)\n"
           "  --simulator         behave as the simulator\n"
           "  --debug             debug build behaviour: log to the console and log.txt\n"
           "  --seed N            seed the run's random generator\n"
           "  --replay FILE       play the touches of FILE ('frame phase x y' a line); headless, the\n"
           "                      screenshot shows the frog just after its first touch; the run plays to its end\n";
}

// Expects the arguments without the program name, which would be refused as an unknown option.
// When an option is repeated, the later value wins.
ParseResult parseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Advances the loop's own index, so the value is not read again as an option. For
        // "--frames 60", i moves from 0 to 1 here and the loop continues at 2. The value is taken
        // as it stands, even if it begins with dashes.
        auto needValue = [&](std::string& out) -> bool {
            if (i + 1 >= arguments.size()) return false;
            out = arguments[++i];
            return true;
        };
        std::string value;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--simulator") {
            options.simulator = true;
        } else if (argument == "--debug") {
            options.debug = true;
        } else if (argument == "--frames") {
            if (!needValue(value)) return {std::nullopt, "--frames needs a number of frames"};
            options.frames = parseCount(value);
            if (!options.frames) return {std::nullopt, "--frames needs a whole number, got '" + value + "'"};
        } else if (argument == "--screenshot") {
            if (!needValue(options.screenshot)) return {std::nullopt, "--screenshot needs a file name"};
        } else if (argument == "--seed") {
            if (!needValue(value)) return {std::nullopt, "--seed needs a number"};
            const auto seed = parseCount(value);
            if (!seed) return {std::nullopt, "--seed needs a whole number, got '" + value + "'"};
            // parseCount has excluded negatives, so the cast keeps the value. Zero is a real seed,
            // distinct from none given.
            options.seed = static_cast<std::uint64_t>(*seed);
        } else if (argument == "--replay") {
            if (!needValue(options.replay)) return {std::nullopt, "--replay needs a file name"};
        } else if (argument == "--data-dir") {
            if (!needValue(options.dataDir)) return {std::nullopt, "--data-dir needs a directory"};
        } else {
            return {std::nullopt, "unknown option '" + argument + "'"};
        }
    }
    return {options, ""};
}

}  // namespace pv
