// VLImageSheet: sheet descriptions, frame lookup and trimmed-frame geometry.
#include "vlplinthlibrary/core/VLImageSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Json.h"
#include "vlplinthlibrary/core/VLMath.h"
#include "vlplinthlibrary/core/VLString.h"

namespace vl {

using json = nlohmann::json;

// Turns a JSON sheet description into a shared SheetInfo and answers frame questions from it. A
// module path or parsed JSON goes through fromJson, which validates and hands the platform record
// to create; later lookups read that record without changing it. Names become indexes first and
// indexes become frames second, so an unknown name and an index without a frame are separate
// cases. The name-pattern helpers feed the lookup by name, and the scale and bounds functions are
// pure arithmetic on sizes passed in.
std::shared_ptr<SheetInfo> SheetInfo::fromJson(const json& description) {
    std::string error;
    auto sheet = platform::SheetInfo::fromJson(description, &error);
    if (!sheet) throw Error("VLUtil : SheetInfo - " + error);
    // A description without frameIndex is accepted here; the checks below run just when the key is
    // present.
    auto index = description.find("frameIndex");
    if (index != description.end()) {
        if (!index->is_object()) throw Error("VLUtil : SheetInfo - 'frameIndex' is not a record");
        for (auto it = index->begin(); it != index->end(); ++it) {
            // JSON written as 3.0 is parsed as a float and is rejected here, although
            // resolveFrameIndex takes 3.0 as a frame given in data.
            if (!it->is_number_integer() && !it->is_number_unsigned()) {
                throw Error("VLUtil : SheetInfo - the index of frame '" + it.key() + "' is not a whole number");
            }
        }
    }
    return create(std::move(*sheet));
}

std::shared_ptr<SheetInfo> SheetInfo::create(platform::SheetInfo sheet) {
    auto info = std::make_shared<SheetInfo>();
    info->sheet_ = std::move(sheet);
    return info;
}

// Null covers two cases: the name is not in the index, or its index points at no frame.
const SheetFrame* SheetInfo::frame(std::string_view name) const {
    auto index = getFrameIndex(name);
    return index ? frame(*index) : nullptr;
}

std::shared_ptr<SheetInfo> loadSheetInfo(const platform::Files& files, std::string_view modulePath) {
    auto parts = VLString::split(modulePath, "%.");
    if (parts.empty()) return nullptr;
    std::string relative;
    for (const auto& part : parts) {
        // Every part is checked before it joins the path, so an empty or path-like part that the
        // platform refuses ends the search before a file is read.
        if (!platform::isSafeFileName(part)) return nullptr;
        relative += (relative.empty() ? "" : "/") + part;
    }
    auto read = files.read(relative + ".json", platform::Directory::Resource);
    // An absent file is an ordinary "not found" and gives null, while a file that exists but
    // cannot be read or decoded throws, so callers can tell the two apart.
    if (read.status == platform::ReadResult::Status::Absent) return nullptr;
    if (!read.ok()) throw Error("VLUtil : SheetInfo - cannot read '" + std::string(modulePath) + "': " + read.error);
    auto decoded = platform::decodeJson(read.contents);
    if (!decoded.value) throw Error("VLUtil : SheetInfo - '" + std::string(modulePath) + "': " + decoded.error);
    return SheetInfo::fromJson(*decoded.value);
}

std::optional<int> resolveFrameIndex(const SheetInfo& info, const FrameRef& frame) {
    if (const auto* name = std::get_if<std::string>(&frame)) return info.getFrameIndex(*name);
    // A number is passed through without a range check; the caller must still test
    // info.frame(index), as VLImageSheets::placeFrame does.
    return std::get<int>(frame);
}

std::optional<int> resolveFrameIndex(const SheetInfo& info, const json& frame) {
    if (frame.is_string()) return info.getFrameIndex(frame.get<std::string>());
    if (frame.is_number_integer() || frame.is_number_unsigned()) return frame.get<int>();
    // A number decoded as a float counts as an index when it has no fraction: 3.0 gives 3, while
    // 3.5 falls through to the throw.
    if (frame.is_number_float() && frame.get<double>() == std::floor(frame.get<double>())) {
        return static_cast<int>(frame.get<double>());
    }
    throw Error::exact("VLUtil : getSheetInfoAndIndex - Incorrect imageNameOrIndex!");
}

std::pair<double, double> imageFromImageSheetSize(const SheetInfo& info, std::string_view frameName) {
    const SheetFrame* frame = info.frame(frameName);
    if (frame == nullptr) {
        throw Error("VLUtil : imageFromImageSheetSize - unknown frame '" + std::string(frameName) + "'");
    }
    return {untrimmedWidth(*frame), untrimmedHeight(*frame)};
}

std::vector<int> frameIndexesFromImageSheetByName(const SheetInfo& info, const std::vector<std::string>& names) {
    std::vector<int> indexes;
    for (const auto& name : names) {
        // Skipped names leave no gap, so positions in the result need not match positions in
        // names: three names with the second unknown give two indexes. Repeated names give
        // repeated indexes.
        if (auto index = info.getFrameIndex(name)) indexes.push_back(*index);
    }
    return indexes;
}

std::vector<int> frameIndexesFromImageSheetByName(const SheetInfo& info, const std::string& name) {
    return frameIndexesFromImageSheetByName(info, std::vector<std::string>{name});
}

std::vector<std::string> numberedImageNames(std::string_view format, int start, int finish, int increment) {
    // Exactly one integer conversion; "%%" stays a percent sign.
    static const std::regex oneConversion(R"(^([^%]|%%)*%[-+ 0#]*[0-9]*(\.[0-9]+)?[dixXou]([^%]|%%)*$)");
    std::string pattern(format);
    // The text is used as a printf format with one int argument, so this check must come before
    // snprintf. A second conversion, a * width, %s or a length modifier such as %ld would read
    // arguments that are not passed or have another type.
    if (!std::regex_match(pattern, oneConversion)) {
        throw Error("VLUtil : numberedImageNames - the format '" + pattern + "' needs exactly one number conversion");
    }
    // With a step of 0 the loop below would not advance.
    if (increment == 0) throw Error("VLUtil : numberedImageNames - the increment must not be 0");
    std::vector<std::string> names;
    // The counter is wider than int so that stepping past a finish near the int limit does not
    // overflow; inside the loop n lies between start and finish, so the cast back is exact. Start
    // 5, finish 1, increment -2 gives 5, 3, 1, and start 5, finish 1, increment 1 gives no names.
    for (long long n = start; increment > 0 ? n <= finish : n >= finish; n += increment) {
        char buffer[256];
        int length = std::snprintf(buffer, sizeof buffer, pattern.c_str(), static_cast<int>(n));
        // snprintf returns the full length even when it cuts the text, so 256 or more means a
        // truncated name, which could match the wrong frame.
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
            throw Error("VLUtil : numberedImageNames - the name made from '" + pattern + "' is too long");
        }
        names.emplace_back(buffer, static_cast<std::size_t>(length));
    }
    return names;
}

