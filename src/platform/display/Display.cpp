// Display: the stage, the factories and the per-frame input, animation and
// drawing.
#include "platform/display/Display.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/display/SoftwareRenderer.h"

namespace platform {

// Builds the stage, a root with three layers, and then hooks the display into the runtime's
// frames. The hooks capture `this`, so the object must stay where it is until its destructor has
// removed them.
Display::Display(Runtime& runtime, std::filesystem::path resourceDir, ContentSettings settings)
    : runtime_(runtime),
      scaling_(settings),
      resources_(resourceDir),
      fonts_(resourceDir),
      root_(Group::create()),
      sceneLayer_(Group::create()),
      defaultLayer_(Group::create()),
      topLayer_(Group::create()),
      touch_(runtime, *root_),
      // Frames on a virtual clock take no real time: a worker would still be decoding.
      preparer_(runtime.isVirtual() ? ImagePreparer::Decoding::AtOnce : ImagePreparer::Decoding::OnWorkers) {
    root_->isStageRoot = true;
    root_->name = "stage";
    sceneLayer_->name = "scenes";
    defaultLayer_->name = "default";
    topLayer_->name = "top";
    root_->insert(sceneLayer_);
    root_->insert(defaultLayer_);
    root_->insert(topLayer_);
    // Rounded up to a whole number and never below 1: a scale of 3.375 gives 4, one of 0.5 gives
    // 1. resize repeats this formula, and the two must stay alike.
    fonts_.renderScale = std::max(1.0, std::ceil(scaling_.scale()));
    hooks_.push_back(runtime_.addFrameHook(FramePhase::Input, [this](const FrameInfo&) { touch_.deliverQueued(); }));
    hooks_.push_back(runtime_.addFrameHook(FramePhase::Input, [this](const FrameInfo&) { preparer_.step(renderer_); }));
    hooks_.push_back(runtime_.addFrameHook(FramePhase::Render, [this](const FrameInfo& frame) {
        // Animation advances on each Render phase, even when nothing is drawn, so sprites keep
        // time under an on-demand schedule.
        animator_.update(frame.timeMs);
        drewLastFrame_ = renderer_ != nullptr && (schedule_ == DrawSchedule::EveryFrame || drawRequested_);
        // Cleared before drawing, so that a request made while render runs counts for the next
        // frame instead of being lost.
        drawRequested_ = false;
        if (drewLastFrame_) render(*renderer_);
    }));
}

Display::~Display() {
    for (ListenerId hook : hooks_) runtime_.removeFrameHook(hook);
}

// scaling_ is updated first because the font scale and the event are both read from it. The event
// thus carries the size after clamping to at least 1 pixel, not the raw arguments. Besides direct
// calls, render comes here when the renderer's size has changed.
void Display::resize(int pixelWidth, int pixelHeight) {
    scaling_.resize(pixelWidth, pixelHeight);
    fonts_.renderScale = std::max(1.0, std::ceil(scaling_.scale()));
    runtime_.events().dispatch("resize", nlohmann::json{{"width", scaling_.pixelWidth()},
                                                        {"height", scaling_.pixelHeight()},
                                                        {"scale", scaling_.scale()},
                                                        {"screenOriginX", scaling_.screenOriginX()},
                                                        {"screenOriginY", scaling_.screenOriginY()},
                                                        {"actualContentWidth", scaling_.actualContentWidth()},
                                                        {"actualContentHeight", scaling_.actualContentHeight()}});
}

// The shared fallback of the factories: an object made without a parent lands in the default
// layer.
void Display::place(Group* parent, const std::shared_ptr<DisplayObject>& object) {
    (parent != nullptr ? parent : defaultLayer_.get())->insert(object);
}

std::shared_ptr<Group> Display::newGroup(Group* parent) {
    auto group = Group::create();
    place(parent, group);
    return group;
}

std::shared_ptr<Container> Display::newContainer(Group* parent, double width, double height) {
    auto container = Container::create(width, height);
    place(parent, container);
    return container;
}

std::shared_ptr<Rect> Display::newRect(Group* parent, double x, double y, double width, double height) {
    auto rect = Rect::create(width, height);
    rect->setPosition(x, y);
    place(parent, rect);
    return rect;
}

std::shared_ptr<RoundedRect> Display::newRoundedRect(Group* parent, double x, double y, double width, double height,
                                                     double radius) {
    auto rect = RoundedRect::create(width, height, radius);
    rect->setPosition(x, y);
    place(parent, rect);
    return rect;
}

std::shared_ptr<Circle> Display::newCircle(Group* parent, double x, double y, double radius) {
    auto circle = Circle::create(radius);
    circle->setPosition(x, y);
    place(parent, circle);
    return circle;
}

std::shared_ptr<Polygon> Display::newPolygon(Group* parent, double x, double y, std::vector<Point> vertices) {
    auto polygon = Polygon::create(std::move(vertices));
    polygon->setPosition(x, y);
    place(parent, polygon);
    return polygon;
}

// The first point becomes the line's position and the points are stored relative to it. (100, 50)
// and (130, 90) give a line at (100, 50) with the points (0, 0) and (30, 40). An empty list is
// treated as a single point at the origin.
std::shared_ptr<Line> Display::newLine(Group* parent, std::vector<Point> contentPoints) {
    if (contentPoints.empty()) contentPoints.push_back(Point{});
    // A copy, not a reference: the loop below turns the first element into (0, 0), which would
    // spoil the offset for the points after it.
    const Point origin = contentPoints.front();
    for (Point& p : contentPoints) p = Point{p.x - origin.x, p.y - origin.y};
    auto line = Line::create(std::move(contentPoints));
    line->setPosition(origin.x, origin.y);
    place(parent, line);
    return line;
}

// Takes its size from the bitmap and asks for no scale variant, unlike newImageRect. If the bitmap
// cannot be had, the answer is null and nothing is placed.
std::shared_ptr<Image> Display::newImage(Group* parent, const std::string& path, double x, double y) {
    auto bitmap = resources_.bitmap(path);
    if (!bitmap) return nullptr;
    auto image = Image::create(bitmap, bitmap->width, bitmap->height);
    image->setPosition(x, y);
    place(parent, image);
    return image;
}

// The caller fixes the size in content units, so a variant with more pixels changes the detail and
// not the size on the stage. The suffix is chosen once, here; a later resize does not swap the
// bitmap.
std::shared_ptr<Image> Display::newImageRect(Group* parent, const std::string& path, double width, double height) {
    auto bitmap = resources_.bitmap(path, scaling_.imageSuffix());
    if (!bitmap) return nullptr;
    auto image = Image::create(bitmap, width, height);
    place(parent, image);
    return image;
}

std::shared_ptr<ImageSheet> Display::newImageSheet(const std::string& imagePath, SheetInfo info) {
    auto bitmap = resources_.bitmap(imagePath, scaling_.imageSuffix());
    if (!bitmap) return nullptr;
    return ImageSheet::create(bitmap, std::move(info));
}

std::optional<SheetInfo> Display::readSheetDescription(const std::string& descriptionPath) {
    std::string error;
    auto info = SheetInfo::load(resources_.resolve(descriptionPath), &error);
    if (!info) {
        std::fprintf(stderr, "WARNING : cannot read the sheet description \"%s\": %s\n", descriptionPath.c_str(),
                     error.c_str());
    }
    return info;
}

std::shared_ptr<ImageSheet> Display::newImageSheet(const std::string& descriptionPath) {
    auto info = readSheetDescription(descriptionPath);
    if (!info) return nullptr;
    // Worked out before `info` is moved into the call below, and from the description's own path,
    // since the sheet names its image relative to that.
    const std::filesystem::path imagePath = info->imagePathFor(descriptionPath);
    return newImageSheet(imagePath.string(), std::move(*info));
}

std::shared_ptr<Image> Display::newFrameImage(Group* parent, const ImageSheet& sheet, int number) {
    auto image = sheet.newFrameImage(number);
    // The sheet may answer null for a number; that is passed on to the caller and nothing is
    // placed.
    if (image) place(parent, image);
    return image;
}

std::shared_ptr<Sprite> Display::newSprite(Group* parent, std::shared_ptr<ImageSheet> sheet,
                                           std::vector<SpriteSequence> sequences) {
    if (!sheet) return nullptr;
    auto sprite = makePooled<Sprite>(animator_, std::move(sheet), std::move(sequences));
    place(parent, sprite);
    return sprite;
}

std::shared_ptr<Text> Display::newText(Group* parent, TextParams params, double x, double y) {
    auto text = makePooled<Text>(fonts_, std::move(params));
    text->setPosition(x, y);
    place(parent, text);
    return text;
}

// When images are not being prepared, `ready` runs before this returns and the answer is 0, so
// callers must cope with a callback that comes before they have the id. Past the test renderer_ is
// dereferenced, so preparesImages() may be true only while there is a renderer.
ImagePreparer::PreparationId Display::prepareImages(std::vector<std::shared_ptr<const Bitmap>> bitmaps,
                                                    std::function<void()> ready) {
    if (!preparesImages()) {
        if (ready) ready();
        return 0;
    }
    return preparer_.prepare(std::move(bitmaps), *renderer_, std::move(ready));
}

void Display::render(Renderer& renderer) {
    // The renderer's size is the authority. Adjusting before beginFrame means that the transform
    // used below already fits this frame, and that "resize" listeners have run before anything is
    // drawn.
    if (renderer.pixelWidth() != scaling_.pixelWidth() || renderer.pixelHeight() != scaling_.pixelHeight()) {
        resize(renderer.pixelWidth(), renderer.pixelHeight());
    }
    renderer.beginFrame(backgroundColor);
    DrawContext context{renderer, scaling_.scale(), {}, {}};
    // Lends the vectors kept from the last frame to the context, so their capacity is reused
    // instead of allocated anew. The swaps after drawing take them back, grown or not.
    context.vertices.swap(scratchVertices_);
    context.indices.swap(scratchIndices_);
    if (root_->isVisible()) root_->draw(context, scaling_.toPixels() * root_->localTransform(), 1);
    context.vertices.swap(scratchVertices_);
    context.indices.swap(scratchIndices_);
    renderer.endFrame();
}

// The pixels of `bounds` in window pixels, cut to the window.
static PixelRect pixelsOf(const ContentScaling& scaling, const Bounds& bounds) {
    if (bounds.empty()) return {};
    // The inverse of pixelToContent: with an origin of -40 and a scale of 2, content x 10 lies at
    // pixel (10 + 40) * 2 = 100.
    const auto toPixelX = [&](double x) { return (x - scaling.screenOriginX()) * scaling.scale(); };
    const auto toPixelY = [&](double y) { return (y - scaling.screenOriginY()) * scaling.scale(); };
    // Edges are rounded, not sizes, so bounds that share an edge meet without a gap or overlap. At
    // scale 1.5 and origin 0, x from 1 to 3 becomes pixels 2 to 5.
    const int x0 = std::max(0, static_cast<int>(std::lround(toPixelX(bounds.xMin))));
    const int y0 = std::max(0, static_cast<int>(std::lround(toPixelY(bounds.yMin))));
    const int x1 = std::min(scaling.pixelWidth(), static_cast<int>(std::lround(toPixelX(bounds.xMax))));
    const int y1 = std::min(scaling.pixelHeight(), static_cast<int>(std::lround(toPixelY(bounds.yMax))));
    // Bounds wholly outside the window give crossed edges, such as 500 and 480; they become a
    // width of 0 rather than -20.
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Draws the whole stage once more into memory and cuts the area out of it, so it needs no
// renderer_ and leaves the window alone. Null means that the bounds cover no pixel of the window
// or that the surface could not be made.
std::shared_ptr<Image> Display::captureBounds(const Bounds& screenBounds) {
    const PixelRect area = pixelsOf(scaling_, screenBounds);
    if (area.w <= 0 || area.h <= 0) return nullptr;
    // Made at the current window size, so render sees no size change. Another size would trigger a
    // resize and make `area` wrong.
    SoftwareRenderer frame(scaling_.pixelWidth(), scaling_.pixelHeight());
    render(frame);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (pixels == nullptr) return nullptr;
    for (int row = 0; row < area.h; ++row) {
        // The frame's rows follow each other without padding: with a window 960 wide and an area
        // at (100, 20), row 3 starts at 23 * 960 + 100 = 22180. The surface's rows are `pitch`
        // bytes apart, which may be more than their pixels need, so the copy goes row by row.
        const std::uint32_t* source = frame.pixels().data() + (area.y + row) * scaling_.pixelWidth() + area.x;
        std::memcpy(static_cast<std::uint8_t*>(pixels->pixels) + row * pixels->pitch, source,
                    static_cast<std::size_t>(area.w) * sizeof(std::uint32_t));
    }
    // The bitmap takes over the surface and frees it in its destructor, so it must not be freed
    // here.
    auto bitmap = std::make_shared<const Bitmap>(pixels, std::string{});
    // Back to content units, so that the picture appears at the size it was captured: 300 pixels
    // at scale 1.5 are 200 units.
    auto image = Image::create(bitmap, area.w / scaling_.scale(), area.h / scaling_.scale());
    // Positioned at the middle of the content area wherever the bounds were; a caller that wants
    // it over the original has to move it.
    image->setPosition(scaling_.contentWidth() / 2, scaling_.contentHeight() / 2);
    place(nullptr, image);
    return image;
}

}  // namespace platform
