// VLFB: posting on the player's behalf and the network's dialogs (feed post,
// photo upload, message and request dialogs, invitations), the store and
// device names of the share texts, and the maker's page on the network.
#include "vlplinthlibrary/social/VLFB.h"

#include <cctype>

#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

namespace vl {

using json = nlohmann::json;

namespace {

// Looks for the translator among the context's services and, when it is not there yet, loads its
// module by name and looks again. The result can still be null, so both callers keep a fallback.
VLI18n* translator(Context& context) {
    if (auto* i18n = context.find<VLI18n>()) return i18n;
    const auto* root = context.find<VLConfigRoot>();
    context.get<VLRequire>().require((root != nullptr ? root->configVL.libPath : "vlplinthlibrary.") + "VLI18n");
    return context.find<VLI18n>();
}

// Checks the type as well as the presence, so a true result means the field can be read as text
// without throwing.
bool isText(const json& record, const char* key) { return record.is_object() && record.contains(key) && record[key].is_string(); }

// Turns null, text or a list into an empty object, so that callers can add keys without a type
// error.
json objectOr(const json& value) { return value.is_object() ? value : json::object(); }

}  // namespace

std::string VLFB::translate(const std::string& key, const json& options) const {
    if (auto* i18n = translator(context_)) return i18n->t(key, options);
    // Without a translator the key itself serves as the text, with the options filled into it.
    return interpolate(key, options, nullptr);
}

namespace {

// The store and device keys of the share texts by the build's store.
std::pair<std::string, std::string> storeAndDeviceKeys(const Context& context) {
    const auto* root = context.find<VLConfigRoot>();
    std::string store;
    // A missing configuration or an undetermined store leaves the text empty, which falls through
    // to the default pair below, as does any store other than the two named.
    if (root != nullptr && root->store) store = VLConfigSelectorByStore(*root->store).getCurrentStore().value_or("");
    if (store == "amazon") return {"VLFB Store Amazon", "VLFB Device Amazon"};
    if (store == "microsoft") return {"VLFB Store Microsoft", "VLFB Device Microsoft"};
    return {"VLFB Store Default", "VLFB Device Default"};
}

}  // namespace

// The result is a translation key, not a text to show; postToWall passes it through translate
// before use.
std::string VLFB::getStoreName() const { return storeAndDeviceKeys(context_).first; }

std::string VLFB::getSupportedDevices() const { return storeAndDeviceKeys(context_).second; }

// Checks the three required texts, fills in the store and device names, localizes the post and
// hands it to the feed dialog. It throws when a required text is missing or is not a string,
// before anything is requested.
void VLFB::postToWall(const PostParams& params) {
    const json& post = params.requestParams;
    if (!isText(post, "name") || !isText(post, "caption") || !isText(post, "description")) {
        throw Error(
            "ERROR : VLFB : postToWall - missing at least one of the required fields 'name', 'caption' and "
            "'description'.");
    }
    json copy = post;
    // The options are made objects first, because the lookups and assignments below need one.
    // Absent, null or otherwise unsuitable options become an empty object.
    copy["descriptionOptions"] = objectOr(copy.value("descriptionOptions", json::object()));
    copy["captionOptions"] = objectOr(copy.value("captionOptions", json::object()));
    // A store name the caller gave stays; only a missing one is filled in. The device name below
    // follows the same rule.
    if (!copy["descriptionOptions"].contains("store_name")) {
        copy["descriptionOptions"]["store_name"] = translate(getStoreName());
    }
    if (!copy["captionOptions"].contains("device_name")) {
        copy["captionOptions"]["device_name"] = translate(getSupportedDevices());
    }
    json localized;
    // With a translator, the whole post is localized in one call, options included. The other
    // branch does by hand what is possible without one: it only fills the placeholders of the
    // three texts.
    if (auto* i18n = translator(context_)) {
        localized = i18n->lt(VLI18n::format("FacebookShare"), copy);
    } else {
        localized = copy;
        localized["name"] = interpolate(copy["name"].get<std::string>(), nullptr, nullptr);
        localized["caption"] = interpolate(copy["caption"].get<std::string>(), copy["captionOptions"], nullptr);
        localized["description"] =
            interpolate(copy["description"].get<std::string>(), copy["descriptionOptions"], nullptr);
        // The options have served their purpose once the texts are filled in, so they are kept out
        // of the dialog's parameters.
        localized.erase("captionOptions");
        localized.erase("descriptionOptions");
    }
    PostParams feed = params;
    feed.requestParams = localized;
    // The defaults are set here because postRequest would otherwise take an absent blockInterface
    // as false and leave both analytics names unset. Values the caller gave win.
    feed.blockInterface = params.blockInterface.value_or(true);
    feed.analytics = params.analytics.value_or("VL-Post to Wall");
    feed.omniataAnalytics = params.omniataAnalytics.value_or("vl_fb_post_to_wall");
    makeRequest(postRequest(FB_SHOW_DIALOG, "feed", feed, "postToWall"));
}

// A post or dialog request with the caller's parameters and the operation's
// permissions; a dialog ends through the dialog processor, a graph request
// through the plain one.
VLFB::RequestPtr VLFB::postRequest(int type, const std::string& actionOrPath, const PostParams& params,
                                   const std::string& operation) {
    // The type decides which field carries `actionOrPath`: a dialog's action, or the path of a
    // graph POST. The operation's name is used twice, to look up its permissions and to mark the
    // request's origin.
    auto request = std::make_shared<Request>();
    request->type = type;
    if (type == FB_SHOW_DIALOG) {
        request->action = actionOrPath;
        request->processResponse = &VLFB::processPostToWallResponse;
    } else {
        request->path = actionOrPath;
        request->httpMethod = "POST";
        request->processResponse = &VLFB::processResponse;
    }
    request->params = params.requestParams;
    request->callback = params.callback;
    request->permissions = permissionsFor(operation);
    request->blockInterface = params.blockInterface.value_or(false);
    request->analytics = params.analytics;
    request->omniataAnalytics = params.omniataAnalytics;
    request->madeBy = operation;
    return request;
}

void VLFB::postPhotoToUserAlbum(const PostParams& params) {
    // The caller's parameters are const, so the defaults go into a copy. The interface is blocked
    // unless the caller says otherwise, and an omniataAnalytics name the caller gave is dropped.
    PostParams post = params;
    post.blockInterface = params.blockInterface.value_or(true);
    post.analytics = params.analytics.value_or("VL-Post Photo to Album");
    post.omniataAnalytics.reset();
    makeRequest(postRequest(FB_REQUEST, "me/photos", post, "postPhotoToUserAlbum"));
}

void VLFB::showDialog(const PostParams& params) {
    PostParams dialog = params;
    // This general dialog reports no analytics: both names are cleared even when the caller set
    // them. Unlike postToWall, it neither checks nor localizes the texts.
    dialog.analytics.reset();
    dialog.omniataAnalytics.reset();
    makeRequest(postRequest(FB_SHOW_DIALOG, "feed", dialog, "showDialog"));
}

void VLFB::showMessageDialog(const PostParams& params) {
    PostParams dialog = params;
    // Only the first analytics name gets a default here; the second is cleared. blockInterface
    // stays as given, so postRequest turns an absent one into false.
    dialog.analytics = params.analytics.value_or("VL-Send Message");
    dialog.omniataAnalytics.reset();
    makeRequest(postRequest(FB_SHOW_DIALOG, "send", dialog, "showMessageDialog"));
}

namespace {

// The invite dialog's result text tells errors the event itself does not.
void analyseInviteResult(json& event) {
    // An event that is already an error keeps its own details, and one without a text response
    // gives nothing to analyse.
    if (!event.is_object() || event.value("isError", false) || !event.contains("response") ||
        !event["response"].is_string()) {
        return;
    }
    const std::string text = event["response"].get<std::string>();
    const std::string marker = "error_code=";
    // The cancel code is looked for first, so that it gets its own message instead of the general
    // one from the loop below.
    if (text.find("error_code=4201") != std::string::npos) {
        event["isError"] = true;
        event["error"] = {{"code", 4201}, {"message", "User cancelled the Dialog flow"}};
        return;
    }
    // Takes the first marker that is followed by at least one digit; a marker without digits is
    // passed over and the search goes on one character later. "error_code=190&x=1" gives the code
    // "190", kept as text, while the cancel code above is a number.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        size_t end = at + marker.size();
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end > at + marker.size()) {
            event["isError"] = true;
            event["error"] = {{"code", text.substr(at + marker.size(), end - at - marker.size())},
                              {"message", "See error code"}};
            return;
        }
    }
    // With no error code found, the text must contain "success"; an empty response therefore
    // counts as an unknown error.
    if (text.find("success") == std::string::npos) {
        event["isError"] = true;
        event["error"] = {{"message", "Unknown error"}};
    }
}

}  // namespace

