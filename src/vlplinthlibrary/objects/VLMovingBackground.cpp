/*
 * Lays images edge to edge along one axis, scrolls them, and keeps a slot for each position of a
 * repeated cycle. create() validates the parameters and runs a fill that places images from the
 * right or bottom edge until one lands off screen, then pads the list to whole cycles. After that
 * the caller drives everything through moveBackground(), which empties the slots of images that
 * left the screen and fills empty slots beside a visible neighbour. infos_ and built_ run in
 * parallel and must keep the same length; an empty optional in built_ means the position has no
 * image now. Positions passed between methods are 1-based, vector subscripts 0-based.
 */
#include "vlplinthlibrary/objects/VLMovingBackground.h"

#include <cmath>

#include "platform/Random.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Image.h"
#include "platform/display/ImageSheet.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLStage.h"

namespace vl {

namespace {
double draw(const VLOffsetRange& range, platform::Random& random) {
    // A fixed range returns before touching the generator, so it uses up no random number.
    // Otherwise min 10, max 30 and a draw of 0.25 give 15.
    return range.min == range.max ? range.min : range.min + random.next() * (range.max - range.min);
}
}  // namespace

std::unique_ptr<VLMovingBackground> VLMovingBackground::create(Context& context, VLMovingBackgroundParams params) {
    // An empty list has to be refused here: initialize() takes remainders by the list's size.
    if (params.images.empty()) throw Error("list of images is empty");
    // The two tests are equal when both components are zero or both are non-zero, so exactly one
    // axis passes.
    if ((params.senseX == 0) == (params.senseY == 0)) throw Error("Sense must be either vertical or horizontal");
    std::unique_ptr<VLMovingBackground> background(new VLMovingBackground(context));
    // Scales the sense to length 1, so velocity alone sets the distance per step: a sense of (-3,
    // 0) becomes (-1, 0).
    const double norm = std::hypot(params.senseX, params.senseY);
    background->senseX_ = params.senseX / norm;
    background->senseY_ = params.senseY / norm;
    background->velocity_ = params.velocity;
    // Slot numbers grow leftwards (or upwards) from the fill. With -1 an empty slot i is placed
    // from slot i + 1, to the right of it or below; with 1 from slot i - 1, to the left or above.
    background->creationSide_ = (background->senseX_ < 0 || background->senseY_ < 0) ? -1 : 1;
    background->cycle_ = std::move(params.images);
    background->group_ = platform::Group::create();
    background->initialize();
    return background;
}

double VLMovingBackground::halfWidth(const platform::DisplayObject& object) { return object.width() * object.xScale() / 2; }

double VLMovingBackground::halfHeight(const platform::DisplayObject& object) {
    return object.height() * object.yScale() / 2;
}

VLMovingBackground::Built VLMovingBackground::build(const VLMovingBackgroundImage& info) {
    Built built;
    if (!info.file.empty()) {
        platform::Display* display = context_.find<platform::Display>();
        if (display != nullptr) built.object = display->newImageRect(nullptr, info.file, info.width, info.height);
    } else if (info.imageSheet) {
        // An unknown frame name leaves the object null, which the check after the branches turns
        // into an error, as it does for an absent display or a builder that returns null.
        if (auto number = info.imageSheet->info().indexOf(info.imageName)) {
            built.object = info.imageSheet->newFrameImage(*number);
        }
    } else if (info.newImage) {
        built.object = info.newImage(info);
    } else {
        throw Error("ERROR: VLMovingBackground - Images info not provided correctly");
    }
    if (!built.object) throw Error("ERROR: VLMovingBackground - Images info not provided correctly");
    // The edge arithmetic elsewhere adds half sizes to x and y, so it holds only for objects
    // anchored at their centre.
    built.object->setAnchor(0.5, 0.5);
    platform::Random& random = context_.random();
    built.offsetX = draw(info.offsetX, random);
    built.offsetY = draw(info.offsetY, random);
    return built;
}

void VLMovingBackground::initialize() {
    const size_t count = cycle_.size();
    size_t next = 0;
    // Ends only when an image lands fully off screen, so sizes plus offsets must carry the strip
    // forward. On a screen from 0 to 320, images 100 wide without offsets get centres 270, 170,
    // 70, -30 and -130, and the fifth ends the loop.
    for (;;) {
        infos_.push_back(cycle_[next]);
        built_.emplace_back();
        next = (next + 1) % count;
        if (infoToImage(infos_.size())) break;
    }
    // Then the infos from the next one up to the last, all of them when the
    // fill ended on the last: the list holds whole cycles.
    do {
        // Whole cycles keep the order intact when the last slot neighbours the first. With 3
        // images and 5 filled slots one more is added, making 6; with 5 images and 5 filled,
        // another 5. At least one slot therefore starts empty.
        infos_.push_back(cycle_[next]);
        built_.emplace_back();
        next = (next + 1) % count;
    } while (next != 0);
}

// Fills from the right edge leftwards (or the bottom edge upwards).
bool VLMovingBackground::infoToImage(size_t index) {
    const ScreenGeometry screen = currentScreenGeometry(context_);
    Built image = build(infos_[index - 1]);
    platform::DisplayObject& object = *image.object;
    // The last filled position is kept as an index because built_ may reallocate while
    // initialize() appends to it.
    const Built* previous = lastFilled_ ? &*built_[*lastFilled_ - 1] : nullptr;
    if (horizontal()) {
        const double hw = halfWidth(object);
        // The previous image's offset is the space between the two: 10 leaves a gap of 10, a
        // negative value makes them overlap.
        const double x = previous == nullptr
                             ? screen.screenRight - hw
                             : previous->object->x() - (previous->offsetX + halfWidth(*previous->object) + hw);
        object.setPosition(x, screen.centerY);
    } else {
        const double hh = halfHeight(object);
        const double y = previous == nullptr
                             ? screen.screenBottom - hh
                             : previous->object->y() - (previous->offsetY + halfHeight(*previous->object) + hh);
        object.setPosition(screen.centerX, y);
    }
    group_->insert(image.object);
    built_[index - 1] = image;
    lastFilled_ = index;
    return isOffScreen(image);
}

bool VLMovingBackground::isOffScreen(const Built& image) const {
    const ScreenGeometry screen = currentScreenGeometry(context_);
    const platform::DisplayObject& object = *image.object;
    const double hw = halfWidth(object), hh = halfHeight(object);
    // Image positions are relative to the group, so its position is added before comparing with
    // the screen.
    const double x = object.x() + group_->x(), y = object.y() + group_->y();
    // An image that only touches an edge counts as off screen: with the right edge at 320, one 100
    // wide is off from x = 370.
    return x >= screen.screenRight + hw || x <= screen.screenLeft - hw || y <= screen.screenTop - hh ||
           y >= screen.screenBottom + hh;
}

bool VLMovingBackground::leavesGap(const Built& neighbour) const {
    const ScreenGeometry screen = currentScreenGeometry(context_);
    const platform::DisplayObject& object = *neighbour.object;
    const double hw = halfWidth(object), hh = halfHeight(object);
    if (senseX_ > 0) return object.x() + hw >= screen.screenLeft;
    if (senseX_ < 0) return object.x() - hw <= screen.screenRight;
    if (senseY_ > 0) return object.y() + hh >= screen.screenTop;
    return object.y() - hh <= screen.screenBottom;
}

void VLMovingBackground::setVelocity(double velocity) {
    // Only a strict change of sign flips the side, since a product with zero is not negative.
    if (velocity_ * velocity < 0) creationSide_ = -creationSide_;
    velocity_ = velocity;
}

void VLMovingBackground::moveBackground(std::optional<double> velocity) {
    if (velocity) setVelocity(*velocity);
    const ScreenGeometry screen = currentScreenGeometry(context_);
    const long count = static_cast<long>(infos_.size());
    for (long i = 1; i <= count; ++i) {
        std::optional<Built>& slot = built_[i - 1];
        if (!slot) {
            long neighbourIndex = i - creationSide_;
            // The slots form a ring: of 6 slots, slot 6 with side -1 looks at slot 1, and slot 1
            // with side 1 looks at slot 6.
            if (neighbourIndex < 1) neighbourIndex = count;
            if (neighbourIndex > count) neighbourIndex = 1;
            const std::optional<Built>& neighbour = built_[neighbourIndex - 1];
            // A neighbour that is absent or itself off screen gives nothing to attach to, so the
            // slot stays empty until a later call.
            if (neighbour && !isOffScreen(*neighbour) && leavesGap(*neighbour)) {
                Built image = build(infos_[i - 1]);
                platform::DisplayObject& object = *image.object;
                const platform::DisplayObject& other = *neighbour->object;
                if (horizontal()) {
                    // Centres end up the neighbour's offset plus both half widths apart: offset 10
                    // and two images 100 wide give 110.
                    object.setPosition(other.x() - creationSide_ * (neighbour->offsetX + halfWidth(other) + halfWidth(object)),
                                       screen.centerY + neighbour->offsetY);
                } else {
                    object.setPosition(screen.centerX + neighbour->offsetX,
                                       other.y() - creationSide_ * (neighbour->offsetY + halfHeight(other) + halfHeight(object)));
                }
                group_->insert(image.object);
                slot = image;
            }
        } else if (isOffScreen(*slot)) {
            slot->object->removeSelf();
            // The slot is free from here but is not refilled in this pass; a later call may build
            // a new image in it, with newly drawn offsets.
            slot.reset();
        }
        if (slot) slot->object->translate(velocity_ * senseX_, velocity_ * senseY_);
    }
}

std::shared_ptr<platform::DisplayObject> VLMovingBackground::imageAt(size_t index) const {
    if (index < 1 || index > built_.size() || !built_[index - 1]) return nullptr;
    return built_[index - 1]->object;
}

}  // namespace vl
