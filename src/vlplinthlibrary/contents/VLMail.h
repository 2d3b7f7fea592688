// VLMail: opens the platform's mail composer ("mail" pop-up) with prepared
// options and helps build them. VLMailDialogue asks first, in a native
// alert with Never (when labelled), Later and Ok; Ok opens the composer.
// Each answer is an analytics hit ("VL-General", "Mail <subject>") and the
// decisive ones are posted on the interaction centre ("acceptedMail" when
// the composer opened, "refusedMail" on Never). The buttons act by their
// place in the alert, so two buttons with the same text keep their meaning.
#pragma once

#include <nlohmann/json.hpp>

namespace vl {

class Context;

class VLMail {
public:
    explicit VLMail(Context& context) : context_(context) {}

    bool canMail() const;
    // Shows the composer with `options` when mail is possible; answers canMail().
    bool open(const nlohmann::json& options);
    // One attachment becomes the attachment, a second one makes a list.
    static void insertAttachment(nlohmann::json& options, const nlohmann::json& attachment);

private:
    Context& context_;
};

class VLMailDialogue {
public:
    // {mailAlert {title, message, mailButton, mailLaterButton, mailCancelButton, mail},
    //  errorAlert {title, message, button}}; answers canMail().
    static bool show(Context& context, const nlohmann::json& config);
};

}  // namespace vl
