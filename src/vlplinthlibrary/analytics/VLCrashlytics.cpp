// VLCrashlytics: the error listener, the traceback parser and the reporter calls.
#include "vlplinthlibrary/analytics/VLCrashlytics.h"

#include <cstdlib>
#include <memory>
#include <regex>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLTraceback.h"

namespace vl {

namespace {

using json = nlohmann::json;

// Turns "unhandledError" events into non-fatal crash reports: init() registers the listener,
// onUnhandledError() reads the event's fields, raises the session count and passes text and
// traceback to logVeskException(). That method logs the raw traceback, has parseTraceback() cut it
// into frames and sends them to the plug-in as JSON text. The helpers below do the cutting, line
// by line. reportUncaughtException() feeds the same path from a caught C++ exception by
// dispatching such an event. In debug builds the error also goes to the presenter, which shows it
// on screen.
std::vector<std::string> nonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// "/Users/<anything without '<'>/Plinth/" (the longest such stretch) -> "plinth/".
std::string shortenDevelopmentPaths(std::string line) {
    // Example: "/Users/a/Plinth/x.lua:3: in function </Users/a/Plinth/x.lua:1>" becomes
    // "plinth/x.lua:3: in function <plinth/x.lua:1>". Stopping the window at '<' keeps the path in
    // the brackets out of the first match; without it the longest stretch would swallow the line
    // number and the start of the location.
    size_t from = 0;
    while ((from = line.find("/Users/", from)) != std::string::npos) {
        size_t stop = line.find('<', from);
        const std::string window = line.substr(from, stop == std::string::npos ? std::string::npos : stop - from);
        const size_t plinth = window.rfind("/Plinth/");
        if (plinth == std::string::npos) {
            // This "/Users/" has no "/Plinth/" before the next '<', so it stays as it is. Moving
            // on by one character lets the search reach a later path and keeps the loop from
            // finding the same spot again.
            from += 1;
            continue;
        }
        // The window starts at from, so plinth + 8 is the length from there through the closing
        // slash of "/Plinth/". The search then resumes 7 characters on, just behind the inserted
        // "plinth/".
        line.replace(from, plinth + 8, "plinth/");
        from += 7;
    }
    return line;
}

json frameOf(const std::string& line) {
    const std::string rest = line.size() > 1 ? line.substr(1) : std::string();
    static const std::regex fileAndLine(R"(^(.*):(\d+)$)");
    static const std::regex bracketed(R"(^(.+)<(.+):(\d+)>$)");
    if (size_t in = rest.rfind(": in "); in != std::string::npos) {
        std::string head = rest.substr(0, in);
        std::string location = rest.substr(in + 5);
        json frame = {{"file", head}, {"line", 0}, {"location", location}};
        std::smatch match;
        if (std::regex_match(head, match, fileAndLine)) {
            frame["file"] = match[1].str();
            // strtoll caps a number that is too large instead of throwing, so an odd traceback
            // line can't stop the report here.
            frame["line"] = std::strtoll(match[2].str().c_str(), nullptr, 10);
        }
        if (std::regex_match(location, match, bracketed)) {
            frame["location"] = match[1].str() + match[2].str() + ":" + match[3].str();
        }
        return frame;
    }
    if (size_t colon = rest.rfind(": "); colon != std::string::npos) {
        return {{"file", rest.substr(0, colon)}, {"line", 0}, {"location", rest.substr(colon + 2)}};
    }
    return {{"file", "Unknown file"}, {"line", 0}, {"location", "Unknown location"}};
}

}  // namespace

void reportUncaughtException(Context& context, const std::exception& error) {
    // The keys are those onUnhandledError() reads. With safeCall false the message gets no
    // "(safecall)" prefix and a debug build shows it as a serious error.
    json event = {
        {"name", "unhandledError"},
        {"errorMessage", error.what()},
        {"stackTrace", cppTraceback(error.what(), 1)},
        {"safeCall", false},
    };
    context.runtime().events().dispatch("unhandledError", event);
}

VLCrashlytics::VLCrashlytics(Context& context) : context_(context) {
    plugin_ = NativePlugin::find(context, kPluginName, false);
    // Debug builds show each error as the helpers' developer alert: printed
    // and shown natively.
    presenter_ = [this](const std::string& message, const std::string& traceback, bool recoverable) {
        const Printer print = [this](const std::string& line) { context_.get<VLLogger>().printLine(line); };
        if (recoverable) {
            showRecoverableError(message, traceback, print, nativeAlertPresenter(context_));
        } else {
            showSeriousError(message, traceback, print, nativeAlertPresenter(context_));
        }
    };
}

bool VLCrashlytics::debugBuild() const {
    const auto* root = context_.find<VLConfigRoot>();
    return root != nullptr && root->configVL.debug;
}

bool VLCrashlytics::ios() const {
    const auto* devices = context_.find<VLDevices>();
    return devices != nullptr && devices->ios;
}

// Starts the plug-in before the listener is registered, so that no event is reported to a plug-in
// that has not had its "init" call. The count restarts at 0 here.
void VLCrashlytics::init() {
    plugin_.call("init");
    errorCount_ = 0;
    auto& events = context_.runtime().events();
    // The handler captures this; keeping the registration in a member ties it to the object's
    // lifetime.
    errorListener_ = platform::ScopedListener(
        events, events.addListener("unhandledError", [this](const platform::Event& event) { onUnhandledError(event); }));
}

// The calls below pass their arguments by position in a JSON array and hand back the plug-in's
// answer. json::array keeps even a single argument wrapped in an array.
json VLCrashlytics::log(const std::string& message) { return plugin_.call("log", json::array({message})); }
json VLCrashlytics::setString(const std::string& key, const std::string& value) {
    return plugin_.call("setString", json::array({key, value}));
}
json VLCrashlytics::setBool(const std::string& key, bool value) {
    return plugin_.call("setBool", json::array({key, value}));
}
json VLCrashlytics::setFloat(const std::string& key, double value) {
    return plugin_.call("setFloat", json::array({key, value}));
}
json VLCrashlytics::setInt(const std::string& key, long long value) {
    return plugin_.call("setInt", json::array({key, value}));
}
json VLCrashlytics::setUserIdentifier(const std::string& id) { return plugin_.call("setUserIdentifier", json::array({id})); }
json VLCrashlytics::setUserName(const std::string& name) { return plugin_.call("setUserName", json::array({name})); }
json VLCrashlytics::setUserEmail(const std::string& email) { return plugin_.call("setUserEmail", json::array({email})); }
json VLCrashlytics::crash() { return plugin_.call("crash"); }

json VLCrashlytics::logVeskException(const std::optional<std::string>& message,
                                     const std::optional<std::string>& traceback) {
    // The defaults apply to absent values, not to empty ones: an empty message is sent as it is,
    // and an empty traceback gives an empty frame list.
    const std::string text = message.value_or("No message given to VLCrashlytics.logVeskException.");
    const std::string trace =
        traceback ? *traceback : cppTraceback("No traceback given to VLCrashlytics.logVeskException.", 1);
    log(trace);
    const json stack = parseTraceback(trace, ios());
    return plugin_.call("logVeskException", json::array({text, platform::encodeJson(stack)}));
}

// Frames start after the first line containing "stack traceback:"; the error text above it is
// dropped. Without such a line every non-empty line becomes a frame. Paths are shortened before
// the split, so both file and location come out short.
json VLCrashlytics::parseTraceback(const std::string& traceback, bool ios) {
    std::vector<std::string> lines = nonEmptyLines(traceback);
    if (ios) {
        for (auto& line : lines) line = shortenDevelopmentPaths(line);
    }
    size_t first = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("stack traceback:") != std::string::npos) {
            first = i + 1;
            break;
        }
    }
    json stack = json::array();
    for (size_t i = first; i < lines.size(); ++i) stack.push_back(frameOf(lines[i]));
    return stack;
}

