// VLImageSheet: the sheet-description side of image sheets. A SheetInfo is
// the description beside a sheet's art (frames, sheet size, frame names);
// this module parses it, finds frames by name or index, gives trimmed frames
// the size of their untrimmed picture and computes the on-screen bounds of
// trimmed images, shares one sheet per image path through a weak cache, and
// holds the scale and frame-name helpers of backgrounds and sprites.
// Frame indexes are 1-based, as in the descriptions.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/display/ImageSheet.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLTable.h"

namespace platform {
class Files;
}

namespace vl {

// A frame of a sheet (the platform's record): its rectangle in the sheet
// image and, for a frame whose empty border was cut away when the sheet was
// packed, where the kept rectangle lies in the untrimmed picture
// (sourceX, sourceY) and that picture's size (sourceWidth, sourceHeight).
using SheetFrame = platform::SheetFrame;
inline double untrimmedWidth(const SheetFrame& frame) { return frame.sourceWidth.value_or(frame.width); }
inline double untrimmedHeight(const SheetFrame& frame) { return frame.sourceHeight.value_or(frame.height); }

// The description beside a sheet's art, shared by everything built from it.
class SheetInfo {
public:
    // From {"sheet": {"frames": [...], "sheetContentWidth", "sheetContentHeight"},
    // "frameIndex": {"name": index}}; throws vl::Error naming what is wrong.
    static std::shared_ptr<SheetInfo> fromJson(const nlohmann::json& description);
    static std::shared_ptr<SheetInfo> create(platform::SheetInfo sheet);

