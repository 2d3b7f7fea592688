// VLStyleAreas: the factories of VLStyle that fill areas: tiled images (a
// line, column or block of copies of one image), backgrounds (tiled, image
// or colour), two-colour gradients and borders of up to four edges and four
// corners around a rectangle.
#include <cmath>

#include "platform/display/Display.h"
#include "platform/display/Shapes.h"
#include "platform/display/Sprite.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLImageSheets.h"
#include "platform/display/Renderer.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLParallax.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "vlplinthlibrary/presentation/VLStyleRecords.h"

namespace vl {

using nlohmann::json;
using namespace style_records;

namespace {

// Groups take a size by scaling, as their own size is their children's.
void stretch(platform::DisplayObject& object, std::optional<double> width, std::optional<double> height) {
    // The current scale is multiplied, not replaced, so a flipped object keeps its sign: at scale
    // 1 and a content width of 120, a target of 100 gives 0.833. An object without extent is left
    // alone, since its size is the divisor.
    if (width && object.contentWidth() > 0) object.setXScale(object.xScale() * *width / object.contentWidth());
    if (height && object.contentHeight() > 0) object.setYScale(object.yScale() * *height / object.contentHeight());
}

// Gives "nil" when there is no exception, the same word the callers append when a maker returned
// no object.
std::string failureText(const std::exception* failure) { return failure ? failure->what() : "nil"; }

}  // namespace

// Goes through the flat tile list, because the tiles themselves sit deeper, inside line groups and
// perhaps a block group.
void VLTiledImage::setFillColor(platform::Color color) {
    for (const auto& tile : images) tile->setFillColor(color);
}

// --- tiled images --------------------------------------------------------------

std::shared_ptr<platform::DisplayObject> VLStyle::lineOfTiles(const json& params, bool across,
                                                               const ImageBuilder& tileBuilder) {
    // Used in error texts only; the direction decides which four fields of the record are read.
    const char* name = across ? "addNewHorizontalLine" : "addNewVerticalLine";
    const double limit = number(params, across ? "width" : "height");
    const double count = number(params, across ? "horizontalTiles" : "verticalTiles");
    const double offset = number(params, across ? "tileOffsetX" : "tileOffsetY");
    const bool mirror = !earlier_ && flag(params, across ? "mirrorHorizontally" : "mirrorVertically");
    auto line = platform::Group::create();
    double laid = 0;
    int tiles = 0;
    // Both conditions must be met before the line ends: the length is covered and the tile count
    // is reached. With width 100 and tiles of 30, four tiles are laid (120); with horizontalTiles
    // 6 as well, laying goes on to 180. With both at 0 the line stays empty.
    while (laid < limit || tiles < count) {
        std::shared_ptr<platform::DisplayObject> tile;
        try {
            // A new object is made on each round, as one display object can take only one place in
            // the line. The const lookup of "image" needs the key to be there, which layTiles sees
            // to by completing the record first.
            tile = tileBuilder ? tileBuilder() : newImage(ImageParams::fromJson(params["image"]));
        } catch (const std::exception& failure) {
            // The failure is rethrown with the line's direction in front, so the message tells
            // which pass of the tiling asked for the bad image.
            throw Error(std::string("ERROR : Style : ") + name + " - invalid tile image\n" + failureText(&failure));
        }
        // A maker may also return nothing without throwing; that is reported in the same form.
        if (!tile) throw Error(std::string("ERROR : Style : ") + name + " - invalid tile image\nnil");
        const double size = across ? tile->contentWidth() : tile->contentHeight();
        // With its anchor at the top left, a tile starts exactly at the `laid` distance, whatever
        // its size.
        tile->setAnchor(0, 0);
        // Tiles count from 0, so the second, fourth and so on are flipped and each shares a
        // matching edge with its neighbour.
        if (mirror && tiles % 2 == 1) {
            // Flipped about its own middle, so it still covers its own place.
            if (across) tile->setXScale(-1), tile->setAnchorX(1);
            else tile->setYScale(-1), tile->setAnchorY(1);
        }
        tile->setPosition(across ? laid : 0, across ? 0 : laid);
        line->insert(tile);
        // A step of zero or less would never bring `laid` up to the limit and the loop would not
        // end. A negative offset is fine while it is smaller than the tile: size 30 with offset
        // -10 advances by 20, so the tiles overlap.
        if (size + offset <= 0) {
            throw Error(std::string("ERROR: Style : ") + name + " - " + (across ? "tileOffsetX + tile width" : "tileOffsetY + tile height") +
                        " is negative");
        }
        laid += size + offset;
        ++tiles;
    }
    line->setAnchorChildren(true);
    line->setAnchor(0.5, 0.5);
    // Whole tiles usually overshoot the limit, so the finished line is scaled back to it: 120 laid
    // for a width of 100 gives a scale of 100/120. With constrainScale the tiles keep their
    // proportions and the overshoot stays. A line given by count alone has no length to fit.
    if (!flag(params, "constrainScale") && limit > 0) {
        across ? stretch(*line, limit, std::nullopt) : stretch(*line, std::nullopt, limit);
    }
    return line;
}

// The defaults are written into the caller's `params`, so a caller that must keep its record
// unchanged passes a copy, as borderPiece and newBackground do.
std::shared_ptr<VLTiledImage> VLStyle::newTiledImage(json& params, const ImageBuilder& tileMaker) {
    auto result = std::make_shared<VLTiledImage>();
    layTiles(*result, params, tileMaker);
    return result;
}

// Fills an existing object instead of returning a new one, so that newTiledImage and
// newTiledSprite can share the layout while each creates its own result type.
void VLStyle::layTiles(VLTiledImage& result, json& params, const ImageBuilder& tileBuilder) {
    completeWith(params, {{"image", json::object()}, {"tileOffsetX", 0}, {"tileOffsetY", 0}, {"width", 0}, {"height", 0},
                          {"horizontalTiles", 0}, {"verticalTiles", 0}, {"constrainScale", false}});
    // A direction is in use when it has a length or a tile count. Both make a block, one makes a
    // single row or column, and neither ends in an empty column.
    const bool across = number(params, "width") > 0 || number(params, "horizontalTiles") > 0;
    const bool down = number(params, "height") > 0 || number(params, "verticalTiles") > 0;
    // The cast relies on lineOfTiles returning a Group. Tiles are collected line by line, which
    // gives `images` its order: the first row from left to right, then the next.
    auto collect = [&](const std::shared_ptr<platform::DisplayObject>& line) {
        for (const auto& tile : static_cast<platform::Group&>(*line).children()) result.images.push_back(tile);
    };
    if (across && down) {
        auto block = platform::Group::create();
        const double height = number(params, "height"), lines = number(params, "verticalTiles");
        const double offset = number(params, "tileOffsetY");
        double laid = 0;
        int count = 0;
        // Rows follow the same rule as tiles in a line: go on until the height is covered and the
        // number of rows is reached.
        while (laid < height || count < lines) {
            // Each row comes back already fitted to the width, so only the height is left to
            // settle for the block.
            auto line = lineOfTiles(params, true, tileBuilder);
            collect(line);
            line->setAnchor(0, 0);
            // Vertical mirroring turns every second row as a whole. Negating the scale and moving
            // the anchor to the other edge keeps the flipped row in its own strip.
            if (!earlier_ && flag(params, "mirrorVertically") && count % 2 == 1) {
                line->setYScale(-line->yScale()), line->setAnchorY(1);
            }
            line->setPosition(0, laid);
            block->insert(line);
            const double step = line->contentHeight() + offset;
            // The same guard as in lineOfTiles: without a positive step the rows would never reach
            // the height.
            if (step <= 0) throw Error("ERROR: Style : addNewBlock - tileOffsetY + line height is negative");
            laid += step;
            ++count;
        }
        block->setAnchorChildren(true);
        block->setAnchor(0.5, 0.5);
        // Only the height is fitted here; a height of 0 means that the rows were asked for by
        // count and keep their size.
        if (!flag(params, "constrainScale") && height > 0) stretch(*block, std::nullopt, height);
        result.insert(block);
    } else {
        auto line = lineOfTiles(params, across, tileBuilder);
        collect(line);
        result.insert(line);
    }
    result.setAnchorChildren(true);
    result.setAnchor(0.5, 0.5);
}

// --- tiled sprites and textured rectangles ---------------------------------------

void VLTiledSprite::play() {
    // `images` holds general display objects, so a tile that is not a sprite is passed over; pause
    // and setSequence do the same.
    for (const auto& tile : images) {
        if (auto* sprite = dynamic_cast<platform::Sprite*>(tile.get())) sprite->play();
    }
}

void VLTiledSprite::pause() {
    for (const auto& tile : images) {
        if (auto* sprite = dynamic_cast<platform::Sprite*>(tile.get())) sprite->pause();
    }
}

void VLTiledSprite::setSequence(const std::string& name) {
    for (const auto& tile : images) {
        if (auto* sprite = dynamic_cast<platform::Sprite*>(tile.get())) sprite->setSequence(name);
    }
}

std::shared_ptr<VLTiledSprite> VLStyle::newTiledSprite(const TiledSpriteParams& params) {
    auto* display = context_.find<platform::Display>();
    // A context without a display is reported with the same text as a missing sheet.
    if (display == nullptr || !params.imageSheet) throw Error("ERROR : VLStyle : newTiledSprite - missing imageSheet");
    // The maker captures by reference, which holds because layTiles calls it only before this
    // method returns. If it returns no sprite, lineOfTiles throws.
    auto tile = [&]() -> std::shared_ptr<platform::DisplayObject> {
        auto sprite = display->newSprite(nullptr, params.imageSheet, params.sequenceData);
        if (sprite && !params.sequenceName.empty()) sprite->setSequence(params.sequenceName);
        return sprite;
    };
    // No tile counts are passed, so the sprites follow from width and height alone. If both are 0,
    // the result has no tiles.
    json tiling{{"tileOffsetX", params.tileOffsetX}, {"tileOffsetY", params.tileOffsetY}, {"width", params.width},
                {"height", params.height}};
    auto result = std::make_shared<VLTiledSprite>();
    layTiles(*result, tiling, tile);
    return result;
}

std::shared_ptr<platform::Rect> VLStyle::newTiledTexturedImage(const json& params) {
    static const char* kMissingSize = "ERROR : VLStyle : newTiledTexturedImage - missing width or height fields";
    static const char* kMissingTile = "ERROR : VLStyle : newTiledTexturedImage - missing tileWidth or tileHeight fields";
    const json image = params.value("image", json::object());
    const ImageParams source = ImageParams::fromJson(image);
    std::shared_ptr<const platform::Bitmap> bitmap;
    std::optional<std::pair<double, double>> tileSize;
    // A frame is cut from a sheet only when both the sheet and its description are given;
    // otherwise `name` is taken as a picture file.
    const bool fromSheet = !std::holds_alternative<std::monostate>(source.imageSheet) &&
                           !std::holds_alternative<std::monostate>(source.sheetInfo);
    if (fromSheet) {
        // The texture is the frame `name` of the sheet, as a bitmap of its own.
        auto [sheet, info] = sheetAndInfo(source.imageSheet, source.sheetInfo);
        // A missing description or an unknown frame name leaves both the bitmap and the tile size
        // unset, and the sizes must then come from the parameters.
        const auto index = info ? info->getFrameIndex(source.name) : std::nullopt;
        if (info && index) tileSize = imageFromImageSheetSize(*info, source.name);
        if (sheet && index) bitmap = sheet->frameBitmap(*index);
    } else if (auto* display = context_.find<platform::Display>()) {
        bitmap = display->resources().bitmap(source.name, display->scaling().imageSuffix());
    }
    // A number in the parameters wins, then the frame's own size. For a frame of 32 by 16, leaving
    // out the tile size repeats it every 32 by 16, and leaving out width and height gives a
    // rectangle of one tile. A picture file has no such fallback, so all four numbers are
    // required.
    auto size = [&](const char* key, int which) -> std::optional<double> {
        if (params.contains(key) && params[key].is_number()) return params[key].get<double>();
        if (tileSize) return which == 0 ? tileSize->first : tileSize->second;
        return std::nullopt;
    };
    const auto width = size("width", 0), height = size("height", 1);
    if (!width || !height) throw Error(kMissingSize);
    auto rect = platform::Rect::create(*width, *height);
    // The tile size becomes a scale of the bitmap: for a bitmap 128 wide, a tileWidth of 64 gives
    // scaleX 0.5.
    const auto tileWidth = size("tileWidth", 0), tileHeight = size("tileHeight", 1);
    if (!tileWidth || !tileHeight) throw Error(kMissingTile);
    // Both wrap modes repeat: the platform's fills have no other mode.
    platform::ImageFill fill;
    fill.bitmap = bitmap;
    fill.repeat = true;
    // The platform's repeat is one tile per bitmap size times the fill's scale.
    if (bitmap) fill.scaleX = *tileWidth / bitmap->width, fill.scaleY = *tileHeight / bitmap->height;
    // The texture turns inside the rectangle, which stays upright.
    fill.rotation = source.rotation.value_or(0);
    rect->setFillImage(fill);
    return rect;
}

// --- backgrounds and gradients -------------------------------------------------

std::shared_ptr<platform::DisplayObject> VLStyle::newBackgroundImage(const json& imageParams) {
    // Anything but a record yields no background instead of an error.
    if (!imageParams.is_object()) return nullptr;
    const ImageParams params = ImageParams::fromJson(imageParams);
    // One of the two missing is enough to treat the image as a picture file, the reverse of the
    // test in newTiledTexturedImage.
    if (std::holds_alternative<std::monostate>(params.imageSheet) || std::holds_alternative<std::monostate>(params.sheetInfo)) {
        // A picture file is drawn at the content's background size, scaled
        // to cover the screen and centred on it.
        auto image = imageSheets().bgImageFromImageName(nullptr, params.name);
        if (params.color) image->setFillColor(*params.color);
        if (params.rotation) image->setRotation(*params.rotation);
        return image;
    }
    const ScreenGeometry screen = context_.get<VLScreenDimensions>().geometry();
    auto image = newImage(params);
    if (!image) return nullptr;
    const double w = image->contentWidth(), h = image->contentHeight();
    // An image without extent is returned unscaled, as the factor below divides by its size.
    if (w <= 0 || h <= 0) return image;
    // Picks the larger of the two ratios, so the screen is covered and the excess hangs over on
    // one axis. On a screen of 320 by 480, an image of 320 by 240 compares 1 with 0.5, takes
    // 480/240 = 2 and becomes 640 by 480.
    const double factor = w / screen.screenWidth >= h / screen.screenHeight ? screen.screenHeight / h : screen.screenWidth / w;
    image->setScale(factor, factor);
    return image;
}

std::shared_ptr<platform::DisplayObject> VLStyle::newBackground(json& params) {
    completeWith(params, {{"style", 1}});
    json record = styleRecord(params, "background", "newBackground");
    // A size given by the caller overrides the one in the style; values that are not numbers count
    // as absent.
    auto sizeOf = [&](const char* key) -> std::optional<double> {
        if (params.contains(key) && params[key].is_number()) return params[key].get<double>();
        if (record.contains(key) && record[key].is_number()) return record[key].get<double>();
        return std::nullopt;
    };
    // Tested before "image", because a tiled record names an image too. The sizes and the tiling
    // defaults go into a copy.
    if (flag(record, "tiled")) {
        json copy = record;
        if (auto width = sizeOf("width")) copy["width"] = *width;
        if (auto height = sizeOf("height")) copy["height"] = *height;
        return newTiledImage(copy);
    }
    if (record.contains("image")) {
        // With constrainScale the image keeps the size newImage gives it; otherwise it is scaled
        // to cover the screen.
        if (flag(record, "constrainScale")) return newImage(ImageParams::fromJson(record["image"]));
        return newBackgroundImage(record["image"]);
    }
    const auto color = colorFromJson(record.value("color", json()));
    const auto width = sizeOf("width"), height = sizeOf("height");
    // A colour fill needs the colour and both sizes. If one is missing there is no background, and
    // the caller gets null to deal with.
    if (!color || !width || !height) return nullptr;
    auto rect = platform::Rect::create(*width, *height);
    rect->setFillColor(*color);
    return rect;
}

std::shared_ptr<platform::DisplayObject> VLStyle::newGradient(json& params) {
    const ScreenGeometry screen = context_.get<VLScreenDimensions>().geometry();
    // Without a style, the gradient runs from opaque white to transparent black over the whole
    // screen.
    completeWith(params, {{"style", {{"initialColor", {1, 1, 1, 1}}, {"finalColor", {0, 0, 0, 0}}, {"orientation", "up"}}},
                          {"width", screen.screenWidth}, {"height", screen.screenHeight}});
    // A style record given with only some fields gets the rest here. An id is not completed, so a
    // looked-up style must bring both colours itself or the check below throws.
    if (params["style"].is_object()) {
        completeWith(params["style"], {{"initialColor", {1, 1, 1, 1}}, {"finalColor", {0, 0, 0, 0}}, {"orientation", "up"}});
    }
    const json record = styleRecord(params, "gradient", "newGradient");
    const auto from = colorFromJson(record.value("initialColor", json()));
    const auto to = colorFromJson(record.value("finalColor", json()));
    if (!from || !to) throw Error("VLStyle : newGradient - the gradient style needs initialColor and finalColor");
    auto rect = platform::Rect::create(number(params, "width"), number(params, "height"));
    platform::Gradient gradient{*from, *to};
    // An orientation that is absent or not a string leaves the direction that Gradient starts
    // with.
    if (record.contains("orientation") && record["orientation"].is_string()) {
        gradient.direction = record["orientation"].get<std::string>();
    }
    rect->setFillGradient(gradient);
    return rect;
}

// --- borders ---------------------------------------------------------------------

namespace {

// A scaled piece takes its `width` and `height`; an image turned by an odd
// number of quarter turns lies across, so the two sizes swap axes.
void stretchPiece(platform::DisplayObject& image, const json& piece) {
    // Rounds to the nearest quarter turn: 90 gives 1 and 180 gives 2. The test is against 0 and
    // not 1 because -90 gives a remainder of -1 and must count as turned too.
    const bool turned = static_cast<long>(std::lround(image.rotation() / 90)) % 2 != 0;
    const double w = image.contentWidth(), h = image.contentHeight();
    const bool hasWidth = piece.contains("width") && piece["width"].is_number();
    const bool hasHeight = piece.contains("height") && piece["height"].is_number();
    if (!turned) {
        if (hasWidth && w > 0) image.setXScale(piece["width"].get<double>() / w);
        if (hasHeight && h > 0) image.setYScale(piece["height"].get<double>() / h);
    } else {
        // The image's own y axis now runs across the screen. A turned image that measures 10 by 40
        // with a `height` of 80 gets its x scale set to 2.
        if (hasWidth && w > 0) image.setYScale(piece["width"].get<double>() / w);
        if (hasHeight && h > 0) image.setXScale(piece["height"].get<double>() / h);
    }
}

}  // namespace

std::shared_ptr<platform::DisplayObject> VLStyle::borderPiece(const json& piece) {
    std::shared_ptr<platform::DisplayObject> image;
    try {
        // "tiled" wins over "textured", and "scaled" matters only for a plain image. The copy is
        // there because newTiledImage completes the record it is given.
        if (flag(piece, "tiled")) {
            json copy = piece;
            image = newTiledImage(copy);
        } else if (!earlier_ && flag(piece, "textured")) {
            image = newTiledTexturedImage(piece);
        } else {
            image = newImage(ImageParams::fromJson(piece.value("image", json::object())));
            if (image && flag(piece, "scaled")) stretchPiece(*image, piece);
        }
    } catch (const std::exception& failure) {
        // Failures of all three kinds of piece leave with the same heading, followed by the inner
        // message.
        throw Error("ERROR : VLStyle : newBorder - cant find border image\n" + failureText(&failure));
    }
    if (!image) throw Error("ERROR : VLStyle : newBorder - cant find border image\nnil");
    // Multiplies the scale that fitting or stretching has set. This comes before newBorder
    // measures the piece, so the placement uses the final size.
    image->setXScale(image->xScale() * number(piece, "xScale", 1));
    image->setYScale(image->yScale() * number(piece, "yScale", 1));
    return image;
}

std::shared_ptr<platform::Group> VLStyle::newBorder(json& params) {
    const ScreenGeometry screen = context_.get<VLScreenDimensions>().geometry();
    completeWith(params, {{"style", 1}, {"x", screen.centerX}, {"y", screen.centerY}, {"width", screen.screenWidth},
                          {"height", screen.screenHeight}});
    const json record = styleRecord(params, "border", "newBorder");
    const double W = number(params, "width"), H = number(params, "height");
    auto group = platform::Group::create();
    // The hidden rectangle has the full size and is centred on the group's origin, the same box
    // that the piece positions below are measured from.
    auto span = platform::Rect::create(W, H);
    span->setVisible(false);
    group->insert(span);
    enum class Kind { Top, Bottom, Left, Right, Corner };
    // The corner signs point away from the middle (-1 is left or top) and are not read for edges.
    const struct {
        const char* name;
        Kind kind;
        double sx, sy;  // corner direction
    } pieces[] = {{"topBorder", Kind::Top, 0, 0},        {"bottomBorder", Kind::Bottom, 0, 0},
                  {"leftBorder", Kind::Left, 0, 0},      {"rightBorder", Kind::Right, 0, 0},
                  {"topLeftCorner", Kind::Corner, -1, -1}, {"topRightCorner", Kind::Corner, 1, -1},
                  {"bottomRightCorner", Kind::Corner, 1, 1}, {"bottomLeftCorner", Kind::Corner, -1, 1}};
    for (const auto& entry : pieces) {
        // A style may have any subset of the eight pieces; an entry that is not a record is
        // skipped.
        if (!record.contains(entry.name) || !record[entry.name].is_object()) continue;
        // The insets and the length are written into a copy, so `record` stays as it was looked
        // up.
        json piece = record[entry.name];
        completeWith(piece, {{"insetTop", 0}, {"insetRight", 0}, {"insetBottom", 0}, {"insetLeft", 0}});
        const double top = number(piece, "insetTop"), right = number(piece, "insetRight");
        const double bottom = number(piece, "insetBottom"), left = number(piece, "insetLeft");
        const bool horizontal = entry.kind == Kind::Top || entry.kind == Kind::Bottom;
        double length = 0;
        if (entry.kind != Kind::Corner) {
            const char* key = horizontal ? "width" : "height";
            // A length in the style wins over the derived one. For W 200 with insetLeft 20 and
            // insetRight 10, a top edge gets 170.
            length = piece.contains(key) ? number(piece, key) : (horizontal ? W - left - right : H - top - bottom);
            if (length <= 0 && !earlier_) continue;
            // Hands the length on to borderPiece, where tiled, textured and scaled pieces fill it.
            // A plain image does not read it and keeps its own size.
            piece[key] = length;
        }
        auto image = borderPiece(piece);
        const double w = image->contentWidth(), h = image->contentHeight();
        double x = 0, y = 0;
        // Finds the centre of an edge along its side: the left inset decides, then the right one,
        // else it is centred. With W 200, length 170, left 20 and right 10, x is -100 + 85 + 20 =
        // 5, so the edge runs from -80 to 90. With a length set by the style, the two insets may
        // disagree and the left one wins.
        auto alongX = [&] { return left != 0 ? -W / 2 + length / 2 + left : right != 0 ? W / 2 - length / 2 - right : 0.0; };
        // The same rule downwards, with the top inset ahead of the bottom one.
        auto alongY = [&] { return top != 0 ? -H / 2 + length / 2 + top : bottom != 0 ? H / 2 - length / 2 - bottom : 0.0; };
        // Edges lie flush with their side, so a top edge is not moved by its insetTop. Corners use
        // the insets of both sides they touch: with W 200, a corner 20 wide and insetLeft 5 has
        // its centre at x = -85.
        switch (entry.kind) {
        case Kind::Top: x = alongX(), y = -H / 2 + h / 2; break;
        case Kind::Bottom: x = alongX(), y = H / 2 - h / 2; break;
        case Kind::Left: x = -W / 2 + w / 2, y = alongY(); break;
        case Kind::Right: x = W / 2 - w / 2, y = alongY(); break;
        case Kind::Corner:
            x = entry.sx < 0 ? -W / 2 + w / 2 + left : W / 2 - w / 2 - right;
            y = entry.sy < 0 ? -H / 2 + h / 2 + top : H / 2 - h / 2 - bottom;
            break;
        }
        image->setPosition(x, y);
        group->insert(image);
    }
    group->setAnchorChildren(true);
    group->setAnchor(0.5, 0.5);
    // x and y name the middle of the bordered area, matching the screen centre used as default.
    group->setPosition(number(params, "x"), number(params, "y"));
    return group;
}

// --- parallax ------------------------------------------------------------------

namespace {

VLGridCellInfo cellFrom(VLStyle& style, const json& record) {
    VLGridCellInfo cell;
    // Anything but a record, such as null, leaves a gap in the grid; the cell still takes its
    // place in the row.
    if (!record.is_object()) return cell;  // an empty cell
    cell.offsetX = number(record, "offsetX"), cell.offsetY = number(record, "offsetY");
    cell.offsetXVariation = number(record, "offsetXVariation");
    cell.offsetYVariation = number(record, "offsetYVariation");
    // Copied into the maker below, which runs after this record is gone and builds a new image on
    // each call.
    const json image = record.value("image", json::object());
    // The style lives as long as the library context that holds the parallax.
    cell.image = [&style, image](const VLGridCellInfo&) { return style.newImage(ImageParams::fromJson(image)); };
    return cell;
}

VLParallaxLayerParams layerFrom(VLStyle& style, const json& record) {
    VLParallaxLayerParams layer;
    layer.layerXOffset = number(record, "layerXOffset"), layer.layerYOffset = number(record, "layerYOffset");
    // A factor of 1 is the default on both axes, so a layer without these fields takes the
    // velocity unchanged.
    layer.velocityFactorX = number(record, "velocityFactorX", 1), layer.velocityFactorY = number(record, "velocityFactorY", 1);
    layer.zIndex = static_cast<int>(number(record, "zIndex", 1));
    const json grid = record.value("grid", json::object());
    VLGridParams& g = layer.grid;
    // The grid's own defaults stand in for a missing size.
    g.width = number(grid, "width", g.width), g.height = number(grid, "height", g.height);
    g.offsetLeft = number(grid, "offsetLeft"), g.offsetRight = number(grid, "offsetRight");
    g.offsetTop = number(grid, "offsetTop"), g.offsetBottom = number(grid, "offsetBottom");
    g.xInitial = number(grid, "xInitial"), g.yInitial = number(grid, "yInitial");
    // Layers repeat in both directions unless the record turns it off.
    g.loopsX = flag(grid, "loopsX", true), g.loopsY = flag(grid, "loopsY", true);
    for (const json& row : grid.value("images", json::array())) {
        std::vector<VLGridCellInfo> cells;
        // Empty cells are pushed as well, so that later cells keep their column.
        for (const json& cell : row) cells.push_back(cellFrom(style, cell));
        g.images.push_back(std::move(cells));
    }
    return layer;
}

}  // namespace

std::unique_ptr<VLParallax> VLStyle::newParallax(json& params) {
    completeWith(params, {{"style", 1}});
    const json record = styleRecord(params, "parallax", "newParallax");
    VLParallaxParams parallax;
    parallax.velocity = number(record, "velocity", 1);
    parallax.orientationX = number(record, "orientationX", -1), parallax.orientationY = number(record, "orientationY");
    // The layers are passed on in the order of the record, each with its own zIndex.
    for (const json& layer : record.value("layers", json::array())) parallax.layers.push_back(layerFrom(*this, layer));
    return VLParallax::create(context_, std::move(parallax));
}

}  // namespace vl
