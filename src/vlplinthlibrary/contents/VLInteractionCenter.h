// VLInteractionCenter: the interaction centre, a private notification centre
// apart from the application-wide one. The library's prompts post the
// player's answers on it ("acceptedRating", "refusedMail"...); interactions
// and the rating rules listen there.
#pragma once

#include <memory>

#include "vlplinthlibrary/core/VLNotification.h"

namespace vl {

struct VLInteractionCenter {
    static std::shared_ptr<VLNotification> create(Context& context) { return std::make_shared<VLNotification>(context); }
};

// Signals of the interaction centre.
namespace interaction {
inline constexpr const char* kDisplayedRateDialogue = "displayedRateDialogue";
inline constexpr const char* kDisplayedFeedbackContent = "displayedFeedbackContent";
inline constexpr const char* kDisplayedMailDialogue = "displayedMailDialogue";
inline constexpr const char* kAcceptedRating = "acceptedRating";
inline constexpr const char* kRefusedRating = "refusedRating";
inline constexpr const char* kDelayedRating = "delayedRating";
inline constexpr const char* kAcceptedFeedback = "acceptedFeedback";
inline constexpr const char* kCancelFeedback = "cancelFeedback";
inline constexpr const char* kRefusedFeedback = "refusedFeedback";
inline constexpr const char* kAcceptedMail = "acceptedMail";
inline constexpr const char* kRefusedMail = "refusedMail";
}  // namespace interaction

}  // namespace vl
