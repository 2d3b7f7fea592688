// ObstacleStage: planning, building and removing the patterns of one band.
#include "pondvault/run/ObstacleStage.h"

#include <algorithm>
#include <limits>

#include "platform/Random.h"
#include "platform/display/Group.h"
#include "pondvault/config/Constants.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace pv {

namespace {

// Frames in screen coordinates, the insert frame widened by the wave's largest gap.
vl::VLStageConfiguration framesFor(const vl::ScreenGeometry& screen, double widening) {
    vl::VLStageConfiguration c;
    c.shouldAddItemOnUpdate = true;
    c.minimumBufferSize = 0;
    // With a screen from 0 to 320 and a widening of 100, the insert frame runs from 0 - 160 - 100
    // = -260 to 320 + 160 + 100 = 580.
    c.stageOffsetLeft = screen.screenLeft - screen.screenWidth / 2 - widening;
    c.stageOffsetRight = screen.screenRight + screen.screenWidth / 2 + widening;
    c.stageOffsetTop = screen.screenTop - screen.screenHeight;
    c.stageOffsetBottom = screen.screenBottom + screen.screenHeight;
    // The exit frame lies half a screen beyond the insert frame, here from -420 to 740, so a
    // pattern placed at the insert edge is not already due for removal. Being derived from it, it
    // widens along with it.
    c.stageExitOffsetLeft = *c.stageOffsetLeft - screen.screenWidth / 2;
    c.stageExitOffsetRight = *c.stageOffsetRight + screen.screenWidth / 2;
    c.stageExitOffsetTop = *c.stageOffsetTop - screen.screenHeight / 2;
    c.stageExitOffsetBottom = *c.stageOffsetBottom + screen.screenHeight / 2;
    return c;
}

}  // namespace

ObstacleStage::ObstacleStage(vl::Context& context, ObstacleStageParams params)
    : vl::VLStage(context, {params.group, framesFor(vl::currentScreenGeometry(context), 0)}),
      lockedObjectTypes_(std::move(params.lockedObjectTypes)),
      minDistance_(params.minDistance),
      minHeight_(params.minHeight),
      maxHeight_(params.maxHeight) {
    // Comes after the members are set, because loadPatterns filters by lockedObjectTypes_.
    if (params.patterns) loadPatterns(*params.patterns);
}

// Called here while this class's overrides and members still exist; from the base destructor,
// virtual calls would no longer reach them.
ObstacleStage::~ObstacleStage() { finish(); }

bool ObstacleStage::isLocked(const std::string& type) const {
    return std::find(lockedObjectTypes_.begin(), lockedObjectTypes_.end(), type) != lockedObjectTypes_.end();
}

void ObstacleStage::loadPatterns(const PatternSet& set) {
    // A plain pointer, kept so that a change of locks can filter the full set again; the set must
    // outlive the stage.
    originalPatterns_ = &set;
    patterns_ = context().get<PatternLayers>().layers(set, lockedObjectTypes_);
    // Must match patterns_ at all times, as sortPattern scales its draw by this sum.
    totalFreq_ = 0;
    for (const WeightedLayer& entry : *patterns_) totalFreq_ += entry.freq;
}

std::shared_ptr<const PatternInfo> ObstacleStage::sortPattern(double u) const {
    // Walks the weights until the scaled draw is used up. With frequencies 2, 0, 3 and u = 0.5, r
    // goes 2.5, 0.5, 0.5, -2.5 and the third entry wins. The test for 0 matters when r is already
    // 0: at u = 0 a leading entry of frequency 0 would otherwise be picked.
    double r = totalFreq_ * u;
    for (const WeightedLayer& entry : *patterns_) {
        r -= entry.freq;
        if (entry.freq != 0 && r <= 0) return entry.info;
    }
    // Reached when there is no entry with a weight; planPlacement then stops planning.
    return nullptr;
}

std::shared_ptr<const PatternInfo> ObstacleStage::sortPattern() { return sortPattern(context().random().next()); }

void ObstacleStage::loadWave(const WaveStage& stage) {
    patternOffset_ = stage.patternOffset;
    // Widened by the largest gap, so that a wide gap still leaves room for patterns inside the
    // frame. Only the horizontal offsets are copied, since the vertical ones do not depend on the
    // widening.
    vl::VLStageConfiguration frames = framesFor(vl::currentScreenGeometry(context()), stage.patternOffset.max);
    configuration().stageOffsetLeft = frames.stageOffsetLeft;
    configuration().stageOffsetRight = frames.stageOffsetRight;
    configuration().stageExitOffsetLeft = frames.stageExitOffsetLeft;
    configuration().stageExitOffsetRight = frames.stageExitOffsetRight;
}

