// Display: the display facility of one running game. It owns the stage (the
// root group with three layers: the scenes, the default layer for objects
// made without a parent, and a top layer above everything), the content
// scaling, touch delivery, the sprite animator, the shared bitmaps and the
// fonts, and it draws the stage every frame to the renderer it is given.
// In a window it also gets images ready ahead of the frame that first shows
// them (prepareImages: scene changes use it).
//
// Factories take the parent group first (null: the default layer) and place
// the object at (x, y) like the rest of the API: centre anchors by default.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "platform/display/ContentScaling.h"
#include "platform/display/Fonts.h"
#include "platform/display/Group.h"
#include "platform/display/Image.h"
#include "platform/display/ImagePreparer.h"
#include "platform/display/ImageSheet.h"
#include "platform/display/Resources.h"
#include "platform/display/Shapes.h"
#include "platform/display/Sprite.h"
#include "platform/display/Text.h"
#include "platform/display/Touch.h"

namespace platform {

class Runtime;

// When the render phase draws the stage: every frame (a window), or only the
// frames asked for (headless, where nobody looks at the others; the frame's
// own work still runs every frame).
enum class DrawSchedule { EveryFrame, OnRequest };

class Display {
public:
    Display(Runtime& runtime, std::filesystem::path resourceDir, ContentSettings settings = {});
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // --- the stage ---
    Group& stage() { return *root_; }
    const std::shared_ptr<Group>& sceneLayer() const { return sceneLayer_; }
    const std::shared_ptr<Group>& defaultLayer() const { return defaultLayer_; }
    // Above all scenes; stays across scene changes (banners, modal contents).
    const std::shared_ptr<Group>& topLayer() const { return topLayer_; }

    // --- facilities ---
    Runtime& runtime() { return runtime_; }
    ContentScaling& scaling() { return scaling_; }
    const ContentScaling& scaling() const { return scaling_; }
    Touch& touch() { return touch_; }
    SpriteAnimator& animator() { return animator_; }
    Resources& resources() { return resources_; }
    Fonts& fonts() { return fonts_; }

    // The window now has this many pixels: updates the scaling and posts
    // the runtime event "resize" with the new geometry.
    void resize(int pixelWidth, int pixelHeight);

    // --- factories ---
    std::shared_ptr<Group> newGroup(Group* parent = nullptr);
    std::shared_ptr<Container> newContainer(Group* parent, double width, double height);
    std::shared_ptr<Rect> newRect(Group* parent, double x, double y, double width, double height);
    std::shared_ptr<RoundedRect> newRoundedRect(Group* parent, double x, double y, double width, double height,
                                                double radius);
    std::shared_ptr<Circle> newCircle(Group* parent, double x, double y, double radius);
    std::shared_ptr<Polygon> newPolygon(Group* parent, double x, double y, std::vector<Point> vertices);
    std::shared_ptr<Line> newLine(Group* parent, std::vector<Point> contentPoints);
    // An image at its natural size (pixels = content units); null, with a warning, when the file is missing.
    std::shared_ptr<Image> newImage(Group* parent, const std::string& path, double x = 0, double y = 0);
    // An image at a given size; picks the "-ipad"/"-ipadhd" variant for the scale when it exists.
    std::shared_ptr<Image> newImageRect(Group* parent, const std::string& path, double width, double height);
    // A sheet of the image at `imagePath` described by `info`.
    std::shared_ptr<ImageSheet> newImageSheet(const std::string& imagePath, SheetInfo info);
    // A sheet from a description file naming its image (beside the description).
    // The sheet description at `descriptionPath` (in the resources); none,
    // with a warning on stderr, when it cannot be read.
    std::optional<SheetInfo> readSheetDescription(const std::string& descriptionPath);
    std::shared_ptr<ImageSheet> newImageSheet(const std::string& descriptionPath);
    // An image of frame `number` (1-based) of the sheet; null when there is none.
    std::shared_ptr<Image> newFrameImage(Group* parent, const ImageSheet& sheet, int number);
    std::shared_ptr<Sprite> newSprite(Group* parent, std::shared_ptr<ImageSheet> sheet,
                                      std::vector<SpriteSequence> sequences = {});
    std::shared_ptr<Text> newText(Group* parent, TextParams params, double x = 0, double y = 0);
    std::shared_ptr<const Mask> newMask(const std::string& path) { return resources_.mask(path); }

    // --- drawing ---
    // Draws into `renderer` in the render phase (null stops), on `schedule`.
    void setRenderer(Renderer* renderer, DrawSchedule schedule = DrawSchedule::EveryFrame) {
        renderer_ = renderer;
        schedule_ = schedule;
    }
    Renderer* renderer() const { return renderer_; }
    // OnRequest: the next render phase draws (a frame that will be captured).
    void drawNextFrame() { drawRequested_ = true; }
    // Whether the latest render phase drew the stage.
    bool drewLastFrame() const { return drewLastFrame_; }
    // Draws the stage once (what the render phase does).
    void render(Renderer& renderer);
    // The screen's capture: draws the stage once off-screen at the window's
    // pixel size and answers the part inside `screenBounds` (content units,
    // cut to the visible area) as a new image of that size in the default
    // layer, centred on the content area. Null when the bounds show no pixel.
    std::shared_ptr<Image> captureBounds(const Bounds& screenBounds);

    // --- images ahead of their first frame ---
    // Whether images are got ready before they are shown: only while a
    // renderer that reads pixels draws every frame (a window). Headless,
    // where only a captured frame is drawn, nothing is decoded ahead.
    bool preparesImages() const {
        return renderer_ != nullptr && schedule_ == DrawSchedule::EveryFrame && renderer_->drawsPixels();
    }
    // Decodes `bitmaps` and makes their textures for the renderer over the
    // next frames (see ImagePreparer), then runs `ready` at the start of a
    // frame; when nothing is to be prepared, `ready` runs inside this call
    // and 0 is answered.
    ImagePreparer::PreparationId prepareImages(std::vector<std::shared_ptr<const Bitmap>> bitmaps,
                                               std::function<void()> ready);
    void cancelImagePreparation(ImagePreparer::PreparationId id) { preparer_.cancel(id); }
    ImagePreparer& imagePreparer() { return preparer_; }
    Color backgroundColor{0, 0, 0, 1};

private:
    void place(Group* parent, const std::shared_ptr<DisplayObject>& object);

    Runtime& runtime_;
    ContentScaling scaling_;
    Resources resources_;
    Fonts fonts_;
    std::shared_ptr<Group> root_;
    std::shared_ptr<Group> sceneLayer_, defaultLayer_, topLayer_;
    Touch touch_;
    SpriteAnimator animator_;
    ImagePreparer preparer_;
    Renderer* renderer_ = nullptr;
    DrawSchedule schedule_ = DrawSchedule::EveryFrame;
    bool drawRequested_ = false;
    bool drewLastFrame_ = false;
    std::vector<ListenerId> hooks_;
    std::vector<Vertex> scratchVertices_;
    std::vector<int> scratchIndices_;
};

}  // namespace platform
