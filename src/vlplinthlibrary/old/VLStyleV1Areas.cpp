// VLStyleV1Areas: the earlier style module's images, tiles, backgrounds,
// parallaxes, state images and page markers, and its borders, boxes,
// headers and holders. Where this version behaves as the current module,
// the work is the current module's, given this version's defaults.
#include <algorithm>

#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLImageSheets.h"
#include "vlplinthlibrary/old/VLStyleV1.h"
#include "vlplinthlibrary/presentation/VLStyleRecords.h"

namespace vl {

using nlohmann::json;
using namespace style_records;

// --- images ------------------------------------------------------------------------

std::optional<std::pair<double, double>> VLStyleV1::getImageSize(const json& imageParams) {
    // A null, a string or another value that is no object describes no image, so it has no size.
    if (!imageParams.is_object()) return std::nullopt;
    ImageParams params = ImageParams::fromJson(imageParams);
    if (!params.width || !params.height) {
        // Without both sizes only a sheet frame has one.
        params.width.reset();
        // One size alone counts as none. {width: 40} without sheet information gives nothing; with
        // it, both sizes are cleared first, so the caller's 40 is not mixed with a frame's height.
        // When both sizes are given this block is skipped and they are passed on as they are.
        params.height.reset();
        if (std::holds_alternative<std::monostate>(params.sheetInfo)) return std::nullopt;
    }
    return style_.getImageSize(params);
}

std::shared_ptr<platform::DisplayObject> VLStyleV1::newBackgroundImage(const json& imageParams) {
    if (!imageParams.is_object()) return nullptr;
    return style_.newBackgroundImage(imageParams);
}

void VLTiledSpriteV1::play() {
    // The cast is unchecked. It holds because newTiledSprite() fills images with the sprites its
    // own tile maker returns; a tile of another type in the list would make play(), pause() and
    // setSequence() undefined.
    for (const auto& tile : images) static_cast<platform::Sprite&>(*tile).play();
}

void VLTiledSpriteV1::pause() {
    for (const auto& tile : images) static_cast<platform::Sprite&>(*tile).pause();
}

void VLTiledSpriteV1::setSequence(const std::string& name) {
    for (const auto& tile : images) static_cast<platform::Sprite&>(*tile).setSequence(name);
}

std::shared_ptr<VLTiledSpriteV1> VLStyleV1::newTiledSprite(const TiledSpriteParamsV1& params) {
    VLImageSheets& sheets = style_.imageSheets();
    auto makeTile = [&]() -> std::shared_ptr<platform::DisplayObject> {
        // Tiles are separate sprites over one sheet and one set of sequences. The sequence is
        // chosen while the tile is made, so the tiles start out alike.
        auto sprite = sheets.newSprite(nullptr, params.imageSheet, params.sequenceData);
        if (sprite) sprite->setSequence(params.sequenceName);
        return sprite;
    };
    // newTiledImage() takes a record it can change, and the caller's params are const, so the
    // tiling gets a record of its own.
    json tiling{{"tileOffsetX", params.tileOffsetX}, {"tileOffsetY", params.tileOffsetY}, {"width", params.width},
                {"height", params.height}};
    auto tiled = style_.newTiledImage(tiling, makeTile);
    // The same tiles and lines, under the type that plays them together.
    auto result = std::make_shared<VLTiledSpriteV1>();
    // The list shares its sprites with the group's children, so play() and its like reach the
    // tiles on screen. The loop below takes child 1 until none is left. It ends because inserting
    // a child into result takes it out of tiled, which makes the next one child 1.
    result->images = tiled->images;
    while (tiled->numChildren() > 0) result->insert(tiled->child(1));
    // Moving the children does not bring the old group's own settings along, so they are set here.
    // With them the group's position is the centre of its tiles: 400 points of tiles at x 0 run
    // from -200 to 200.
    result->setAnchorChildren(true);
    result->setAnchor(0.5, 0.5);
    return result;
}

// --- gradients, backgrounds and parallaxes -------------------------------------------

std::shared_ptr<platform::DisplayObject> VLStyleV1::newGradient(json& params) {
    completeWith(params, {{"style", 1}});
    completeWithScreen(params, {"width=screenWidth", "height=screenHeight"});
    return style_.newGradient(params);
}

std::shared_ptr<platform::DisplayObject> VLStyleV1::newBackground(json& params) {
    completeWith(params, {{"style", 1}});
    // The finished object does not tell whether it is a tiled image, an image or a rectangle, so
    // the style is read here too and its entries decide below. This must follow the default style
    // above, or a record without a style would have nothing to look up.
    const json style = styleRecord(params, "background", "newBackground");
    auto background = style_.newBackground(params);
    // A rectangle is made from its top-left corner at (0, 0), then its centre becomes its reference point.
    if (background && !flag(style, "tiled") && !style.contains("image")) {
        // The order matters. With its corner at (0, 0) a rectangle of 200 by 100 covers 0 to 200
        // and 0 to 100; changing the reference point afterwards leaves it there and makes its
        // position (100, 50).
        background->setAnchor(0, 0);
        background->setPosition(0, 0);
        background->setReferencePoint(ReferencePoint::Center);
    }
    return background;
}

namespace {

// Turns rows of image descriptions into grid cells that build their image when asked. A row that
// is no array counts as a row of one cell, so [a, [b, c]] gives rows of one and two cells.
// Anything but an array of rows gives an empty grid.
std::vector<std::vector<VLGridCellInfo>> gridImages(const json& rows, VLStyleV1& style) {
    std::vector<std::vector<VLGridCellInfo>> grid;
    if (!rows.is_array()) return grid;
    for (const json& row : rows) {
        std::vector<VLGridCellInfo> cells;
        for (const json& description : row.is_array() ? row : json::array({row})) {
            VLGridCellInfo cell;
            // The description is captured by value because the row looped over is a temporary copy
            // that ends with the loop. The style module is captured by reference, so it must
            // outlive the cells that call this.
            cell.image = [&style, description](const VLGridCellInfo&) { return style.newImage(description); };
            cells.push_back(std::move(cell));
        }
        grid.push_back(std::move(cells));
    }
    return grid;
}

}  // namespace

std::unique_ptr<VLParallax> VLStyleV1::newParallax(json& params) {
    completeWith(params, {{"style", 1}});
    const json style = styleRecord(params, "parallax", "newParallax");
    // The record is the parallax's description: layers of image rows, a
    // velocity and an orientation {x, y}.
    VLParallaxParams parallax;
    parallax.velocity = number(style, "velocity", 1);
    if (const json orientation = style.value("orientation", json()); orientation.is_object()) {
        // Without an orientation object the defaults of VLParallaxParams stand. Inside one, a
        // missing x means -1, so {y: 1} gives an orientation of x -1 and y 1.
        parallax.orientationX = number(orientation, "x", -1);
        parallax.orientationY = number(orientation, "y");
    }
    for (const json& record : style.value("layers", json::array())) {
        VLParallaxLayerParams layer;
        layer.grid.images = gridImages(record.value("images", json()), *this);
        // A missing width or height keeps the grid's own default instead of becoming 0. Loops are
        // on in both directions unless the layer turns them off.
        layer.grid.width = number(record, "width", layer.grid.width);
        layer.grid.height = number(record, "height", layer.grid.height);
        layer.grid.loopsX = record.value("loopsX", true);
        layer.grid.loopsY = record.value("loopsY", true);
        layer.layerXOffset = number(record, "layerXOffset");
        layer.layerYOffset = number(record, "layerYOffset");
        layer.velocityFactorX = number(record, "velocityFactorX", 1);
        layer.velocityFactorY = number(record, "velocityFactorY", 1);
        parallax.layers.push_back(std::move(layer));
    }
    return VLParallax::create(context_, std::move(parallax));
}

// --- state images and page markers ---------------------------------------------------

void VLStateImageV1::setImageState(const json& state) {
    // The first entry equal to the state wins, and an unknown state leaves both the sprite and
    // imageState_ as they were. States compare as JSON values: 1 equals 1.0 but not "1".
    for (const auto& [known, sequence] : sequenceOfState_) {
        if (known != state) continue;
        sprite_->setSequence(sequence);
        imageState_ = state;
        return;
    }
}

std::shared_ptr<VLStateImageV1> VLStyleV1::newStateImage(const StateImageParamsV1& params) {
    if (!params.states.is_object() && !params.states.is_array()) {
        throw Error("ERROR : VLStyle : newStateImage - states are required");
    }
    auto [sheet, info] = style_.imageSheets().newImageSheet(params.imageSheet, params.sheetInfo);
    auto image = std::make_shared<VLStateImageV1>();
    std::vector<platform::SpriteSequence> sequences;
    auto addState = [&](const json& state, const std::string& frameName) {
        // The sequence is named by position, state1, state2 and so on, so a state can be any JSON
        // value and not just a string. The size is read before the entry is added, hence the 1.
        const std::string key = "state" + std::to_string(image->sequenceOfState_.size() + 1);
        image->sequenceOfState_.emplace_back(state, key);
        platform::SpriteSequence sequence;
        sequence.name = key;
        sequence.frames = frameIndexesFromImageSheetByName(*info, frameName);
        sequence.loopCount = 1;
        sequences.push_back(std::move(sequence));
    };
    if (params.states.is_object()) {
        // The object form makes the states strings, while the array form below keeps the type of
        // the first element. There an entry with fewer than two elements throws.
        for (const auto& [state, frame] : params.states.items()) addState(json(state), frame.get<std::string>());
    } else {
        for (const json& entry : params.states) addState(entry.at(0), entry.at(1).get<std::string>());
    }
    image->sprite_ = style_.imageSheets().newSprite(nullptr, sheet, std::move(sequences));
    // This has to come after the sprite is made, since setImageState() uses it. An initial state
    // that is not in the list leaves imageState_ null.
    if (params.initialState) image->setImageState(*params.initialState);
    return image;
}

std::shared_ptr<VLPageMarker> VLStyleV1::newPageMarker(json& params) {
    completeWithScreen(params, {"x=centerX", "y=screenBottom"});
    return style_.newPageMarker(params);
}

// --- borders, boxes, headers and holders ---------------------------------------------

std::shared_ptr<platform::Group> VLStyleV1::newBorder(json& params) {
    // Each pair names a parameter and the screen value that stands in for it. On a screen of 320
    // by 480 starting at 0, an empty record becomes x 160, y 240, width 320 and height 480.
    completeWithScreen(params, {"x=centerX", "y=centerY", "width=screenWidth", "height=screenHeight"});
    return style_.newBorder(params);
}

std::shared_ptr<VLBox> VLStyleV1::newBox(json& params) {
    completeWithScreen(params, {"x=centerX", "y=centerY", "width=screenWidth", "height=screenHeight"});
    // A box without a background is no failure in this version.
    return style_.newBox(params, false);
}

std::shared_ptr<VLLabelled> VLStyleV1::newHeader(json& params) {
    // The default style here is a record of zero offsets, whereas gradients, backgrounds and
    // parallaxes fall back on style 1.
    completeWith(params, {{"style", {{"xOffset", 0}, {"yOffset", 0}}}});
    completeWithScreen(params, {"x=centerX", "y=screenTop"});
    auto header = style_.newHeader(params);
    // This version has no header without a background.
    if (!header->background) throw Error("ERROR : VLStyle : newHeader - Cant find header background image\nnil");
    return header;
}

std::shared_ptr<VLLabelled> VLStyleV1::newHolder(json& params) {
    // A holder without a place goes to the top right corner of the screen as it was at load.
    completeWithScreen(params, {"x=screenRight", "y=screenTop"});
    auto holder = style_.newHolder(params);
    // The badge's centre is the holder's origin, whatever the label's length.
    holder->setAnchorChildren(false);
    return holder;
}

}  // namespace vl
