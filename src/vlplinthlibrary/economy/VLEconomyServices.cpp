// VLEconomyServices: translations, the activity indicator and alerts.
#include "vlplinthlibrary/economy/VLEconomyServices.h"

#include "platform/native/Alerts.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace vl {

namespace {

// Looks up each service at the moment of the call and falls back when it is absent: a text key
// stands for its translation, the indicator call does nothing, and an alert counts as dismissed.
template <class Contract>
std::shared_ptr<Contract> libraryModule(Context& context, const char* name) {
    const auto* root = context.find<VLConfigRoot>();
    // The prefix carries its own trailing dot, so without a configuration root "VLI18n" becomes
    // "vlplinthlibrary.VLI18n".
    const std::string path = (root ? root->configVL.libPath : std::string("vlplinthlibrary.")) + name;
    return context.get<VLRequire>().require(path).as<Contract>();
}

}  // namespace

std::string translate(Context& context, const std::string& key) {
    auto i18n = libraryModule<contract::Translator>(context, "VLI18n");
    return i18n ? i18n->t(key) : key;
}

void setActivityIndicator(Context& context, bool visible) {
    if (auto indicator = libraryModule<contract::ActivityIndicator>(context, "VLActivityIndicator"))
        indicator->setActivityIndicator(visible);
}

void showAlert(Context& context, const std::string& title, const std::string& message, std::vector<std::string> buttons,
               std::function<void(int button)> onClose) {
    auto* alerts = context.find<platform::Alerts>();
    if (!alerts) {
        // Here onClose runs before showAlert returns, so a caller must have its state ready before
        // the call.
        if (onClose) onClose(0);
        return;
    }
    alerts->show(title, message, std::move(buttons), [onClose = std::move(onClose)](const platform::AlertAnswer& answer) {
        // A dismissal gives 0 whatever index the answer carries.
        if (onClose) onClose(answer.cancelled ? 0 : answer.index);
    });
}

}  // namespace vl