void VLFB::showInviteFriendsWithoutAppDialog(const PostParams& params) {
    json requestParams = objectOr(params.requestParams);
    // These two keys overwrite the caller's values, so the dialog is tied to this app and to
    // friends who do not have it, whatever was passed in.
    requestParams["app_id"] = config_.value("appId", std::string());
    requestParams["filters"] = "app_non_users";
    auto request = std::make_shared<Request>();
    request->type = FB_SHOW_DIALOG;
    request->action = "requests";
    request->params = requestParams;
    request->madeBy = "showInviteFriendsWithoutAppDialog";
    // The request is built here rather than in postRequest because its callback is wrapped: the
    // answer is const, so a copy is corrected by analyseInviteResult before the caller sees it.
    request->callback = [callback = params.callback](const json& answer) {
        json event = answer;
        analyseInviteResult(event);
        if (callback) callback(event);
    };
    makeRequest(request);
}

void VLFB::showRequestDialog(json requestParams, Callback callback) {
    // The list is copied to "filter" only when the caller did not set that key, and "filters"
    // stays in place beside it.
    if (requestParams.is_object() && !requestParams.contains("filter") && requestParams.contains("filters")) {
        requestParams["filter"] = requestParams["filters"];
    }
    auto request = std::make_shared<Request>();
    request->type = FB_SHOW_DIALOG;
    request->action = "requests";
    request->params = requestParams;
    request->permissions = permissionsFor("showRequestDialog");
    request->madeBy = "showRequestDialog";
    request->callback = [callback = std::move(callback)](const json& event) {
        if (!callback) return;
        // The caller gets a reduced answer: false for an event marked as an error, otherwise the
        // event's "response", or null when the event has none.
        const bool failed = event.is_object() && event.value("isError", false);
        callback(failed ? json(false) : event.value("response", json()));
    };
    makeRequest(request);
}

