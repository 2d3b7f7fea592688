// AchievementsDisplay: the results screen's panel of current missions, one
// cell per mission (background, title with the persisted progress, the
// description, the mission's and the reward's images, a hidden check
// mark), stepped by the style section's offsets and centred on the given
// place. `start` gives the cell at position i (from 1) a timer of i times
// `delay` ms; when it fires and the cell's mission is completed, the mark
// pops in with the check sound. `stop` cancels the timers and every pop.
#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace vl {
class Context;
}

namespace pv {

class ScreenElements;
struct ScreenContents;

struct AchievementsDisplayParams {
    std::vector<const nlohmann::json*> achievements;  // the missions, in order
    nlohmann::json style;                             // {xOffset, yOffset, cellStyle}
    double x = 0, y = 0;
};

class AchievementsDisplay {
public:
    struct Cell {
        const nlohmann::json* achievement = nullptr;
        std::shared_ptr<platform::Group> group;
        std::shared_ptr<platform::DisplayObject> completedImage;
        std::unique_ptr<vl::VLTransitionControls> tweens;
    };

    AchievementsDisplay(vl::Context& context, ScreenElements& elements, const AchievementsDisplayParams& params);
    ~AchievementsDisplay();

    void start();
    void stop();

    // Adds what a panel of `params` would show to `contents` (see ContentsAhead).
    static void listContents(vl::Context& context, const AchievementsDisplayParams& params, ScreenContents& contents);

    const std::shared_ptr<platform::Group>& group() const { return group_; }
    const std::vector<Cell>& cells() const { return cells_; }
    double delay = 100;  // ms between two cells' marks

private:
    void addCell(const nlohmann::json& achievement, const nlohmann::json& cellStyle, double x, double y);
    void complete(Cell& cell);

    vl::Context& context_;
    ScreenElements& elements_;
    std::shared_ptr<platform::Group> group_;
    std::vector<Cell> cells_;
    vl::VLTimerControls timers_;
};

}  // namespace pv
