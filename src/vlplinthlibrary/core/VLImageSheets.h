// VLImageSheets: the display side of image sheets. It makes one platform
// image sheet per image path while something holds it, images of single
// frames (trimmed frames answer their untrimmed size), full-screen
// backgrounds, sprites, and sprites that remove themselves at the end of an
// animation. Descriptions are given as SheetInfo or found by module path.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLImageSheet.h"
#include "vlplinthlibrary/core/VLSheetImage.h"

namespace vl {

// The content settings' background size of this game.
inline constexpr double kBackgroundWidth = 512;
inline constexpr double kBackgroundHeight = 384;

class VLImageSheets {
public:
    using Sheet = std::shared_ptr<platform::ImageSheet>;

    // `loader` finds descriptions by module path (the module loader's data
    // modules); `printer` receives the trimmed-image warnings.
    VLImageSheets(platform::Display& display, SheetInfoLoader loader, Printer printer = {});

    // The sheet of `imagePath` (the cached one while it is held) with its
    // description. Throws "ERROR : VLUtil : newImageSheet - sheetInfo could
    // not be created" without a description and "... - imageSheet could not
    // be created" when the image does not load.
    std::pair<Sheet, std::shared_ptr<SheetInfo>> newImageSheet(const std::string& imagePath,
                                                               const std::shared_ptr<SheetInfo>& info);
    std::pair<Sheet, std::shared_ptr<SheetInfo>> newImageSheet(const std::string& imagePath,
                                                               const std::string& descriptionPath);
    // The description module of a path, loaded by the loader (null when none).
    std::shared_ptr<SheetInfo> scaledImageSheet(const std::string& modulePath) const;

    // A new image of a frame in `parent` (the default layer when null), or
    // null when the description has no such frame. Throws "ERROR : VLUtil :
    // imageFromImageSheet - missing input " without a sheet or description.
    std::shared_ptr<VLSheetImage> imageFromImageSheet(platform::Group* parent, const Sheet& sheet,
                                                      const std::shared_ptr<SheetInfo>& info, const FrameRef& frame,
                                                      bool plain = false);
    // The same with the frame given in data (a text or a whole number).
    std::shared_ptr<VLSheetImage> imageFromImageSheet(platform::Group* parent, const Sheet& sheet,
                                                      const std::shared_ptr<SheetInfo>& info,
                                                      const nlohmann::json& frame, bool plain = false);
    // The same with the description found by module path; throws
    // "VLUtil : getSheetInfoAndIndex - Incorrect sheetNameOrSheetInfo!" when none.
    std::shared_ptr<VLSheetImage> imageFromImageSheet(platform::Group* parent, const Sheet& sheet,
                                                      const std::string& descriptionPath, const FrameRef& frame,
                                                      bool plain = false);

    // Untrimmed size of a named frame of the description found by module
    // path; throws "VLUtil : imageFromImageSheetSize - Incorrect
    // sheetNameOrSheetInfo!" when there is none.
    std::pair<double, double> imageFromImageSheetSize(const std::string& descriptionPath,
                                                      std::string_view frameName) const;

    // A frame image scaled to cover the visible screen (not moved).
    std::shared_ptr<VLSheetImage> bgImageFromImageSheet(platform::Group* parent, const Sheet& sheet,
                                                        const std::shared_ptr<SheetInfo>& info, const FrameRef& frame);
    // An image file scaled to cover the visible screen and centred on it.
    std::shared_ptr<platform::Image> bgImageFromImageName(platform::Group* parent, const std::string& fileName,
                                                          double bgWidth = kBackgroundWidth,
                                                          double bgHeight = kBackgroundHeight);

    std::shared_ptr<platform::Sprite> newSprite(platform::Group* parent, const Sheet& sheet,
                                                std::vector<platform::SpriteSequence> sequences);
    // The sprite removes itself when an animation event of `phase` ("loop"
    // by default) arrives; `callback` runs first on every event.
    static void addSelfRemoveToSprite(platform::Sprite& sprite, std::string phase = "loop",
                                      std::function<void(const platform::SpriteEvent&)> callback = {});
    static void addSelfRemoveToSprite(platform::Sprite& sprite,
                                      std::function<void(const platform::SpriteEvent&)> callback);

    // The visible screen in content units.
    double screenWidth() const;
    double screenHeight() const;
    double centerX() const;
    double centerY() const;

private:
    std::shared_ptr<VLSheetImage> placeFrame(platform::Group* parent, const Sheet& sheet, const SheetInfo& info,
                                             std::optional<int> index, bool plain);

    platform::Display& display_;
    SheetInfoLoader loader_;
    Printer printer_;
    ImageSheetCache<platform::ImageSheet> cache_;
};

}  // namespace vl
