// ImageSheet: one bitmap holding many frames, described by a SheetInfo
// (frames with x, y, width, height; trimmed frames with the untrimmed size
// sourceWidth/sourceHeight and the offset sourceX/sourceY of the kept part;
// the sheet's content size; a frame-name index). Frame numbers count from 1.
//
// Sheet description files (JSON) hold {"image": "name.png", "sheet": {"frames":
// [...], "sheetContentWidth": w, "sheetContentHeight": h}, "frameIndex":
// {"frameName": 1, ...}}; frames may also carry their "name". Without "image",
// the image of "NAME-sheet.json" is "NAME.png" beside it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/display/Image.h"

namespace platform {

struct SheetFrame {
    double x = 0, y = 0, width = 0, height = 0;
    std::optional<double> sourceX, sourceY, sourceWidth, sourceHeight;
    std::string name;
    bool trimmed() const { return sourceWidth.has_value() || sourceHeight.has_value(); }
};

struct SheetInfo {
    std::vector<SheetFrame> frames;
    double sheetContentWidth = 0, sheetContentHeight = 0;
    std::map<std::string, int, std::less<>> frameIndex;  // name -> frame number (1-based)
    std::string image;                                   // image file named by the description, if any

    // Accepts the whole description or just its "sheet" record.
    static std::optional<SheetInfo> fromJson(const nlohmann::json& description, std::string* error = nullptr);
    static std::optional<SheetInfo> load(const std::filesystem::path& path, std::string* error = nullptr);
    // The image file of a description file: its "image", or else "NAME.png" for "NAME-sheet.json".
    std::filesystem::path imagePathFor(const std::filesystem::path& descriptionPath) const;
    nlohmann::json toJson() const;
    std::optional<int> indexOf(std::string_view name) const;
    // Frame `number` (1-based), null when out of range.
    const SheetFrame* frame(int number) const;
    int frameCount() const { return static_cast<int>(frames.size()); }
};

class ImageSheet : public std::enable_shared_from_this<ImageSheet> {
public:
    static std::shared_ptr<ImageSheet> create(std::shared_ptr<const Bitmap> bitmap, SheetInfo info);
    ImageSheet(std::shared_ptr<const Bitmap> bitmap, SheetInfo info);

    const SheetInfo& info() const { return info_; }
    const std::shared_ptr<const Bitmap>& bitmap() const { return bitmap_; }
    int frameCount() const { return info_.frameCount(); }
    // Texture coordinates of a frame (the bitmap may be a larger variant of the content size).
    void frameTexture(const SheetFrame& frame, float& u0, float& v0, float& u1, float& v1) const;
    // An image of frame `number` (1-based) at the frame's size, or null when there is none.
    std::shared_ptr<Image> newFrameImage(int number) const;
    std::shared_ptr<Image> newFrameImage(int number, double width, double height) const;
    // The pixels of frame `number` as a bitmap of their own (for fills that
    // repeat one frame), or null when there is none.
    std::shared_ptr<const Bitmap> frameBitmap(int number) const;

private:
    std::shared_ptr<const Bitmap> bitmap_;
    SheetInfo info_;
};

}  // namespace platform
