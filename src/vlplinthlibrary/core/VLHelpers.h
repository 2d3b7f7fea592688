// VLHelpers: small helpers every module uses: the no-op and identity
// callbacks, the text form of values for messages, debug-dependent keys,
// time stamps from date texts, file existence and copy, developer alerts,
// reference-point anchors, module paths relative to a caller, the scroll
// hand-off test of touches and spreading objects along an axis.
// Depends on the platform's files and random source only.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/display/Geometry.h"

namespace platform {
class DisplayObject;
class Files;
class Random;
enum class Directory;
}  // namespace platform

namespace vl {

class Context;

// Where helpers print their console lines; an empty printer writes to stdout.
using Printer = std::function<void(const std::string& line)>;
void printLine(const Printer& printer, const std::string& line);

// The shared no-op callback: accepts any arguments, does nothing.
struct EmptyCallback {
    template <class... Args>
    void operator()(Args&&...) const {}
};
inline constexpr EmptyCallback kfEmpty{};

// The identity callback for one value.
struct IdentityCallback {
    template <class T>
    T operator()(T value) const {
        return value;
    }
};
inline constexpr IdentityCallback kfIdentity{};

// A callable that calls `f` with the bound values followed by its own arguments.
template <class F, class... Bound>
auto bind(F&& f, Bound&&... bound) {
    return std::bind_front(std::forward<F>(f), std::forward<Bound>(bound)...);
}

// A text in double quotes (nothing escaped); any other value as json text.
std::string injectiveToString(const nlohmann::json& value);

// The structure of a record, printed to the console for debugging: one
// message "printTable call :" then one "printTable call (cont.) :" for each
// further 7000 pieces. Records show as "table: <address>". Answers the
// messages it printed.
struct PrintTableOptions {
    std::optional<int> maxDepth;                 // deepest level printed; no limit when empty
    std::set<std::string> skipKeys;              // keys by their text ("name", or "3" for an index)
    std::set<const nlohmann::json*> skipValues;  // nested records to leave out
    int indentSize = 4;                          // blanks per indent unit; negative counts as 0
    std::optional<std::string> customIndent;     // used as the indent unit instead of blanks
    bool printChildren = false;                  // also print a display group's children
    bool dontPrintNonChildren = false;           // leave out the ordinary entries
};
std::vector<std::string> printTable(const nlohmann::json& value, const PrintTableOptions& options = {},
                                    const Printer& printer = {});
// printTable of a display object, seen as a table: its ordinary entries are its geometry (x, y,
// width, height, rotation, scales, anchors, alpha, isVisible), and with
// `printChildren` a group's children follow as the entries 1..numChildren.
std::vector<std::string> printDisplayTable(const platform::DisplayObject& object, const PrintTableOptions& options = {},
                                           const Printer& printer = {});

// Keys that are readable in debug builds and small numbers in release
// builds. The mode is fixed when the generator is made.
class VLKeyGenerator {
public:
    explicit VLKeyGenerator(bool debug) : debug_(debug) {}
    // Debug: `key` itself. Release: the group's counter plus one (the general
    // group when `group` is null; a new group starts at 0).
    nlohmann::json newKey(const nlohmann::json& key, const nlohmann::json& group);
    nlohmann::json newKey(const nlohmann::json& key);
    // Debug: `id` unchanged. Release: a new group number 1, 2, 3, ...
    nlohmann::json newKeyGroup(const nlohmann::json& id);
    nlohmann::json newKeyGroup();
    bool debug() const { return debug_; }

private:
    bool debug_;
    std::map<std::string, long long> counters_;  // by group's json text
    long long groups_ = 0;
};

// Seconds since the epoch of a text like "2013-05-02T10:20:30.5+02:00".
// With a "+" or "-" zone the fields are read as a date-time of that zone and
// the result is universal; with any other zone mark ("Z" with digits) the
// fields are read as a local date-time of the device. Fractions of a second
// do not count. Throws vl::Error for a text of another form.
double makeTimeStamp(std::string_view text);

// A new array of copies of `shapes` (up to the first null) with "filter" set.
nlohmann::json setCollisionFilterForShapes(const nlohmann::json& filter, const nlohmann::json& shapes);

// True when the file opens for reading. Only answers: it never creates or
// deletes anything.
bool doesFileExist(const platform::Files& files, std::string_view fileName, platform::Directory directory);

enum class CopyFileResult {
    SourceMissing,      // the source does not exist; nothing done
    DestinationExists,  // the destination exists and overwrite was not asked
    Failed,             // reading or writing failed; a line says which
    Copied,
};
// Copies a file byte for byte; the destination is written atomically, so a
// failed copy leaves the old destination whole.
CopyFileResult copyFile(const platform::Files& files, std::string_view sourceName, platform::Directory sourceDirectory,
                        std::string_view destinationName, platform::Directory destinationDirectory,
                        bool overwrite, const Printer& printer = {});

// Developer alerts of errors: print "VL - <title>: <message> <stack>" and
// show an alert titled "Recoverable error" / "Serious error" with the text
// "<message>\n\n<stack>" and the one button "Ok!".
struct DeveloperAlert {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
};
using AlertPresenter = std::function<void(const DeveloperAlert&)>;
void showRecoverableError(const std::string& message, const std::string& stackTrace, const Printer& printer = {},
                          const AlertPresenter& presenter = {});
void showSeriousError(const std::string& message, const std::string& stackTrace, const Printer& printer = {},
                      const AlertPresenter& presenter = {});
// Presents developer alerts as the platform's native alerts (nothing when the
// platform lends none).
AlertPresenter nativeAlertPresenter(Context& context);

// The nine reference points of display objects and their anchors.
using ReferencePoint = platform::ReferencePoint;
struct Anchor {
    double x = 0.5;
    double y = 0.5;
    bool operator==(const Anchor&) const = default;
};
const std::map<ReferencePoint, Anchor>& anchorForReferencePoint();
// Throws vl::Error for a value that is not one of the nine points.
Anchor convertReferencePointConstantsToAnchor(ReferencePoint point);
// Kept for callers written against reference points: it does nothing (the
// object's anchor stays as it is; convert with the function above instead).
inline void convertReferenceToAnchor(platform::DisplayObject&, ReferencePoint) {}

// The module path `path` taken relative to the folder of the module `origin`:
// "Core.VLButton" from "vlplinthlibrary.VLWidget.ButtonBasic" is
// "vlplinthlibrary.VLWidget.Core.VLButton"; each "../" climbs one folder.
std::string relativePath(std::string_view path, std::string_view origin);

// True for a record whose "x" is a number.
bool isDisplayObject(const nlohmann::json& value);

// The least number of an array, or nothing when it holds no number.
std::optional<double> minElement(const nlohmann::json& array);
std::optional<double> minElement(const std::vector<double>& values);

// "<device id>-<seconds with nine decimals>-<1e16 x a uniform draw>".
inline constexpr std::string_view kSimulatorDeviceId = "<SIMULATOR>";
std::string generateUniqueString(std::string_view deviceId, double wallSeconds, platform::Random& random);

// A list item's touch goes to its scrolling container once it has moved 8
// content units or more from its start on either axis. Works on any touch
// event with `phase`, `x`, `y`, `xStart` and `yStart`.
inline constexpr double kScrollHandOffDistance = 8;
bool isOutOfBoundsForScroll(std::string_view phase, double x, double y, double xStart, double yStart);
template <class TouchEvent>
bool isOutOfBoundsForScroll(const TouchEvent& event) {
    return isOutOfBoundsForScroll(event.phase, event.x, event.y, event.xStart, event.yStart);
}

// Centres of objects spread along a segment (the arithmetic of distributeAlongAxis), measured from the segment's
// centre: the space before the first object is `leftSpaceSizeFactor` times
// the space between two objects, the space after the last one
// `rightSpaceSizeFactor` times it. When the spaces cannot be shared (no
// object, or factors that sum to nothing) the objects are packed side by
// side around the centre.
struct DistributeParams {
    std::vector<double> sizes;
    double segmentSize = 0;
    double leftSpaceSizeFactor = 1;
    double rightSpaceSizeFactor = 1;
};
std::vector<double> centresAlongAxis(const DistributeParams& params);

// The same on display objects: their `measure` property (by default "width"
// for the x axis and "height" for y; an absent one counts as 0) is their
// size, and their x or y becomes their centre.
struct DistributeObjectsParams {
    std::vector<std::shared_ptr<platform::DisplayObject>> objects;
    char coordinate = 'x';  // 'x' or 'y'
    double segmentSize = 0;
    std::string measure;    // empty: the default for the coordinate
    double leftSpaceSizeFactor = 1;
    double rightSpaceSizeFactor = 1;
};
void distributeAlongAxis(const DistributeObjectsParams& params);

}  // namespace vl
