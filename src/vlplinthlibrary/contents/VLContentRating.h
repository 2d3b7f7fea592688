// VLContentRating: the boxed prompt that asks the player to rate the game:
// one message and up to three buttons, rate, later and never, labelled by a
// rating text record (the game's "VLRatingConfig" by default). The remote
// tag "VLContentRatingConfig" may give `buttonsOrder` (left to right),
// `backKeyClosure` (the button whose action the back key performs) and
// `texts` that win over the caller's. A button without a label is not
// shown; an order that would show no button at all falls back to the
// default order, so the box can always be closed. Every answer is posted on
// the interaction centre and sent as an event hit, then the box closes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/contents/VLModalContent.h"

namespace vl {

struct VLContentRatingParams {
    nlohmann::json rateAlert;   // a text record; null: the game's rating configuration
    nlohmann::json stylesheet;  // a record or a module path (localised); null: the default
};

// The remote configuration and the run's one texts record.
struct VLContentRatingSettings {
    explicit VLContentRatingSettings(Context& context);
    std::vector<std::string> buttonsOrder{"rateLaterButton", "rateCancelButton", "rateButton"};
    std::string backKeyClosure = "rateLaterButton";
    nlohmann::json texts = nlohmann::json::object();
};

class VLContentRating : public VLModalContent {
public:
    static constexpr const char* kConfigTag = "VLContentRatingConfig";
    static constexpr const char* kRate = "rateButton";
    static constexpr const char* kLater = "rateLaterButton";
    static constexpr const char* kNever = "rateCancelButton";

    static std::shared_ptr<VLContentRating> create(VLContentStack& stack, VLContentRatingParams params);
    VLContentRating(Context& context, VLContentRatingParams params);

    static nlohmann::json defaultStylesheet(Context& context);
    static VLContentModulePtr module();

    // The shown buttons' ids, left to right.
    const std::vector<std::string>& shownButtons() const { return shown_; }
    const std::string& message() const { return message_; }
    // The action of a button id (any id but the three is the later action).
    void answer(const std::string& id);

private:
    void build();
    void buildButtons(nlohmann::json& sheet, const nlohmann::json& texts);
    void onBackKey() override { answer(backKeyClosure_); }
    void didStart() override;
    void didStop() override;

    VLContentRatingParams params_;
    std::vector<std::string> shown_;
    std::string message_, backKeyClosure_;
};

// Posts {"VLContents", content, phase} on the application's centre; at the
// "start" of a prompt also "displayedRateDialogue" and
// "displayedFeedbackContent" with the wall-clock time on the interaction centre.
void announcePrompt(Context& context, const char* content, const char* phase);

// Resolves a style sheet parameter: a record as it is, a module path
// localised, anything else `fallback`.
nlohmann::json resolveStylesheet(Context& context, const nlohmann::json& given, const nlohmann::json& fallback);

}  // namespace vl