std::vector<int> frameIndexesFromImageSheetByFormat(const SheetInfo& info, std::string_view format, int start,
                                                    int finish, int increment) {
    return frameIndexesFromImageSheetByName(info, numberedImageNames(format, start, finish, increment));
}

// Takes the smaller of the two axis scales. A 200 x 100 picture in 400 x 300 compares 0.5 with
// 0.33 and gets 400 / 200 = 2, ending as 400 x 200. Sizes must not be zero, since they are
// divisors.
double fitProportion(double w, double h, double wIn, double hIn) {
    return wIn / w >= hIn / h ? w / wIn : h / hIn;
}

// The same comparison with the branches swapped takes the larger scale: 200 x 100 over 400 x 300
// gets 3, ending as 600 x 300 with the width overflowing.
double fillProportion(double w, double h, double wIn, double hIn) {
    return wIn / w >= hIn / h ? h / hIn : w / wIn;
}

BackgroundPlacement backgroundPlacement(double screenWidth, double screenHeight, double centerX, double centerY,
                                        double bgWidth, double bgHeight) {
    double scale = fillProportion(screenWidth, screenHeight, bgWidth, bgHeight);
    return {bgWidth * scale, bgHeight * scale, centerX, centerY};
}

double backgroundScale(double screenWidth, double screenHeight, const SheetFrame& frame) {
    return fillProportion(screenWidth, screenHeight, untrimmedWidth(frame), untrimmedHeight(frame));
}

// With plain set, width() and height() answer the image's own size even for a trimmed frame, but
// the source values are still stored and readable.
TrimmedSize::TrimmedSize(const SheetFrame& frame, bool plain, Printer printer)
    : ownWidth_(frame.width),
      ownHeight_(frame.height),
      sourceX_(frame.sourceX),
      sourceY_(frame.sourceY),
      sourceWidth_(frame.sourceWidth),
      sourceHeight_(frame.sourceHeight),
      trimmed_(!plain && frame.trimmed()),
      printer_(std::move(printer)) {}

void TrimmedSize::setWidth(double width) {
    // Tests that a source width exists, not that it is nonzero. The warning matters because
    // width() keeps answering the source width: with own 40 and source 64, setWidth(50) changes
    // trimWidth() to 50 and width() stays 64.
    if (trimmed_ && sourceWidth_) printLine(printer_, "WARNING: Setting width on a trimmed image.");
    ownWidth_ = width;
}

void TrimmedSize::setHeight(double height) {
    if (trimmed_ && sourceHeight_) printLine(printer_, "WARNING: Setting height on a trimmed image.");
    ownHeight_ = height;
}

ContentBounds trimmedContentBounds(const TrimmedPlacement& p) {
    double angle = p.rotation * kDegreesToRadians;
    ContentBounds bounds;
    bool first = true;
    for (double sx : {-1.0, 1.0}) {
        for (double sy : {-1.0, 1.0}) {
            // Corner offset from the anchor, scaled before it is rotated. With width 100, anchorX
            // 0.5 gives -50 and 50, and anchorX 0 gives 0 and 100.
            Point offset{p.xScale * (sx * p.width / 2 - (p.anchorX - 0.5) * p.width),
                         p.yScale * (sy * p.height / 2 - (p.anchorY - 0.5) * p.height)};
            rotateVector(offset, angle);
            // The first corner seeds the bounds. Starting from zeros would pull the origin into
            // the box even when the anchor lies outside the picture: width 100 with anchorX -1
            // spans 100 to 200, not 0 to 200.
            if (first) {
                bounds = {offset.x, offset.x, offset.y, offset.y};
                first = false;
            }
            bounds.xMin = std::min(bounds.xMin, offset.x);
            bounds.xMax = std::max(bounds.xMax, offset.x);
            bounds.yMin = std::min(bounds.yMin, offset.y);
            bounds.yMax = std::max(bounds.yMax, offset.y);
        }
    }
    // The position is added last because the rotation turns about the anchor. A centred 100 x 50
    // picture rotated by 90 degrees spans 25 either side of x and 50 either side of y.
    bounds.xMin += p.x;
    bounds.xMax += p.x;
    bounds.yMin += p.y;
    bounds.yMax += p.y;
    return bounds;
}

}  // namespace vl
