// VLHelpers: the general helpers (see the header).
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "platform/native/Alerts.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <numeric>
#include <regex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Random.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Group.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

using json = nlohmann::json;

// Gives other modules debug printing, key generation, date parsing, file copying, developer
// alerts, module paths and layout along an axis, mostly as independent functions. The console
// output of table printing, file copying and developer alerts passes through printLine, which
// falls back to standard output when the printer is empty. Table printing has two stages:
// TablePrinter builds a list of text pieces, and printPieces joins them into messages. Malformed
// dates and unknown reference points throw vl::Error, whereas copyFile reports trouble through its
// result.
void printLine(const Printer& printer, const std::string& line) {
    if (printer) {
        printer(line);
    } else {
        std::cout << line << '\n';
    }
}

// The quotes tell a text from a number: the text 1 comes out as "1", the number as a bare 1.
std::string injectiveToString(const json& value) {
    if (value.is_string()) return "\"" + value.get<std::string>() + "\"";
    return platform::encodeJson(value);
}

// --- printTable ---

namespace {

// Turns one value into a flat list of text pieces, in which a line break is a piece of its own. An
// instance serves a single print call, because pieces_ is never cleared, and it holds the options
// by reference, so they must outlive it.
class TablePrinter {
public:
    explicit TablePrinter(const PrintTableOptions& options) : options_(options) {
        // A custom indent wins over indentSize even when it is an empty text.
        unit_ = options.customIndent ? *options.customIndent
                                     : std::string(static_cast<std::size_t>(std::max(options.indentSize, 0)), ' ');
    }

    std::vector<std::string> print(const json& value) {
        if (value.is_object() || value.is_array()) {
            add(unit_ + form(value) + " {");
            add("\n");
            // Entries start two units deep and the outer braces one: with the default of 4 blanks,
            // at 8 and 4.
            walk(value, 1, unit_ + unit_);
            add(unit_ + "}");
        } else {
            add(unit_ + form(value));
        }
        return pieces_;
    }

    std::vector<std::string> print(const platform::DisplayObject& object) {
        add(unit_ + form(object) + " {");
        add("\n");
        walk(object, 1, unit_ + unit_);
        add(unit_ + "}");
        return pieces_;
    }

private:
    static std::string form(const json& value) {
        // The address is that of the json node itself, the same kind of pointer that skipValues
        // holds, so copying a nested record before printing would change both its label and its
        // match.
        if (value.is_object() || value.is_array()) return fmt::format("table: {}", static_cast<const void*>(&value));
        return injectiveToString(value);
    }
    static std::string form(const platform::DisplayObject& object) {
        return fmt::format("table: {}", static_cast<const void*>(&object));
    }
    // The form used to look a key up in skipKeys. It has no quotes, although the printed key does:
    // name is matched, "name" is printed.
    static std::string keyText(const json& key) { return key.is_string() ? key.get<std::string>() : platform::encodeJson(key); }

    void add(std::string piece) { pieces_.push_back(std::move(piece)); }

    bool beyondMaxDepth(int depth, const std::string& indent) {
        // The outermost entries have depth 1. A maxDepth of 1 therefore prints them but puts the
        // notice inside each nested record, and 0 leaves just the notice between the outer braces.
        if (!options_.maxDepth || depth <= *options_.maxDepth) return false;
        add(indent + "(max depth limit reached)");
        add("\n");
        return true;
    }

    void walk(const json& table, int depth, const std::string& indent) {
        if (beyondMaxDepth(depth, indent)) return;
        // Plain json has no display children, so its entries all count as ordinary and this option
        // empties the record. The depth test comes first, so its notice can still appear.
        if (options_.dontPrintNonChildren) return;
        if (table.is_object()) {
            for (auto it = table.begin(); it != table.end(); ++it) entry(json(it.key()), *it, depth, indent);
        } else {
            // Elements are numbered from 1: the skip key "3" leaves out the element at index 2.
            for (std::size_t i = 0; i < table.size(); ++i) entry(json(i + 1), table[i], depth, indent);
        }
    }