// The order matters: the boundaries are measured first, the plan is made from them, and the base
// update then works from that plan. The measured bounds are reused only during the planning and
// the base update. Emptied groups are released last, after any removals, and the transform hold is
// ended only if this call obtained it.
void ObstacleStage::update(std::optional<long> tick) {
    const bool holds = holdGroupTransform();
    updateBoundary();
    measureHolds_ = true;
    updateBoundaryBuffer();
    vl::VLStage::update(tick);
    measureHolds_ = false;
    if (holds) endGroupTransformHold();
    releaseEmptiedGroups();
}

void ObstacleStage::updateBoundary() {
    // Left empty when no item has an object, which tells updateBoundaryBuffer to start from the
    // frame's edges instead.
    leftBoundary_.reset();
    rightBoundary_.reset();
    measured_.clear();
    for (const vl::VLStageItemHandle& item : items()) {
        if (!item->object) continue;
        const platform::Bounds bounds = item->object->contentBounds();
        measured_.emplace_back(item.get(), bounds);
        // Takes x as the middle of the pattern, which matches the centre that planPlacement hands
        // out.
        const double x = item->object->x(), half = bounds.width() / 2;
        leftBoundary_ = leftBoundary_ ? std::min(*leftBoundary_, x - half) : x - half;
        rightBoundary_ = rightBoundary_ ? std::max(*rightBoundary_, x + half) : x + half;
    }
}

platform::Bounds ObstacleStage::itemContentBounds(const vl::VLStageItem& item) const {
    if (measureHolds_) {
        // An item that was not measured in this update, such as one added during it, falls through
        // to a fresh measurement.
        for (const auto& [measuredItem, bounds] : measured_) {
            if (measuredItem == &item) return bounds;
        }
    }
    return vl::VLStage::itemContentBounds(item);
}

// One placement beside the cursor: three draws (bottom line, gap, layer) in that order.
void ObstacleStage::planPlacement(double& cursor, bool rightwards) {
    platform::Random& random = context().random();
    const PatternOffset offset = patternOffset_.value_or(PatternOffset{});
    // A height range of 100 to 300 and a draw of 0.25 put the bottom line at 150.
    const double bottom = minHeight_ + random.next() * (maxHeight_ - minHeight_);
    const double gap = (offset.min + random.next() * (offset.max - offset.min)) * offsetFactor;
    auto info = sortPattern();
    if (!info || info->width <= 0) {
        // With nothing to place the cursor would not advance and the caller's loop would never
        // end; an infinite cursor ends it.
        cursor = rightwards ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
        return;
    }
    const double w = info->width, top = bottom - info->height;
    if (rightwards) {
        // With the cursor at 300, width 200 and gap 50, the centre is 450, the pattern covers 350
        // to 550, the trigger lies at 250 and the cursor moves to 550.
        const double centre = cursor + w / 2 + gap;
        addPatternToBuffer(info, centre, top, centre - w, top);
        cursor = centre + w / 2;
        // Lets the leftward pass start beside what was just planned. On an empty stage it would
        // otherwise start at the frame's right edge and lay patterns over these.
        leftBoundary_ = leftBoundary_ ? std::min(*leftBoundary_, centre - w / 2) : centre - w / 2;
    } else {
        // The mirror image: from 300 with the same numbers the centre is 150, the trigger 350 and
        // the next cursor 50.
        const double centre = cursor - w / 2 - gap;
        addPatternToBuffer(info, centre, top, centre + w, top);
        cursor = centre - w / 2;
    }
}

void ObstacleStage::updateBoundaryBuffer() {
    // Placements planned earlier but not yet built are dropped and drawn afresh, so each update
    // plans from the current boundaries.
    clearBuffer();
    const vl::VLStageFrame frame = getInsertFrame();
    // Cursor and limit are both raised to minDistance_. With minDistance_ 1000 and a frame from 0
    // to 600 both are 1000, so neither loop runs until the frame passes that point.
    double cursor = std::max(minDistance_, rightBoundary_.value_or(frame.left));
    const double rightLimit = std::max(minDistance_, frame.right);
    while (cursor < rightLimit) planPlacement(cursor, true);
    cursor = std::max(minDistance_, leftBoundary_.value_or(frame.right));
    const double leftLimit = std::max(minDistance_, frame.left);
    while (leftLimit < cursor) planPlacement(cursor, false);
}

