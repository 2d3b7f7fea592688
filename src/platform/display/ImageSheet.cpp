// ImageSheet: parsing of sheet descriptions and frame images.
#include "platform/display/ImageSheet.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <SDL.h>
#include <nlohmann/json.hpp>

namespace platform {

namespace {
// Turns JSON sheet descriptions into frame records and back, and cuts images out of one shared
// bitmap by those records. Loading parses the text and hands it to fromJson, which gives either a
// complete SheetInfo or nullopt with a reason for callers that passed an error string. An
// ImageSheet then fills in a missing content size from its bitmap. Frames are looked up by 1-based
// number, and both drawable images and separate pixel copies start from the fractions that
// frameTexture computes.
void fail(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

// A missing key and a value of another type, such as the string "12", both give nullopt; the
// caller decides whether that is an error or means a default.
std::optional<double> optionalNumber(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}
}  // namespace

std::optional<SheetInfo> SheetInfo::fromJson(const nlohmann::json& description, std::string* error) {
    if (!description.is_object()) {
        fail(error, "a sheet description must be an object");
        return std::nullopt;
    }
    // The contains() test must come first, because [] on a const JSON object may not be used with
    // a key that is absent.
    const nlohmann::json& sheet = description.contains("sheet") ? description["sheet"] : description;
    if (!sheet.is_object() || !sheet.contains("frames") || !sheet["frames"].is_array()) {
        fail(error, "a sheet description needs a \"frames\" array");
        return std::nullopt;
    }
    SheetInfo info;
    for (const auto& record : sheet["frames"]) {
        if (!record.is_object()) {
            fail(error, "every frame must be an object");
            return std::nullopt;
        }
        SheetFrame frame;
        for (auto [key, target] : {std::pair{"x", &frame.x}, std::pair{"y", &frame.y},
                                   std::pair{"width", &frame.width}, std::pair{"height", &frame.height}}) {
            auto value = optionalNumber(record, key);
            if (!value) {
                // The frame is not stored yet, so the count plus one is its own number: with two
                // frames stored, the message names frame 3.
                fail(error, std::string("frame ") + std::to_string(info.frames.size() + 1) + " lacks \"" + key + "\"");
                return std::nullopt;
            }
            *target = *value;
        }
        // These stay unset when absent, which is what trimmed() tests and what lets toJson() leave
        // them out again.
        frame.sourceX = optionalNumber(record, "sourceX");
        frame.sourceY = optionalNumber(record, "sourceY");
        frame.sourceWidth = optionalNumber(record, "sourceWidth");
        frame.sourceHeight = optionalNumber(record, "sourceHeight");
        if (record.contains("name") && record["name"].is_string()) frame.name = record["name"].get<std::string>();
        info.frames.push_back(std::move(frame));
    }
    // 0 stands for "not given"; the ImageSheet constructor replaces it with the bitmap's size.
    info.sheetContentWidth = optionalNumber(sheet, "sheetContentWidth").value_or(0);
    info.sheetContentHeight = optionalNumber(sheet, "sheetContentHeight").value_or(0);
    for (size_t i = 0; i < info.frames.size(); ++i) {
        // emplace keeps an existing entry, so of two frames with the same name the first one is
        // found.
        if (!info.frames[i].name.empty()) info.frameIndex.emplace(info.frames[i].name, static_cast<int>(i) + 1);
    }
    // Read after the frames' own names so that an explicit entry overrides them. The numbers are
    // stored without a range check; frame() answers null for one that has no frame.
    if (description.contains("frameIndex") && description["frameIndex"].is_object()) {
        for (const auto& [name, number] : description["frameIndex"].items()) {
            if (number.is_number_integer()) info.frameIndex[name] = number.get<int>();
        }
    }
    if (description.contains("image") && description["image"].is_string()) {
        info.image = description["image"].get<std::string>();
    }
    return info;
}

std::optional<SheetInfo> SheetInfo::load(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        fail(error, "cannot read " + path.string());
        return std::nullopt;
    }
    // With the last argument false, bad JSON gives a discarded value instead of an exception.
    nlohmann::json description = nlohmann::json::parse(in, nullptr, false);
    if (description.is_discarded()) {
        fail(error, path.string() + " is not valid JSON");
        return std::nullopt;
    }
    return fromJson(description, error);
}

std::filesystem::path SheetInfo::imagePathFor(const std::filesystem::path& descriptionPath) const {
    if (!image.empty()) return descriptionPath.parent_path() / image;
    std::string stem = descriptionPath.stem().string();
    // "hero-sheet.json" has the stem "hero-sheet", which is cut to "hero" and gives "hero.png". A
    // stem that is just "-sheet" is kept whole, as cutting it would leave no name.
    if (stem.size() > 6 && stem.substr(stem.size() - 6) == "-sheet") stem.resize(stem.size() - 6);
    return descriptionPath.parent_path() / (stem + ".png");
}

// Writes the wrapped form, with "frameIndex" and "image" beside "sheet", where fromJson() looks
// for them. The index written also holds the names gathered from the frames.
nlohmann::json SheetInfo::toJson() const {
    nlohmann::json frameList = nlohmann::json::array();
    for (const auto& frame : frames) {
        nlohmann::json record{{"x", frame.x}, {"y", frame.y}, {"width", frame.width}, {"height", frame.height}};
        if (frame.sourceX) record["sourceX"] = *frame.sourceX;
        if (frame.sourceY) record["sourceY"] = *frame.sourceY;
        if (frame.sourceWidth) record["sourceWidth"] = *frame.sourceWidth;
        if (frame.sourceHeight) record["sourceHeight"] = *frame.sourceHeight;
        if (!frame.name.empty()) record["name"] = frame.name;
        frameList.push_back(std::move(record));
    }
    nlohmann::json result{{"sheet",
                           {{"frames", frameList},
                            {"sheetContentWidth", sheetContentWidth},
                            {"sheetContentHeight", sheetContentHeight}}},
                          {"frameIndex", frameIndex}};
    if (!image.empty()) result["image"] = image;
    return result;
}

std::optional<int> SheetInfo::indexOf(std::string_view name) const {
    auto it = frameIndex.find(name);
    if (it == frameIndex.end()) return std::nullopt;
    return it->second;
}

// The pointer leads into `frames`, so it holds only until that vector is changed or destroyed.
const SheetFrame* SheetInfo::frame(int number) const {
    if (number < 1 || number > frameCount()) return nullptr;
    return &frames[number - 1];
}

// Null is turned away here because the constructor reads the bitmap's size. Shared ownership from
// the start also lets newFrameImage() obtain a pointer to the sheet.
std::shared_ptr<ImageSheet> ImageSheet::create(std::shared_ptr<const Bitmap> bitmap, SheetInfo info) {
    if (!bitmap) return nullptr;
    return std::make_shared<ImageSheet>(std::move(bitmap), std::move(info));
}

ImageSheet::ImageSheet(std::shared_ptr<const Bitmap> bitmap, SheetInfo info)
    : bitmap_(std::move(bitmap)), info_(std::move(info)) {
    // Without a content size, frame coordinates count bitmap pixels. The members are read here,
    // since the parameters have been moved from.
    if (info_.sheetContentWidth <= 0) info_.sheetContentWidth = bitmap_->width;
    if (info_.sheetContentHeight <= 0) info_.sheetContentHeight = bitmap_->height;
}

// Dividing by the content size, not the bitmap's, makes the result independent of the variant
// loaded. With a content width of 400, a frame at x 50 and 100 wide gives 0.125 to 0.375, which is
// pixels 100 to 300 of an 800 pixel wide bitmap.
void ImageSheet::frameTexture(const SheetFrame& frame, float& u0, float& v0, float& u1, float& v1) const {
    u0 = static_cast<float>(frame.x / info_.sheetContentWidth);
    v0 = static_cast<float>(frame.y / info_.sheetContentHeight);
    u1 = static_cast<float>((frame.x + frame.width) / info_.sheetContentWidth);
    v1 = static_cast<float>((frame.y + frame.height) / info_.sheetContentHeight);
}

std::shared_ptr<Image> ImageSheet::newFrameImage(int number) const {
    const SheetFrame* frame = info_.frame(number);
    if (frame == nullptr) return nullptr;
    return newFrameImage(number, frame->width, frame->height);
}

// The size given only sets how large the image is; the part of the bitmap it shows is still the
// whole frame.
std::shared_ptr<Image> ImageSheet::newFrameImage(int number, double width, double height) const {
    const SheetFrame* frame = info_.frame(number);
    if (frame == nullptr) return nullptr;
    float u0, v0, u1, v1;
    frameTexture(*frame, u0, v0, u1, v1);
    auto image = makePooled<Image>(bitmap_, width, height, u0, v0, u1, v1);
    // lock() gives null for a sheet that no shared pointer owns, where shared_from_this() would
    // throw.
    image->keepAlive = weak_from_this().lock();
    return image;
}

std::shared_ptr<const Bitmap> ImageSheet::frameBitmap(int number) const {
    const SheetFrame* frame = info_.frame(number);
    SDL_Surface* whole = bitmap_ ? bitmap_->surface() : nullptr;  // decodes the sheet on first use
    if (frame == nullptr || whole == nullptr) return nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    frameTexture(*frame, u0, v0, u1, v1);
    const int w = bitmap_->width, h = bitmap_->height;
    // Edges are rounded, not sizes, so neighbouring frames meet without gap or overlap: three
    // equal frames across 10 pixels have edges 0, 3, 7 and 10, hence widths 3, 4 and 3. The
    // minimum of 1 keeps a very small frame from giving an empty surface.
    SDL_Rect source{static_cast<int>(std::lround(u0 * w)), static_cast<int>(std::lround(v0 * h)), 0, 0};
    source.w = std::max(1, static_cast<int>(std::lround(u1 * w)) - source.x);
    source.h = std::max(1, static_cast<int>(std::lround(v1 * h)) - source.y);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, source.w, source.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (pixels == nullptr) return nullptr;
    // A plain copy, alpha included, not a blend onto the empty surface.
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(whole, &mode);
    SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(whole, &source, pixels, nullptr);
    // The surface belongs to the shared sheet bitmap, so its former blend mode is put back for its
    // other users.
    SDL_SetSurfaceBlendMode(whole, mode);
    // The new bitmap owns `pixels` from here on. Its path gets the frame number, as in
    // "hero.png#3", to tell it from the sheet.
    return std::make_shared<Bitmap>(pixels, bitmap_->path + "#" + std::to_string(number));
}

}  // namespace platform
