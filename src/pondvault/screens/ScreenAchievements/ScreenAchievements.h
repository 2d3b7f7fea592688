// ScreenAchievements: the missions screen between the shop and a run. It
// shows the missions manager's current missions (at most three), each in a
// cell at its slot; on entering it plays out the missions completed in the
// last run (the check mark pops, the cell slides off to the left) and slides
// their successors in from the right into the freed slots, or grows the
// all-missions-done image when no mission is left. A cell's unlock button
// skips its mission for one unlock credit, or buys the unlock pack through
// the store when none is left and skips the mission once the pack arrives.
// A completed mission's cell cannot be skipped again. Play starts a run,
// Back returns to the shop. A mission's slot lives on its record in memory
// (info.index), not in the saved progress.
#pragma once

#include <functional>
#include <string_view>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneManager.h"
#include "pondvault/screens/GameScreen.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace vl {
class Context;
class VLAchievementsManager;
class WidgetButton;
}  // namespace vl

namespace pv {

// One mission's cell; its origin is the cell's centre.
class MissionCell : public platform::Group {
public:
    using Done = std::function<void(MissionCell& cell)>;
    // Plays a sound of the cell's screen, so that every screen sound goes one way.
    using PlaySound = std::function<void(std::string_view name)>;

    MissionCell(vl::Context& context, nlohmann::json& achievement, PlaySound playSound);

    nlohmann::json& achievement() const { return *achievement_; }
    bool completed() const;
    // The check mark pops, then the cell slides off to the left; `done` then.
    // Nothing for a mission that is not completed.
    void complete(Done done);
    // From beyond the right edge to (x, y), on the slot's row.
    void enter(double x, double y);
    void cancelAllTransitions() { tweens_.cancelAllTransitions(); }

    std::shared_ptr<platform::DisplayObject> completedImage;
    std::shared_ptr<platform::DisplayObject> background;
    std::shared_ptr<vl::WidgetButton> unlockButton;
    double cellWidth = 0;

private:
    vl::Context& context_;
    nlohmann::json* achievement_;
    PlaySound playSound_;
    vl::VLTransitionControls tweens_;
};

class ScreenAchievements : public GameScreen {
public:
    explicit ScreenAchievements(vl::Context& context) : GameScreen(context, "ScreenAchievements"), context_(context) {}
    ~ScreenAchievements() override;

    void create(const platform::SceneEvent& event) override;
    void didShow(const platform::SceneEvent& event) override;
    void willHide(const platform::SceneEvent& event) override;

    // The refresh: completed cells play out and their successors come in.
    void updateAchievements();
    // A skip: for an unlock credit at once, else after buying the unlock pack.
    void forceUnlockAchievement(nlohmann::json& achievement);
    void displayObjectivesCompleteImage(bool animated);

    const std::vector<std::shared_ptr<MissionCell>>& cells() const { return cells_; }
    const std::vector<nlohmann::json*>& unlockAchievement() const { return pendingSkips_; }
    const std::shared_ptr<platform::DisplayObject>& completedImage() const { return completedImage_; }
    const std::shared_ptr<platform::Group>& backButton() const { return back_; }
    const std::shared_ptr<platform::Group>& playButton() const { return play_; }

private:
    std::shared_ptr<MissionCell> achievementCell(nlohmann::json& achievement);
    void addAchievementCell(const std::shared_ptr<MissionCell>& cell);
    void removeAchievementCell(const MissionCell& cell);
    void placeButtons();
    platform::Point slotPlace(int slot) const;
    void onDidBuy();
    void stopListening();
    void cancelCellTransitions();
    vl::VLAchievementsManager* manager() const;

    vl::Context& context_;
    std::vector<std::shared_ptr<MissionCell>> cells_;
    // Every cell built, so leaving cells' tweens are cancelled on exit too.
    std::vector<std::weak_ptr<MissionCell>> built_;
    std::vector<nlohmann::json*> pendingSkips_;
    std::shared_ptr<platform::DisplayObject> completedImage_;
    std::shared_ptr<platform::Group> back_, play_;
    std::vector<vl::NotificationToken> tokens_;
};

}  // namespace pv
