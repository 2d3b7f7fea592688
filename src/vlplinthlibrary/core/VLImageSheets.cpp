// VLImageSheets: sheets, frame images, backgrounds and sprites on the display.
#include "vlplinthlibrary/core/VLImageSheets.h"

#include <nlohmann/json.hpp>

namespace vl {

// Builds display objects from sheets and their descriptions. A request resolves a description
// through the loader when given a path, resolves the frame to an index, and ends in placeFrame,
// which creates the image and inserts it in a group. Sheets come from a weak cache, so callers
// must hold the returned sheet for it to be shared. Backgrounds add a covering scale computed from
// the display's current visible size. The display is kept by reference, here and in the cache's
// maker, and must outlive this object.
VLImageSheets::VLImageSheets(platform::Display& display, SheetInfoLoader loader, Printer printer)
    : display_(display),
      loader_(std::move(loader)),
      printer_(std::move(printer)),
      cache_([&display](const std::string& imagePath, const platform::SheetInfo& sheet) {
          return display.newImageSheet(imagePath, sheet);
      }) {}

std::pair<VLImageSheets::Sheet, std::shared_ptr<SheetInfo>> VLImageSheets::newImageSheet(
    const std::string& imagePath, const std::shared_ptr<SheetInfo>& info) {
    // The description returned is the one passed in, even when the cached sheet was made earlier
    // from a different one, so a path should be used with one description.
    return {cache_.newImageSheet(imagePath, info), info};
}

std::pair<VLImageSheets::Sheet, std::shared_ptr<SheetInfo>> VLImageSheets::newImageSheet(
    const std::string& imagePath, const std::string& descriptionPath) {
    // A description that is not found arrives as null and makes the cache throw its "sheetInfo
    // could not be created" error, even if the sheet is already cached.
    return newImageSheet(imagePath, scaledImageSheet(descriptionPath));
}

std::shared_ptr<SheetInfo> VLImageSheets::scaledImageSheet(const std::string& modulePath) const {
    return loader_ ? loader_(modulePath) : nullptr;
}

std::shared_ptr<VLSheetImage> VLImageSheets::placeFrame(platform::Group* parent, const Sheet& sheet,
                                                        const SheetInfo& info, std::optional<int> index, bool plain) {
    // Covers an unknown name and an out-of-range number alike, before anything is created, so a
    // failed request leaves the group unchanged. It also makes the dereference below valid.
    if (!index || info.frame(*index) == nullptr) return nullptr;
    auto image = std::make_shared<VLSheetImage>(sheet, *info.frame(*index), plain, printer_);
    (parent != nullptr ? parent : display_.defaultLayer().get())->insert(image);
    return image;
}

std::shared_ptr<VLSheetImage> VLImageSheets::imageFromImageSheet(platform::Group* parent, const Sheet& sheet,
                                                                 const std::shared_ptr<SheetInfo>& info,
                                                                 const FrameRef& frame, bool plain) {
    if (!sheet || !info) throw Error("ERROR : VLUtil : imageFromImageSheet - missing input ");
    return placeFrame(parent, sheet, *info, resolveFrameIndex(*info, frame), plain);
}

std::shared_ptr<VLSheetImage> VLImageSheets::imageFromImageSheet(platform::Group* parent, const Sheet& sheet,
                                                                 const std::shared_ptr<SheetInfo>& info,
                                                                 const nlohmann::json& frame, bool plain) {
    // A JSON null counts as missing input; without this test it would reach resolveFrameIndex and
    // throw the "Incorrect imageNameOrIndex!" error instead.
    if (!sheet || !info || frame.is_null()) throw Error("ERROR : VLUtil : imageFromImageSheet - missing input ");
    return placeFrame(parent, sheet, *info, resolveFrameIndex(*info, frame), plain);
}

std::shared_ptr<VLSheetImage> VLImageSheets::imageFromImageSheet(platform::Group* parent, const Sheet& sheet,
                                                                 const std::string& descriptionPath,
                                                                 const FrameRef& frame, bool plain) {
    if (!sheet) throw Error("ERROR : VLUtil : imageFromImageSheet - missing input ");
    auto info = scaledImageSheet(descriptionPath);
    // Caught before delegating, because the overload called below would report a null description
    // as "missing input".
    if (!info) throw Error::exact("VLUtil : getSheetInfoAndIndex - Incorrect sheetNameOrSheetInfo!");
    return imageFromImageSheet(parent, sheet, info, frame, plain);
}

std::pair<double, double> VLImageSheets::imageFromImageSheetSize(const std::string& descriptionPath,
                                                                 std::string_view frameName) const {
    auto info = scaledImageSheet(descriptionPath);
    if (!info) throw Error::exact("VLUtil : imageFromImageSheetSize - Incorrect sheetNameOrSheetInfo!");
    return vl::imageFromImageSheetSize(*info, frameName);
}

std::shared_ptr<VLSheetImage> VLImageSheets::bgImageFromImageSheet(platform::Group* parent, const Sheet& sheet,
                                                                   const std::shared_ptr<SheetInfo>& info,
                                                                   const FrameRef& frame) {
    auto image = imageFromImageSheet(parent, sheet, info, frame);
    // Unlike imageFromImageSheet, a missing frame is an error here, since the scaling below needs
    // an image.
    if (!image) throw Error("VLUtil : bgImageFromImageSheet - the sheet has no such frame");
    // Scales by the image's reported size, which for a trimmed frame is the untrimmed picture, so
    // the cut-away border counts towards covering the screen.
    double scale = fillProportion(screenWidth(), screenHeight(), image->width(), image->height());
    image->setScale(scale, scale);
    return image;
}

std::shared_ptr<platform::Image> VLImageSheets::bgImageFromImageName(platform::Group* parent,
                                                                     const std::string& fileName, double bgWidth,
                                                                     double bgHeight) {
    // The caller's bgWidth and bgHeight set the proportions; the file's real size is not
    // consulted. On a 480 x 320 screen the default 512 x 384 gets scale 480 / 512 = 0.9375 and
    // becomes 480 x 360, 40 units taller than the screen.
    auto placement = backgroundPlacement(screenWidth(), screenHeight(), centerX(), centerY(), bgWidth, bgHeight);
    // The size is already scaled, so no setScale follows as it does for sheet frames.
    auto image = display_.newImageRect(parent, fileName, placement.width, placement.height);
    if (!image) throw Error("VLUtil : bgImageFromImageName - cannot load '" + fileName + "'");
    image->setPosition(placement.x, placement.y);
    return image;
}

std::shared_ptr<platform::Sprite> VLImageSheets::newSprite(platform::Group* parent, const Sheet& sheet,
                                                           std::vector<platform::SpriteSequence> sequences) {
    return display_.newSprite(parent, sheet, std::move(sequences));
}

void VLImageSheets::addSelfRemoveToSprite(platform::Sprite& sprite, std::string phase,
                                          std::function<void(const platform::SpriteEvent&)> callback) {
    // The listener owns its phase and callback, so they stay valid after this call returns.
    sprite.addSpriteListener([phase = std::move(phase), callback = std::move(callback)](
                                 const platform::SpriteEvent& event) {
        // Runs before the removal so the callback still sees the sprite in place. If it throws,
        // the removal for that event is skipped.
        if (callback) callback(event);
        // The sprite keeps itself alive while it delivers its events.
        if (event.target != nullptr && phase == platform::spritePhaseName(event.phase)) event.target->removeSelf();
    });
}

void VLImageSheets::addSelfRemoveToSprite(platform::Sprite& sprite,
                                          std::function<void(const platform::SpriteEvent&)> callback) {
    // With "loop" the sprite goes at the first loop event, after one pass of a repeating
    // animation.
    addSelfRemoveToSprite(sprite, "loop", std::move(callback));
}

// Read from the display on each call, so a background made after a change of scaling uses the new
// size; those already made are not adjusted.
double VLImageSheets::screenWidth() const { return display_.scaling().actualContentWidth(); }
double VLImageSheets::screenHeight() const { return display_.scaling().actualContentHeight(); }
// The visible screen need not start at 0, so half the width alone is not the centre: origin -40
// and width 560 give -40 + 280 = 240.
double VLImageSheets::centerX() const { return display_.scaling().screenOriginX() + screenWidth() / 2; }
double VLImageSheets::centerY() const { return display_.scaling().screenOriginY() + screenHeight() / 2; }

}  // namespace vl