void ObstacleStage::addPatternToBuffer(std::shared_ptr<const PatternInfo> info, double x, double y, double triggerX,
                                       double triggerY) {
    auto params = std::make_shared<vl::VLStageItemParams>();
    params->triggerX = triggerX;
    params->triggerY = triggerY;
    // Runs only when the stage takes the item, so a placement costs no pattern until then. The
    // shared info is captured to keep it alive in the meantime.
    params->newItem = [this, info = std::move(info), x, y](vl::VLStageItemParams&) {
        auto pattern = Pattern::create(context(), *info);
        pattern->setX(x);
        pattern->setY(y);
        return std::static_pointer_cast<platform::DisplayObject>(pattern);
    };
    addParamsToBuffer(std::move(params));
}

void ObstacleStage::removeItem(const vl::VLStageItemHandle& item) {
    measureHolds_ = false;  // emptying a pattern may move pooled pieces and what listeners touch
    if (!item->object) return;
    // The cast holds because newItem above makes nothing but Patterns.
    auto pattern = std::static_pointer_cast<Pattern>(item->object);
    // Halts the pieces before they are handed back.
    pattern->stop();
    pattern->removeItems();
    // Pooled pieces stay inside, hidden, until a later pattern takes them.
    if (pattern->numChildren() == 0) {
        pattern->removeSelf();
    } else {
        emptied_.push_back(std::move(pattern));
    }
}

// An emptied group whose pooled pieces have all moved on is dropped, so the
// stage's group does not grow over a long run.
void ObstacleStage::releaseEmptiedGroups() {
    std::erase_if(emptied_, [](const std::shared_ptr<Pattern>& group) {
        // Pieces leave the group when a later pattern takes them, so the child count tells when it
        // is no longer needed.
        if (group->numChildren() > 0) return false;
        group->removeSelf();
        return true;
    });
}

void ObstacleStage::lockObjectType(const std::string& type) {
    if (isLocked(type)) return;
    lockedObjectTypes_.push_back(type);
    // Starts from the full set, not the filtered layers, so that a later unlock can bring patterns
    // back. Patterns already on the stage stay; the next update plans from the new layers.
    if (originalPatterns_) loadPatterns(*originalPatterns_);
}

void ObstacleStage::unlockObjectType(const std::string& type) {
    // A type that is not locked changes nothing, so the filtering is not repeated.
    if (!isLocked(type)) return;
    std::erase(lockedObjectTypes_, type);
    if (originalPatterns_) loadPatterns(*originalPatterns_);
}

// The order is part of the contract: makeRunStages picks the group and the minimum distance by
// index.
const std::array<std::string_view, 8>& runStageSets() {
    static const std::array<std::string_view, 8> kSets{"LevelObjects0",      "LevelObjects1",      "LevelObjects2",
                                                       "LevelObjects3",      "LevelCollectibles0", "LevelCollectibles1",
                                                       "LevelCollectibles2", "LevelCollectibles3"};
    return kSets;
}

const std::vector<std::string>& runStageLockedTypes() {
    static const std::vector<std::string> kLocked{std::string(kCollectibleType4), std::string(kCollectibleType5)};
    return kLocked;
}

std::vector<std::unique_ptr<ObstacleStage>> makeRunStages(vl::Context& context, const RunStageGroups& groups) {
    std::vector<std::unique_ptr<ObstacleStage>> stages;
    PatternSets& sets = context.get<PatternSets>();
    for (std::size_t i = 0; i < runStageSets().size(); ++i) {
        const PatternSet& set = sets.set(runStageSets()[i]);
        ObstacleStageParams params;
        // Index 0 goes to the lily pads, 1 to 3 to the objects and 4 to 7 to the collectibles.
        params.group = i == 0 ? groups.lilyPads : i < 4 ? groups.objects : groups.collectibles;
        params.patterns = &set;
        params.minHeight = set.minHeight;
        params.maxHeight = set.maxHeight;
        // Only the three object stages take a minimum distance from their set; the others keep the
        // default of the params.
        if (i >= 1 && i <= 3) params.minDistance = set.minDistance.value_or(0);
        params.lockedObjectTypes = runStageLockedTypes();
        stages.push_back(std::make_unique<ObstacleStage>(context, std::move(params)));
    }
    return stages;
}

void ObstacleStage::pause() {
    for (const auto& item : items()) {
        // An item without an object has no pattern to act on; resume and stop skip it in the same
        // way.
        if (item->object) patternOf(*item).pause();
    }
}

void ObstacleStage::resume() {
    for (const auto& item : items()) {
        if (item->object) patternOf(*item).resume();
    }
}

void ObstacleStage::stop() {
    for (const auto& item : items()) {
        if (item->object) patternOf(*item).stop();
    }
}

}  // namespace pv