    void walk(const platform::DisplayObject& object, int depth, const std::string& indent) {
        if (beyondMaxDepth(depth, indent)) return;
        if (!options_.dontPrintNonChildren) {
            const json geometry = geometryOf(object);
            for (auto it = geometry.begin(); it != geometry.end(); ++it) entry(json(it.key()), *it, depth, indent);
        }
        if (!options_.printChildren || !object.isGroup()) return;
        // The cast is unchecked and rests on the isGroup test just above. Children are counted
        // from 1 up to and including numChildren.
        const auto& group = static_cast<const platform::Group&>(object);
        for (int i = 1; i <= group.numChildren(); ++i) childEntry(i, *group.child(i), depth, indent);
    }

    // Whole numbers print as such ("1", not "1.0").
    static json number(double value) {
        // The bound keeps the value well inside the range of long long, since converting a double
        // beyond it is undefined. 100.0 becomes 100, while 0.5 stays a double.
        if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
            return static_cast<long long>(value);
        }
        return value;
    }
    static json geometryOf(const platform::DisplayObject& object) {
        return json{{"x", number(object.x())},
                    {"y", number(object.y())},
                    {"width", number(object.width())},
                    {"height", number(object.height())},
                    {"rotation", number(object.rotation())},
                    {"xScale", number(object.xScale())},
                    {"yScale", number(object.yScale())},
                    {"anchorX", number(object.anchorX())},
                    {"anchorY", number(object.anchorY())},
                    {"alpha", number(object.alpha())},
                    {"isVisible", object.isVisible()}};
    }

    void entry(const json& key, const json& value, int depth, const std::string& indent) {
        std::string head = indent + "[" + form(key) + "] = ";
        // Skipping by key is tested before skipping by value, so a record that matches both shows
        // neither its address nor braces.
        if (options_.skipKeys.count(keyText(key)) > 0) {
            add(head + "(skipped),");
        } else if ((value.is_object() || value.is_array()) && options_.skipValues.count(&value) > 0) {
            add(head + form(value) + " { (skipped) },");
        } else if (value.is_object() || value.is_array()) {
            add(head + form(value) + " {");
            add("\n");
            walk(value, depth + 1, indent + unit_);
            add(indent + "},");
        } else {
            add(head + form(value) + ",");
        }
        add("\n");
    }

    void childEntry(int index, const platform::DisplayObject& child, int depth, const std::string& indent) {
        const json key(index);
        std::string head = indent + "[" + form(key) + "] = ";
        // A child can be skipped by its number only, since skipValues holds json nodes and not
        // display objects.
        if (options_.skipKeys.count(keyText(key)) > 0) {
            add(head + "(skipped),");
        } else {
            add(head + form(child) + " {");
            add("\n");
            walk(child, depth + 1, indent + unit_);
            add(indent + "},");
        }
        add("\n");
    }

    const PrintTableOptions& options_;
    std::string unit_;
    std::vector<std::string> pieces_;
};

constexpr std::size_t kPiecesPerMessage = 7000;

std::vector<std::string> printPieces(const std::vector<std::string>& pieces, const Printer& printer) {
    std::vector<std::string> messages;
    // The limit counts pieces, not characters or lines: 15000 pieces give messages of 7000, 7000
    // and 1000.
    for (std::size_t start = 0; start < pieces.size(); start += kPiecesPerMessage) {
        std::string message = start == 0 ? "printTable call :\n" : "printTable call (cont.) :\n";
        for (std::size_t i = start; i < std::min(pieces.size(), start + kPiecesPerMessage); ++i) message += pieces[i];
        printLine(printer, message);
        messages.push_back(std::move(message));
    }
    return messages;
}

}  // namespace

std::vector<std::string> printTable(const json& value, const PrintTableOptions& options, const Printer& printer) {
    return printPieces(TablePrinter(options).print(value), printer);
}

std::vector<std::string> printDisplayTable(const platform::DisplayObject& object, const PrintTableOptions& options,
                                           const Printer& printer) {
    return printPieces(TablePrinter(options).print(object), printer);
}

// --- keys ---

json VLKeyGenerator::newKey(const json& key, const json& group) {
    if (debug_) return key;
    // Groups are told apart by their json text, so the number 1 and the text "1" count separately.
    // Keys are unique only within a group: the first key of each group is 1.
    return ++counters_[platform::encodeJson(group)];
}

