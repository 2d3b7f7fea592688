// VLShare: the share request's checks, localisation, hashtags and the
// choice of the sharing service by platform.
#include "vlplinthlibrary/social/VLShare.h"

#include "platform/Runtime.h"
#include "platform/native/Alerts.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLSafeCall.h"
#include "vlplinthlibrary/presentation/VLI18n.h"
#include "vlplinthlibrary/social/VLFB.h"

namespace vl {

using json = nlohmann::json;

namespace {

std::string libPathOf(const Context& context) {
    const auto* root = context.find<VLConfigRoot>();
    return root != nullptr ? root->configVL.libPath : std::string("vlplinthlibrary.");
}

std::string textOr(const json& record, const char* key, const std::string& fallback) {
    return record.contains(key) && record[key].is_string() ? record[key].get<std::string>() : fallback;
}

void checkRequest(const json& request) {
    const bool hasMessage = request.contains("message") && request["message"].is_string();
    const bool hasImage = request.contains("image") && request["image"].is_object();
    if (!hasMessage && !hasImage) throw Error("[ERROR - VLShare] Configure 'message' or 'image' on 'VLShare params'.");
    if (hasImage) {
        const json& image = request["image"];
        const bool complete = image.contains("filename") && image["filename"].is_string() && image.contains("baseDir") &&
                              (image["baseDir"].is_string() || image["baseDir"].is_number());
        if (!complete) throw Error("[ERROR - VLShare] Image table must have fields 'filename' and 'baseDir'.");
    }
}

}  // namespace

VLShare::VLShare(Context& context) : context_(context) {}

VLShare::~VLShare() {
    *alive_ = false;
    for (platform::TimerId timer : timers_) context_.runtime().cancelTimer(timer);
}

void VLShare::share(const json& params) {
    json request = params.is_object() && params.contains("requestParams") && params["requestParams"].is_object()
                       ? params["requestParams"]
                       : json::object();
    std::weak_ptr<bool> alive = alive_;
    auto id = std::make_shared<platform::TimerId>(0);
    *id = context_.runtime().performWithDelay(0, [this, alive, id, request](const platform::TimerEvent&) {
        if (auto living = alive.lock(); !living || !*living) return;
        timers_.erase(*id);
        // A request without message or image stops here, as an unhandled error.
        safeCall(context_, [this, &request] { shareNow(request); });
    });
    timers_.insert(*id);
}

void VLShare::shareNow(json request) {
    auto fb = context_.get<VLRequire>().require<VLFB>(libPathOf(context_) + "VLFB");
    auto* i18n = context_.find<VLI18n>();
    if (!request.contains("messageOptions") || !request["messageOptions"].is_object()) {
        request["messageOptions"] = json::object();
    }
    if (!request["messageOptions"].contains("store_name")) {
        const std::string key = fb ? fb->getStoreName() : std::string("VLFB Store Default");
        request["messageOptions"]["store_name"] = i18n != nullptr ? i18n->t(key) : key;
    }
    if (request.contains("message") && request["message"].is_string()) {
        if (i18n != nullptr) {
            request = i18n->lt(VLI18n::format("VLShare"), request);
        } else {
            request["message"] = interpolate(request["message"].get<std::string>(), request["messageOptions"], nullptr);
            request.erase("messageOptions");
        }
    }
    checkRequest(request);
    const json config = configurationModule(context_, kConfigName);
    context_.get<VLRequire>().require(libPathOf(context_) + "VLBuildSettingsInfo");
    const auto* build = context_.find<VLBuildSettingsInfo>();
    json share = {{"appName", textOr(request, "appName", build && build->appName ? *build->appName : std::string())},
                  {"link", textOr(request, "url", textOr(request, "link", config.is_object()
                                                                              ? config.value("defaultLink", kDefaultLink)
                                                                              : kDefaultLink))},
                  {"serviceName", textOr(request, "serviceName", "")}};
    if (request.contains("caption")) share["caption"] = request["caption"];
    if (request.contains("image")) share["image"] = request["image"];
    if (request.contains("message") && request["message"].is_string()) {
        std::string message = request["message"].get<std::string>();
        if (request.contains("hashtags") && request["hashtags"].is_array()) {
            for (const auto& tag : request["hashtags"]) {
                if (tag.is_string()) message += " #" + tag.get<std::string>();
            }
        }
        share["message"] = message;
    }

    const auto* devices = context_.find<VLDevices>();
    auto* ui = context_.find<platform::NativeUi>();
    if (devices != nullptr && devices->ios && devices->majorVersion >= 7) {
        json items = json::array();
        if (share.contains("image")) items.push_back({{"type", "image"}, {"value", share["image"]}});
        if (share.contains("message")) items.push_back({{"type", "string"}, {"value", share["message"]}});
        items.push_back({{"type", "url"}, {"value", share["link"]}});
        if (ui != nullptr) ui->showPopup("activity", {{"items", items}, {"permittedArrowDirections", {"up", "down"}}});
    } else if (devices != nullptr && devices->android) {
        json options = {{"service", share["serviceName"]}, {"url", share["link"]}};
        if (share.contains("message")) options["message"] = share["message"];
        if (share.contains("image")) options["image"] = json::array({share["image"]});
        if (ui != nullptr) ui->showPopup("social", options);
    } else if (devices != nullptr && devices->winphone) {
        auto bridge = context_.get<VLRequire>().require<ShareBridge>(libPathOf(context_) + "VLWPWrappers.WPShareWrapper");
        json options = {{"service", share["serviceName"]}, {"url", share["link"]}};
        if (share.contains("message")) options["message"] = share["message"];
        if (share.contains("image")) options["image"] = share["image"];
        if (bridge) bridge->share("WinPhone", options);
    } else {
        postOnSocialNetwork(share);
    }
}

void VLShare::postOnSocialNetwork(const json& share) {
    auto fb = context_.get<VLRequire>().require<VLFB>(libPathOf(context_) + "VLFB");
    if (!fb) return;
    std::weak_ptr<bool> alive = alive_;
    auto report = [this, alive](const json& event) {
        if (auto living = alive.lock(); living && *living) showResult(event);
    };
    if (share.contains("image")) {
        fb->postPhotoToUserAlbum({.requestParams = {{"source", share["image"]}}, .callback = report});
    } else if (share.contains("caption") && share["caption"].is_string()) {
        fb->postToWall({.requestParams = {{"name", share["appName"]},
                                          {"caption", share["caption"]},
                                          {"description", share.value("message", std::string())},
                                          {"link", share["link"]}},
                        .callback = report});
    } else {
        context_.get<VLLogger>().printLine("Error :: VLShare :: postToWall is missing field 'caption'");
    }
}

void VLShare::showResult(const json& event) {
    auto* alerts = context_.find<platform::Alerts>();
    if (alerts == nullptr) return;
    const bool failed = event.is_object() && (event.value("isError", false) || event.contains("error"));
    alerts->show("Facebook Share", failed ? "Error sharing on Facebook" : "Facebook shared sucessfully.", {"Ok"});
}

}  // namespace vl
