// VLRating: decides when the player is asked to rate the game. It keeps the
// rating status in the settings ("kVLRatingStatus"), counts uses (starts and
// resumes) and the game events logged with it, and when a threshold of
// "VLRatingConfig" is reached (a day, a use count, or a listed value of a
// custom event such as gameOver) shows the feedback content on a stack of
// its own. The answers posted on the interaction centre mark the game rated
// or the prompt cancelled until `reset` or a build with a higher version.
// A context service; a missing "VLRatingConfig" stops its creation.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "vlplinthlibrary/core/VLNotification.h"

namespace vl {

class Context;
class VLContentStack;

class VLRating {
public:
    static constexpr const char* kConfigName = "VLRatingConfig";
    static constexpr const char* kStatusKey = "kVLRatingStatus";
    static constexpr const char* kApplicationRated = "kApplicationRated";
    static constexpr const char* kRatingCanceled = "kRatingCanceled";
    static constexpr const char* kRatingVersion = "kRatingVersion";
    static constexpr const char* kEventDays = "kEventDays";
    static constexpr const char* kEventUses = "kEventUses";

    explicit VLRating(Context& context);
    ~VLRating();

    // Counts the event (or stores `value`), then checks the thresholds:
    // the condition that showed the prompt, or nothing.
    std::optional<std::string> logEvent(const std::string& name, const nlohmann::json& value = nullptr);
    void rate();
    bool didRate() const;
    void cancelRate();
    void reset();
    void resetEvent(const std::string& name);
    void resetDaysEvent();
    std::optional<std::string> checkConditionsAndDisplay();
    void displayFeedbackAlert(const std::string& condition);

    const nlohmann::json& status() const { return status_; }
    const nlohmann::json& config() const { return config_; }
    VLContentStack& contentStack() { return *contentStack_; }
    // The conditions that showed a prompt, in order (also when its content is missing).
    const std::vector<std::string>& prompts() const { return prompts_; }

private:
    void init();
    void mark(const char* flag);
    void store(bool save);
    bool isDone() const;
    bool daysAreDue() const;
    bool usesAreDue() const;
    std::optional<std::string> dueCustomEvent() const;

    Context& context_;
    nlohmann::json config_;
    nlohmann::json status_;
    std::string versionCode_;
    std::shared_ptr<VLContentStack> contentStack_;
    platform::ScopedListener systemListener_;
    std::vector<NotificationToken> tokens_;
    std::vector<std::string> prompts_;
};

}  // namespace vl
