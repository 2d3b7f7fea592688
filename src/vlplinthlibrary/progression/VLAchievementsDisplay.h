// VLAchievementsDisplay: the mission-complete banner. It listens to the
// "achievements" event of the missions manager and shows each completed
// mission as a box (title, description, picture) that moves onto the screen,
// waits and moves away; one box at a time, the others queue. While it shows
// completions it tells the manager to ask the game network for no banner of
// its own. Boxes, texts and pictures come from the style layer; titles and
// descriptions are translation keys.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "vlplinthlibrary/core/VLHelpers.h"

namespace platform {
class Display;
class Group;
}  // namespace platform

namespace vl {

class Context;
class VLAchievementsManager;
class VLTransitionControls;

inline constexpr int kAchievementsDisplayAnimationTypeMove = 1;

// Missing fields are taken from the banner's default records.
struct VLAchievementsAnimation {
    std::optional<int> animationType;  // kAchievementsDisplayAnimationTypeMove, anything else: no move
    std::optional<double> animationTime;   // ms
    std::optional<double> animationDelay;  // ms
    std::optional<double> x, y;            // where the box moves to
    std::function<void()> onStart, onComplete;
};

// Where and how the title or the description sits in a box's content.
struct VLAchievementsTextParams {
    nlohmann::json style = 1;  // a text style (number or record)
    double xOffset = 0, yOffset = 0;
    std::optional<ReferencePoint> referencePoint;  // when given, it decides the anchors
    double anchorX = 0.5, anchorY = 0.5;
    std::optional<double> width, height;  // wrapping area
    std::string align = "left";
};

struct VLAchievementsDisplayParams {
    std::optional<double> notificationX, notificationY;  // default centerX, screenTop - 25
    nlohmann::json stylesheet;                            // {box, text} sections, or null
    nlohmann::json boxStyle = 1;
    double boxWidth = 200, boxHeight = 50;
    VLAchievementsTextParams title, description;
    double imageXOffset = 0, imageYOffset = 0;
    std::optional<ReferencePoint> referencePoint;
    double anchorX = 0.5, anchorY = 0.5;
    double notificationXOffset = 0, notificationYOffset = 0;
    VLAchievementsAnimation animateIn, animateOut;  // defaults: in to screenTop + 25, out after 500 ms
    bool displayNotification = true;
    VLAchievementsManager* achievementsManager = nullptr;  // default: the context's manager
};

class VLAchievementsDisplay {
public:
    static constexpr const char* kTweenId = "notificationTransition";

    // Draws on the display lent to the context (its top layer); without one
    // it shows nothing.
    VLAchievementsDisplay(Context& context, VLAchievementsDisplayParams params = {});
    ~VLAchievementsDisplay();
    VLAchievementsDisplay(const VLAchievementsDisplay&) = delete;
    VLAchievementsDisplay& operator=(const VLAchievementsDisplay&) = delete;

    void displayAchievements(const nlohmann::json& achievements);
    // Shows it now, or queues it while a box is on screen.
    void displayAchievement(const nlohmann::json& achievement);
    void hideAchievement();
    std::shared_ptr<platform::Group> newNotificationForAchievement(const nlohmann::json& achievement);
    void setDisplayNotification(bool display);
    void enqueueAchievement(const nlohmann::json& achievement) { queue_.push_back(achievement); }
    std::optional<nlohmann::json> dequeueAchievement();
    void checkAchievementsQueue();
    void achievementsManagerListener(const nlohmann::json& event);
    void onStop();

    // Null without a display.
    const std::shared_ptr<platform::Group>& group() const { return group_; }
    const std::shared_ptr<platform::Group>& notification() const { return notification_; }
    const std::deque<nlohmann::json>& queue() const { return queue_; }
    const VLAchievementsDisplayParams& params() const { return params_; }
    bool displayNotification() const { return params_.displayNotification; }

private:
    void completeDefaults();
    void animate(const std::shared_ptr<platform::Group>& box, const VLAchievementsAnimation& animation,
                 std::function<void()> continuation);
    void addText(platform::Group& content, const nlohmann::json& label, const nlohmann::json& options,
                 const VLAchievementsTextParams& text);
    void addPicture(platform::Group& content, const nlohmann::json& image);

    Context& context_;
    platform::Display* display_;
    VLAchievementsDisplayParams params_;
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<platform::Group> notification_;
    std::deque<nlohmann::json> queue_;
    std::unique_ptr<VLTransitionControls> tweens_;
    platform::ScopedListener listener_;
    bool started_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