json VLKeyGenerator::newKey(const json& key) { return newKey(key, json()); }

json VLKeyGenerator::newKeyGroup(const json& id) {
    if (debug_) return id;
    return ++groups_;
}

json VLKeyGenerator::newKeyGroup() { return newKeyGroup(json()); }

// --- time stamps ---

namespace {

// Reads the fields as universal time and counts seconds from the start of 1970: 2 January 1970,
// 01:00:00 gives 86400 + 3600 = 90000.
double universalSeconds(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    auto date = year_month_day{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                               std::chrono::day(static_cast<unsigned>(day))};
    // A day beyond the end of its month runs on into the next one: 30 February 2013 counts as 2
    // March.
    auto days = sys_days(date).time_since_epoch().count();
    return static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
}

}  // namespace

double makeTimeStamp(std::string_view text) {
    // Compiled once, on first use. The zone mark, Z or a punctuation character, must be followed
    // by two two-digit numbers, so a text ending in a bare Z does not match.
    static const std::regex form(R"(^(\d{1,6})-(\d{1,2})-(\d{1,2})[A-Za-z](\d{1,2}):(\d{1,2}):(\d{1,2}(\.\d*)?)([Z[:punct:]])(\d\d):?(\d\d)$)");
    std::cmatch match;
    auto malformed = [&] {
        return Error("VLUtil : makeTimeStamp - malformed date-time text '" + std::string(text) + "'");
    };
    if (!std::regex_match(text.begin(), text.end(), match, form)) throw malformed();
    auto field = [&](int index) { return std::stoi(match[index].str()); };
    int year = field(1), month = field(2), day = field(3), hour = field(4), minute = field(5);
    int seconds = static_cast<int>(std::floor(std::stod(match[6].str())));
    // The pattern admits digits only, so no field can be negative, and just month and day need a
    // lower bound. Second 60 is let through and carries into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || seconds > 60) throw malformed();
    std::string sign = match[8].str();
    if (sign == "+" || sign == "-") {
        double offset = field(9) * 3600.0 + field(10) * 60.0;
        double stamp = universalSeconds(year, month, day, hour, minute, seconds);
        // A zone ahead of universal time shows a later clock, so its offset is taken off:
        // 10:20:30+02:00 is 08:20:30 universal.
        return sign == "+" ? stamp - offset : stamp + offset;
    }
    // For other marks the digits behind the mark are required by the pattern but do not enter the
    // result.
    platform::DateParts parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = hour;
    parts.minute = minute;
    parts.second = seconds;
    return platform::makeLocalTime(parts);
}

json setCollisionFilterForShapes(const json& filter, const json& shapes) {
    json result = json::array();
    if (!shapes.is_array()) return result;
    for (const json& shape : shapes) {
        if (shape.is_null()) break;
        // An element that is not an object is replaced by an empty one, because setting a text key
        // on a number or an array would throw.
        json copy = shape.is_object() ? shape : json::object();
        copy["filter"] = filter;
        result.push_back(std::move(copy));
    }
    return result;
}

// --- files ---