void VLFB::openVelmoFBPage() {
    auto& analytics = context_.get<VLAnalytics>();
    // The analytics go out before the checks below, so the tap is counted even when no page can be
    // opened.
    analytics.sendEventHit(std::string("VL-Social"), std::string("Facebook Like"));
    analytics.logEvent("vl_opened_facebook_page");
    const auto* devices = context_.find<VLDevices>();
    auto* ui = context_.find<platform::NativeUi>();
    if (devices == nullptr || ui == nullptr) return;
    const std::string pageId = config_.value("velmoPageId", std::string());
    const std::string pageURL = config_.value("velmoPageURL", std::string());
    bool opened = false;
    // The network's own app is tried first, with a different address form on each platform.
    // Without a page id `opened` stays false and the web page takes over.
    if (devices->android && !pageId.empty()) opened = ui->openURL("fb://page/" + pageId);
    if (devices->ios && !pageId.empty()) opened = ui->openURL("fb://profile/" + pageId);
    // Windows Phone has no app address here and goes straight to the web page; on a platform other
    // than these three nothing opens.
    const bool fallsBackToWeb = devices->android || devices->ios || devices->winphone;
    if (!opened && fallsBackToWeb && !pageURL.empty()) ui->openURL(pageURL);
}

}  // namespace vl