    // The record the platform makes the image sheet from.
    const platform::SheetInfo& getSheet() const { return sheet_; }
    std::optional<int> getFrameIndex(std::string_view name) const { return sheet_.indexOf(name); }
    // The frame at a 1-based index, or null when there is none.
    const SheetFrame* frame(int index) const { return sheet_.frame(index); }
    const SheetFrame* frame(std::string_view name) const;

private:
    platform::SheetInfo sheet_;
};

// Finds descriptions by module path; the module loader supplies one, the
// default reads "<folders>/<name>.json" under the resource directory.
using SheetInfoLoader = std::function<std::shared_ptr<SheetInfo>(std::string_view modulePath)>;
// "gfx.Sheets.frog-sheet" -> "gfx/Sheets/frog-sheet.json". Nothing for a path
// whose parts are not plain names, or a file that is absent; vl::Error for a
// malformed description.
std::shared_ptr<SheetInfo> loadSheetInfo(const platform::Files& files, std::string_view modulePath);

// A frame given by name or by 1-based index.
using FrameRef = std::variant<std::string, int>;
// The index of a name (nothing when the description lacks it) or the index itself.
std::optional<int> resolveFrameIndex(const SheetInfo& info, const FrameRef& frame);
// The same for a frame given in data: a text or a whole number; any other
// value throws "VLUtil : getSheetInfoAndIndex - Incorrect imageNameOrIndex!".
std::optional<int> resolveFrameIndex(const SheetInfo& info, const nlohmann::json& frame);

// Width and height of the untrimmed picture of a named frame; throws when
// the description does not know the name.
std::pair<double, double> imageFromImageSheetSize(const SheetInfo& info, std::string_view frameName);

// Indexes of the named frames in the order of the names; unknown names add nothing.
std::vector<int> frameIndexesFromImageSheetByName(const SheetInfo& info, const std::vector<std::string>& names);
std::vector<int> frameIndexesFromImageSheetByName(const SheetInfo& info, const std::string& name);
// The texts of `format` (one integer conversion, such as "lilypad%02d") filled
// with start, start + increment, ... up to finish. Throws for another format
// or an increment of 0.
std::vector<std::string> numberedImageNames(std::string_view format, int start, int finish, int increment = 1);
std::vector<int> frameIndexesFromImageSheetByFormat(const SheetInfo& info, std::string_view format, int start,
                                                    int finish, int increment = 1);

// The uniform scale at which a wIn x hIn picture fits inside / covers w x h.
double fitProportion(double w, double h, double wIn, double hIn);
double fillProportion(double w, double h, double wIn, double hIn);

// Where a full-screen background image made from a file of bgWidth x
// bgHeight goes: scaled by fillProportion to cover the visible screen and
// centred on the screen's centre.
struct BackgroundPlacement {
    double width = 0, height = 0;
    double x = 0, y = 0;
};
BackgroundPlacement backgroundPlacement(double screenWidth, double screenHeight, double centerX, double centerY,
                                        double bgWidth, double bgHeight);
// The uniform scale of a background made from a sheet frame (its untrimmed size).
double backgroundScale(double screenWidth, double screenHeight, const SheetFrame& frame);

// --- trimmed images ---

// The sizes a trimmed image answers: width and height are the untrimmed
// picture's, trimWidth and trimHeight the image's own. Setting the width of
// an image with a source width (or the height of one with a source height)
// prints "WARNING: Setting width on a trimmed image." first, then changes the
// image's own size.
class TrimmedSize {
public:
    TrimmedSize(const SheetFrame& frame, bool plain = false, Printer printer = {});
    TrimmedSize() : TrimmedSize(SheetFrame{}) {}
    double width() const { return trimmed_ && sourceWidth_ ? *sourceWidth_ : ownWidth_; }
    double height() const { return trimmed_ && sourceHeight_ ? *sourceHeight_ : ownHeight_; }
    double trimWidth() const { return ownWidth_; }
    double trimHeight() const { return ownHeight_; }
    void setWidth(double width);
    void setHeight(double height);
    bool trimmed() const { return trimmed_; }
    const std::optional<double>& sourceWidth() const { return sourceWidth_; }
    const std::optional<double>& sourceHeight() const { return sourceHeight_; }
    const std::optional<double>& sourceX() const { return sourceX_; }
    const std::optional<double>& sourceY() const { return sourceY_; }

private:
    double ownWidth_, ownHeight_;
    std::optional<double> sourceX_, sourceY_, sourceWidth_, sourceHeight_;
    bool trimmed_;
    Printer printer_;
};

// What the on-screen bounds of a trimmed image depend on: the content
// position of its origin (its anchor point), its untrimmed size, its own
// scale, anchor and rotation (degrees). The groups that hold it move the
// position only.
struct TrimmedPlacement {
    double x = 0, y = 0;
    double width = 0, height = 0;
    double xScale = 1, yScale = 1;
    double anchorX = 0.5, anchorY = 0.5;
    double rotation = 0;
};
struct ContentBounds {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    double width() const { return xMax - xMin; }
    double height() const { return yMax - yMin; }
};
ContentBounds trimmedContentBounds(const TrimmedPlacement& placement);

// --- the sheet cache ---

// One image sheet per image path while something holds it: a second request
// for the path (even with another description) gets the first sheet; once
// nothing holds it the next request makes a new one. `Sheet` is the
// display's image-sheet type; `make` builds one from the image path and the
// description's sheet record.
template <class Sheet>
class ImageSheetCache {
public:
    using Maker = std::function<std::shared_ptr<Sheet>(const std::string& imagePath, const platform::SheetInfo& sheet)>;

    explicit ImageSheetCache(Maker make) : make_(std::move(make)) {}

    std::shared_ptr<Sheet> newImageSheet(const std::string& imagePath, const std::shared_ptr<SheetInfo>& info) {
        if (!info) throw Error("ERROR : VLUtil : newImageSheet - sheetInfo could not be created");
        std::shared_ptr<Sheet> sheet = sheets_.find(imagePath);
        if (!sheet) {
            sheet = make_ ? make_(imagePath, info->getSheet()) : nullptr;
            if (sheet) sheets_.set(imagePath, sheet);
        }
        if (!sheet) throw Error("ERROR : VLUtil : newImageSheet - imageSheet could not be created");
        return sheet;
    }

private:
    Maker make_;
    WeakTable<std::string, Sheet> sheets_;
};

}  // namespace vl
