// VLRateDialogue: the rating prompt as a dialogue (see the header).
#include "vlplinthlibrary/contents/VLRateDialogue.h"

#include "platform/display/Display.h"
#include "platform/native/Alerts.h"
#include "vlplinthlibrary/contents/VLContentRating.h"
#include "vlplinthlibrary/contents/VLRate.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/objects/VLContentStack.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

namespace vl {

using nlohmann::json;

// Turns a loosely typed JSON record into either a rating content pushed on a stack or an error
// alert. show() asks VLRate once, and that one answer both picks the branch and is returned. A
// stack made here stays with the object for later calls, and the destructor calls removeSelf on
// it.
VLRateDialogue::~VLRateDialogue() {
    if (stack_) stack_->removeSelf();
}

bool VLRateDialogue::show(const json& config, VLContentStack* stack) {
    const bool possible = context_.get<VLRate>().canRate();
    const json record = config.is_object() ? config : json::object();
    if (possible) {
        if (stack == nullptr) {
            // Insertion and start belong to the first creation only; a second call without a stack
            // pushes onto the same one. Without a Display the stack is still made and started,
            // just not inserted.
            if (!stack_) {
                stack_ = VLContentStack::create(context_);
                if (auto* display = context_.find<platform::Display>()) display->topLayer()->insert(stack_);
                stack_->gameObject().start();
            }
            stack = stack_.get();
        }
        VLContentRatingParams params;
        params.rateAlert = record.value("rateAlert", json());
        params.stylesheet = record.value("stylesheet", json());
        // The factory holds its own copy of params, so it does not depend on this call's locals.
        auto module = std::make_shared<const VLContentModule>(VLContentModule{
            [params](VLContentStack& on, const VLContentParams&) -> std::shared_ptr<VLContent> {
                return VLContentRating::create(on, params);
            }});
        stack->pushContentAndStart(VLContentModulePtr(module));
    } else if (record.contains("errorAlert") && record["errorAlert"].is_object()) {
        const json& error = record["errorAlert"];
        auto& i18n = loadedI18n(context_);
        // The fallback is translated too: no "button" key gives "Close" passed through i18n. An
        // empty text skips the lookup and stays empty.
        const auto text = [&](const char* key, const char* fallback) {
            const std::string value = error.value(key, std::string(fallback));
            return value.empty() ? value : i18n.t(value);
        };
        if (auto* alerts = context_.find<platform::Alerts>()) {
            alerts->show(text("title", ""), text("message", ""), {text("button", "Close")});
        }
    }
    return possible;
}

}  // namespace vl
