// ObstacleStage: streams one kind of pattern through one height band. On
// every update it measures the built patterns, plans placements to the right
// and left of them up to the insert frame (weighted choice of a layer, a
// gap from the current wave's range, a bottom line in the band), and lets
// the library's stage build those whose trigger point has entered the frame
// and remove those wholly outside the exit frame. Removed patterns are
// emptied into the pools; their groups are released once no pooled piece is
// left inside. Locked types (blue and red fireflies until a boost opens
// them) are filtered out of the layers, their weight moved to a neighbour.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pondvault/run/GameWaves.h"
#include "pondvault/run/Pattern.h"
#include "pondvault/run/PatternData.h"
#include "pondvault/run/PatternLayers.h"
#include "vlplinthlibrary/objects/VLStage.h"

namespace pv {

struct ObstacleStageParams {
    std::shared_ptr<platform::Group> group;
    const PatternSet* patterns = nullptr;
    double minDistance = 0;
    double minHeight = 0, maxHeight = 0;
    std::vector<std::string> lockedObjectTypes;
};

class ObstacleStage : public vl::VLStage {
public:
    ObstacleStage(vl::Context& context, ObstacleStageParams params);
    ~ObstacleStage() override;

    // The set's layers without the locked types (see PatternLayers).
    void loadPatterns(const PatternSet& set);
    // A layer chosen by weight (r = totalFreq x u); null when none has a weight above 0.
    std::shared_ptr<const PatternInfo> sortPattern(double u) const;
    std::shared_ptr<const PatternInfo> sortPattern();
    void loadWave(const WaveStage& stage);
    void update(std::optional<long> tick = std::nullopt) override;
    void updateBoundary();
    void updateBoundaryBuffer();
    void addPatternToBuffer(std::shared_ptr<const PatternInfo> info, double x, double y, double triggerX, double triggerY);
    void removeItem(const vl::VLStageItemHandle& item) override;
    void lockObjectType(const std::string& type);
    void unlockObjectType(const std::string& type);
    void pause();
    void resume();
    void stop();

    const WeightedLayers& patterns() const { return *patterns_; }
    const PatternSet* originalPatterns() const { return originalPatterns_; }
    double totalFreq() const { return totalFreq_; }
    const std::vector<std::string>& lockedObjectTypes() const { return lockedObjectTypes_; }
    double offsetFactor = 1;
    const std::optional<PatternOffset>& patternOffset() const { return patternOffset_; }
    std::optional<double> leftBoundary() const { return leftBoundary_; }
    std::optional<double> rightBoundary() const { return rightBoundary_; }
    double minDistance() const { return minDistance_; }
    double minHeight() const { return minHeight_; }
    double maxHeight() const { return maxHeight_; }
    // Groups of removed patterns that still hold pooled pieces.
    std::size_t emptiedGroups() const { return emptied_.size(); }
    static Pattern& patternOf(const vl::VLStageItem& item) { return static_cast<Pattern&>(*item.object); }

protected:
    platform::Bounds itemContentBounds(const vl::VLStageItem& item) const override;

private:
    bool isLocked(const std::string& type) const;
    void planPlacement(double& cursor, bool rightwards);
    void releaseEmptiedGroups();

    const PatternSet* originalPatterns_ = nullptr;
    std::shared_ptr<const WeightedLayers> patterns_ = std::make_shared<const WeightedLayers>();
    double totalFreq_ = 0;
    std::vector<std::string> lockedObjectTypes_;
    double minDistance_, minHeight_, maxHeight_;
    std::optional<PatternOffset> patternOffset_;
    std::optional<double> leftBoundary_, rightBoundary_;
    std::vector<std::shared_ptr<Pattern>> emptied_;
    // The patterns' content bounds as updateBoundary measured them. Within
    // an update nothing moves them before the removal test unless a pattern
    // leaves first, so the test reuses them until then.
    std::vector<std::pair<const vl::VLStageItem*, platform::Bounds>> measured_;
    bool measureHolds_ = false;
};

// The display groups of the run's stages: stage 1's own (in front of the
// lake), one shared by the leaves, clouds and moon, one by the collectibles.
struct RunStageGroups {
    std::shared_ptr<platform::Group> lilyPads, objects, collectibles;
};
// The run's eight stages in their order, each with its set's band, the
// set's minimum distance for the leaves, clouds and moon, and blue and red
// fireflies locked.
std::vector<std::unique_ptr<ObstacleStage>> makeRunStages(vl::Context& context, const RunStageGroups& groups);
// The set each of the eight stages streams.
const std::array<std::string_view, 8>& runStageSets();
// The types locked when a run's stages are made: blue and red fireflies.
const std::vector<std::string>& runStageLockedTypes();

}  // namespace pv