bool doesFileExist(const platform::Files& files, std::string_view fileName, platform::Directory directory) {
    if (fileName.empty()) return false;
    auto path = files.pathFor(fileName, directory);
    std::error_code code;
    // The error_code overload answers false where the other would throw. The test also rules out
    // directories, which fopen can open for reading on some systems.
    if (!std::filesystem::is_regular_file(path, code)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

CopyFileResult copyFile(const platform::Files& files, std::string_view sourceName, platform::Directory sourceDirectory,
                        std::string_view destinationName, platform::Directory destinationDirectory,
                        bool overwrite, const Printer& printer) {
    // The source is tested first, so a missing source is reported even when the destination exists
    // too.
    if (!doesFileExist(files, sourceName, sourceDirectory)) return CopyFileResult::SourceMissing;
    if (!overwrite && doesFileExist(files, destinationName, destinationDirectory)) {
        return CopyFileResult::DestinationExists;
    }
    // The whole content is held in memory until it is written, which matters for large files.
    auto source = files.read(sourceName, sourceDirectory);
    if (!source.ok()) {
        printLine(printer, "read error!");
        return CopyFileResult::Failed;
    }
    std::string error;
    if (!platform::writeFileAtomically(files.pathFor(destinationName, destinationDirectory), source.contents,
                                       &error)) {
        // The copy is made beside the destination: not being able to make it
        // is the destination that cannot be opened.
        const bool unopenable = error.rfind("cannot create", 0) == 0 || error.rfind("no file name", 0) == 0;
        printLine(printer, unopenable ? "writeFileName open error!" : "write error!");
        return CopyFileResult::Failed;
    }
    return CopyFileResult::Copied;
}

// --- developer alerts ---

namespace {

void showDeveloperError(const std::string& title, const std::string& message, const std::string& stackTrace,
                        const Printer& printer, const AlertPresenter& presenter) {
    // Printed before the presenter runs, so the console has the error even when no presenter is
    // given.
    printLine(printer, fmt::format("VL - {}: {} {}", title, message, stackTrace));
    if (presenter) presenter(DeveloperAlert{title, message + "\n\n" + stackTrace, {"Ok!"}});
}

}  // namespace

void showRecoverableError(const std::string& message, const std::string& stackTrace, const Printer& printer,
                          const AlertPresenter& presenter) {
    showDeveloperError("Recoverable error", message, stackTrace, printer, presenter);
}

void showSeriousError(const std::string& message, const std::string& stackTrace, const Printer& printer,
                      const AlertPresenter& presenter) {
    showDeveloperError("Serious error", message, stackTrace, printer, presenter);
}

AlertPresenter nativeAlertPresenter(Context& context) {
    Context* owner = &context;
    return [owner](const DeveloperAlert& alert) {
        // The alert service is looked up for each alert, so one that joins the context later is
        // found. Only the context's address is kept, so the context must outlive the returned
        // presenter.
        if (auto* alerts = owner->find<platform::Alerts>()) alerts->show(alert.title, alert.text, alert.buttons);
    };
}

// --- reference points ---

const std::map<ReferencePoint, Anchor>& anchorForReferencePoint() {
    // x runs from 0 at the left to 1 at the right, y from 0 at the top to 1 at the bottom.
    static const std::map<ReferencePoint, Anchor> table = {
        {ReferencePoint::Center, {0.5, 0.5}},     {ReferencePoint::TopCenter, {0.5, 0}},
        {ReferencePoint::BottomCenter, {0.5, 1}}, {ReferencePoint::CenterLeft, {0, 0.5}},
        {ReferencePoint::CenterRight, {1, 0.5}},  {ReferencePoint::TopLeft, {0, 0}},
        {ReferencePoint::TopRight, {1, 0}},       {ReferencePoint::BottomLeft, {0, 1}},
        {ReferencePoint::BottomRight, {1, 1}},
    };
    return table;
}

Anchor convertReferencePointConstantsToAnchor(ReferencePoint point) {
    const auto& table = anchorForReferencePoint();
    auto it = table.find(point);
    if (it == table.end()) throw Error("VLUtil : convertReferencePointConstantsToAnchor - unknown reference point");
    return it->second;
}

// --- module paths ---

namespace {

// "a.b." becomes "a."; a path with one component becomes empty.
void dropLastFolder(std::string& folder) {
    if (folder.empty()) return;
    // The folder ends in a dot, so the search starts one character before it to find the previous
    // one: in "a.b." it starts at index 2 and stops at index 1.
    auto previous = folder.rfind('.', folder.size() - 2);
    folder = previous == std::string::npos ? std::string() : folder.substr(0, previous + 1);
}

}  // namespace

std::string relativePath(std::string_view path, std::string_view origin) {
    auto lastPoint = origin.rfind('.');
    std::string folder = lastPoint == std::string_view::npos ? std::string() : std::string(origin.substr(0, lastPoint + 1));
    std::string rest(path);
    // Each "../" is cut out and shortens the folder by one: "../Core.VLButton" from
    // "vlplinthlibrary.VLWidget.ButtonBasic" gives "vlplinthlibrary.Core.VLButton". Climbing past
    // the top leaves the folder empty and raises no error.
    for (auto at = rest.find("../"); at != std::string::npos; at = rest.find("../")) {
        dropLastFolder(folder);
        rest.erase(at, 3);
    }
    return folder + rest;
}

// The contains test must come before the index, because reading a missing key of a const json
// object is undefined.
bool isDisplayObject(const json& value) { return value.is_object() && value.contains("x") && value["x"].is_number(); }

// --- numbers ---

std::optional<double> minElement(const json& array) {
    std::optional<double> least;
    if (!array.is_array()) return least;
    for (const json& item : array) {
        if (!item.is_number()) continue;
        double value = item.get<double>();
        if (!least || value < *least) least = value;
    }
    return least;
}

std::optional<double> minElement(const std::vector<double>& values) {
    if (values.empty()) return std::nullopt;
    return *std::min_element(values.begin(), values.end());
}

std::string generateUniqueString(std::string_view deviceId, double wallSeconds, platform::Random& random) {
    // A draw of 0.25 at 12.5 seconds gives "<device id>-12.500000000-2500000000000000".
    return fmt::format("{}-{:.9f}-{:.0f}", deviceId, wallSeconds, 1e16 * random.next());
}

bool isOutOfBoundsForScroll(std::string_view phase, double x, double y, double xStart, double yStart) {
    // Each axis is measured on its own, not the diagonal: a move of 7 on both axes stays with the
    // item, while 8 on one axis hands it over.
    return phase == "moved" &&
           (std::abs(x - xStart) >= kScrollHandOffDistance || std::abs(y - yStart) >= kScrollHandOffDistance);
}

std::vector<double> centresAlongAxis(const DistributeParams& params) {
    const auto& sizes = params.sizes;
    std::vector<double> centres(sizes.size(), 0.0);
    if (sizes.empty()) return centres;
    double total = std::accumulate(sizes.begin(), sizes.end(), 0.0);
    double shares = static_cast<double>(sizes.size()) - 1 + params.leftSpaceSizeFactor + params.rightSpaceSizeFactor;
    // Space left over is split into shares, one per inner gap plus the two outer factors. Sizes 10
    // and 30 in a segment of 100 with factors of 1 leave 60 for 3 shares, so inner is 20. Sizes
    // that exceed the segment make it negative, and neighbours overlap.
    double inner = shares == 0 ? 0 : (params.segmentSize - total) / shares;
    double left = inner * params.leftSpaceSizeFactor;
    double right = inner * params.rightSpaceSizeFactor;
    double before = left;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // The bracket is the summed size of the earlier objects, so this is everything to the
        // right of object i: later sizes, gaps and the end space. It does not use segmentSize, so
        // it also holds when the objects are merely packed.
        double after = total - (before - left - inner * static_cast<double>(i)) - sizes[i] +
                       inner * static_cast<double>(sizes.size() - 1 - i) + right;
        // Half the difference of the two sides is the offset from the middle. In the example
        // above, the first object has 20 before and 70 after, giving -25; the second has 50 and
        // 20, giving 15.
        centres[i] = (before - after) / 2;
        before += sizes[i] + inner;
    }
    return centres;
}

void distributeAlongAxis(const DistributeObjectsParams& params) {
    // Any coordinate other than 'y' is treated as x.
    bool alongX = params.coordinate != 'y';
    std::string measure = params.measure.empty() ? (alongX ? "width" : "height") : params.measure;
    DistributeParams sizes;
    sizes.segmentSize = params.segmentSize;
    sizes.leftSpaceSizeFactor = params.leftSpaceSizeFactor;
    sizes.rightSpaceSizeFactor = params.rightSpaceSizeFactor;
    for (const auto& object : params.objects) {
        // A null object keeps a slot of size 0, so centres and objects share the same indices; the
        // gaps around that slot remain.
        sizes.sizes.push_back(object ? object->getProperty(measure).value_or(0) : 0);
    }
    auto centres = centresAlongAxis(sizes);
    for (std::size_t i = 0; i < params.objects.size(); ++i) {
        if (!params.objects[i]) continue;
        if (alongX) {
            // The value is relative to the segment's middle, so the parent's origin is expected to
            // lie there.
            params.objects[i]->setX(centres[i]);
        } else {
            params.objects[i]->setY(centres[i]);
        }
    }
}

}  // namespace vl