// An error message that is a string is used as it is, another type is written as JSON, and a
// missing one becomes "nil".
void VLCrashlytics::onUnhandledError(const platform::Event& event) {
    const json& data = event.data;
    std::string message = data.contains("errorMessage") && data["errorMessage"].is_string()
                              ? data["errorMessage"].get<std::string>()
                              : (data.contains("errorMessage") ? platform::encodeJson(data["errorMessage"]) : std::string("nil"));
    const bool fromSafeCall = data.value("safeCall", false);
    if (fromSafeCall) message = "(safecall) " + message;
    // The count goes to the plug-in before the report, so the key already includes the error being
    // reported.
    ++errorCount_;
    setInt(kErrorCountKey, errorCount_);
    std::optional<std::string> trace;
    // A stackTrace that is missing or not a string leaves trace empty, and logVeskException() then
    // takes the current C++ stack instead.
    if (data.contains("stackTrace") && data["stackTrace"].is_string()) trace = data["stackTrace"].get<std::string>();
    try {
        logVeskException(message, trace);
    } catch (const std::exception& failure) {
        VLLogger& logger = context_.get<VLLogger>();
        logger.printLine(fmt::format("VLCrashlytics - Error Handling Error: {}", failure.what()));
        printTable(data, {}, [&logger](const std::string& line) { logger.printLine(line); });
        if (debugBuild()) {
            nativeAlertPresenter(context_)(DeveloperAlert{
                "Error Handling Error!",
                std::string("Could not report error due to bad parameters passed to unhandledErrorListener!\n\n") +
                    failure.what(),
                {"Ok!"}});
        }
    }
    // The presenter's third argument is fromSafeCall: errors from a safe call are shown as
    // recoverable, others as serious.
    if (debugBuild() && presenter_) presenter_(message, trace.value_or(""), fromSafeCall);
    event.answer = true;
}

}  // namespace vl
