// VLMail and VLMailDialogue: the mail composer and the ask-to-mail alert (see the header).
#include "vlplinthlibrary/contents/VLMail.h"

#include <algorithm>

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/native/Alerts.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/contents/VLInteractionCenter.h"
#include "vlplinthlibrary/contents/VLInteractionManager.h"
#include "vlplinthlibrary/contents/VLContentsConfig.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

namespace vl {

using nlohmann::json;

namespace {

enum class MailAnswer { Never, Later, Ok };

// A missing key and a value that is not text both give the fallback, so callers can pass the
// result on as a label without checking it.
std::string text(const json& record, const char* key, const std::string& fallback = {}) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : fallback;
}

void sendHit(Context& context, const json& mail, const char* label) {
    // A mail that is not a table or has no subject is still counted, with just "Mail " as its
    // text.
    const std::string subject = mail.is_object() ? text(mail, "subject") : std::string();
    context.get<VLAnalytics>().sendEventHit(std::string("VL-General"), "Mail " + subject, std::string(label));
}

void answer(Context& context, const json& mailAlert, MailAnswer choice) {
    const json mail = mailAlert.value("mail", json::object());
    auto& center = context.get<VLInteractionManager>().notificationCenter();
    switch (choice) {
        case MailAnswer::Ok:
            // The acceptance is posted only when open() reports success, while the "Ok" hit is
            // sent either way. Analytics can therefore count more acceptances than the interaction
            // centre hears of.
            if (VLMail(context).open(mail)) center.notify(interaction::kAcceptedMail, mailAlert);
            sendHit(context, mail, "Ok");
            break;
        // Putting it off posts no signal, so the criteria listening on the centre are not updated;
        // only the hit records it.
        case MailAnswer::Later:
            sendHit(context, mail, "Later");
            break;
        case MailAnswer::Never:
            center.notify(interaction::kRefusedMail, mailAlert);
            sendHit(context, mail, "Never");
            break;
    }
}

}  // namespace

bool VLMail::canMail() const {
    // Debug claims that mail is possible even where no native interface exists, so the ask-to-mail
    // alert can be tried there.
    if (contentsConfigVL(context_).debug) return true;
    const auto* ui = context_.find<platform::NativeUi>();
    return ui != nullptr && ui->canShowPopup("mail");
}

bool VLMail::open(const json& options) {
    if (!canMail()) return false;
    // In debug without a native interface nothing appears, yet the result is true and answer()
    // still posts the acceptance.
    if (auto* ui = context_.find<platform::NativeUi>()) ui->showPopup("mail", options);
    return true;
}

// The member grows with use: the first attachment "a" is stored alone, adding "b" turns it into
// ["a", "b"], and "c" is then appended to that array.
void VLMail::insertAttachment(json& options, const json& attachment) {
    auto it = options.find("attachment");
    if (it == options.end() || it->is_null()) {
        options["attachment"] = attachment;
    } else if (it->is_array() && !it->empty()) {
        it->push_back(attachment);
    } else {
        options["attachment"] = json::array({*it, attachment});
    }
}

// The result says whether mail can be sent, not what the player chose; the choice reaches answer()
// through the alert's handler. Without an alert service nothing is shown and the result is the
// same.
bool VLMailDialogue::show(Context& context, const json& config) {
    const bool possible = VLMail(context).canMail();
    auto& i18n = loadedI18n(context);
    auto* alerts = context.find<platform::Alerts>();
    if (possible && alerts != nullptr) {
        const json mailAlert = config.value("mailAlert", json::object());
        std::vector<std::string> buttons;
        // Runs parallel to buttons: each label is pushed together with its meaning, and the
        // handler relies on equal positions. With a cancel button the order is Never, Later, Ok;
        // without it, Later, Ok.
        std::vector<MailAnswer> meaning;
        if (mailAlert.contains("mailCancelButton")) {
            buttons.push_back(i18n.t(text(mailAlert, "mailCancelButton")));
            meaning.push_back(MailAnswer::Never);
        }
        buttons.push_back(i18n.t(text(mailAlert, "mailLaterButton", "Not now.")));
        meaning.push_back(MailAnswer::Later);
        buttons.push_back(i18n.t(text(mailAlert, "mailButton", "Let's do it!")));
        meaning.push_back(MailAnswer::Ok);
        alerts->show(i18n.t(text(mailAlert, "title")), i18n.t(text(mailAlert, "message")), buttons,
                     [&context, mailAlert, meaning, buttons](const platform::AlertAnswer& pressed) {
                         // A dismissed alert counts as Later.
                         const bool valid = !pressed.cancelled && pressed.index >= 1 &&
                                            pressed.index <= static_cast<int>(meaning.size());
                         if (!valid) return answer(context, mailAlert, MailAnswer::Later);
                         // The handler goes by the label: of buttons with the same text, the first's.
                         const std::string& label = buttons[static_cast<size_t>(pressed.index - 1)];
                         const auto first = std::find(buttons.begin(), buttons.end(), label) - buttons.begin();
                         // If Later and Ok both read "OK", pressing the second one finds position
                         // 0 and counts as Later.
                         answer(context, mailAlert, meaning[static_cast<size_t>(first)]);
                     });
    } else if (!possible && alerts != nullptr && config.contains("errorAlert")) {
        const json& error = config["errorAlert"];
        alerts->show(i18n.t(text(error, "title")), i18n.t(text(error, "message")),
                     {i18n.t(text(error, "button", "Close"))});
    }
    // Posted whether or not an alert appeared, also when mail is impossible, so a criterion on
    // this signal counts attempts to ask. The argument is the current time in seconds, which a
    // "value" update can store.
    context.get<VLInteractionManager>().notificationCenter().notify(interaction::kDisplayedMailDialogue,
                                                                    context.runtime().wallSeconds());
    return possible;
}

}  // namespace vl
