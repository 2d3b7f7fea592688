// VLContentScreening: a star vote on how much the player likes the game. A
// box shows a question, a row of stars (five by default), the chosen
// grade's label, a later button and a vote button usable once a star is
// chosen. Voting closes the box and then runs the chosen star's action:
// with the default data, one to three stars open the thanks dialogue (after
// which the rating rules stop asking) and four or five open the rating
// content on the same stack. The remote tag "VLContentScreeningConfig" may
// replace the question (`message`) and the stars (`starsConfig`, whose
// actions can only be "rateAction", "thankAction" or a direct rate).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/contents/VLContentFeedback.h"
#include "vlplinthlibrary/contents/VLModalContent.h"

namespace vl {

struct VLContentScreeningParams {
    nlohmann::json stylesheet;  // a record or a module path; null: the feedback style sheet
    std::optional<std::string> title;
    std::optional<std::vector<VLScreeningStar>> stars;
};

// The remote configuration, read once.
struct VLContentScreeningSettings {
    explicit VLContentScreeningSettings(Context& context);
    std::optional<std::string> message;
    std::optional<nlohmann::json> starsConfig;  // a list, when given
};

class VLContentScreening : public VLModalContent {
public:
    static constexpr const char* kConfigTag = "VLContentScreeningConfig";

    static std::shared_ptr<VLContentScreening> create(VLContentStack& stack, VLContentScreeningParams params);
    VLContentScreening(Context& context, VLContentScreeningParams params);

    static VLContentModulePtr module();
    // The feedback style sheet with its texts and labels in "helvetica",
    // for callers that pass it (the content's default is the feedback one).
    static nlohmann::json screeningStylesheet(Context& context);
    // The stars that a remote `starsConfig` makes of the local ones.
    static std::vector<VLScreeningStar> starsFromConfig(Context& context, const nlohmann::json& starsConfig,
                                                        const std::vector<VLScreeningStar>& local);
    // The direct rate of a star whose remote action names no record.
    static VLContentAction directRate(Context& context);

    void selectIndex(int index);
    int selectedIndex() const { return selected_; }
    int starCount() const { return static_cast<int>(stars_.size()); }
    const std::string& question() const { return question_; }
    const std::string& starLabel() const { return starLabel_; }
    bool voteEnabled() const { return selected_ > 0; }
    void later();
    void vote();

private:
    void build();
    void buildStars(nlohmann::json& sheet);
    void onBackKey() override { later(); }
    void didStart() override;
    void didStop() override;

    VLContentScreeningParams params_;
    std::vector<VLScreeningStar> stars_;
    std::vector<std::pair<std::shared_ptr<platform::DisplayObject>, std::shared_ptr<platform::DisplayObject>>> starImages_;
    std::shared_ptr<platform::DisplayObject> starText_;
    std::shared_ptr<platform::Group> box_;  // the styled box, with `boxParams`
    std::shared_ptr<platform::Group> voteOn_, voteOff_;
    std::string question_, starLabel_;
    int selected_ = 0;
};

}  // namespace vl
