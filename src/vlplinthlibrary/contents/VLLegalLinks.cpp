// VLLegalLinks: the legal links and their pages (see the header).
#include "vlplinthlibrary/contents/VLLegalLinks.h"

#include "platform/Url.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/contents/VLContentWebview.h"
#include "vlplinthlibrary/contents/VLModalContent.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

namespace vl {

using nlohmann::json;

namespace {

// Added to the height of the touch area only: a text 14 high gets an area of 19, while the
// underline still follows the text.
constexpr double kTouchExtraHeight = 5;
constexpr double kDefaultStrokeWidth = 1.5;

json defaultLinkStyle() { return {{"font", "native.systemFont"}, {"size", 12}, {"color", {0, 0, 0, 1}}}; }

}  // namespace

VLLegalLinksParams VLLegalLinksParams::fromJson(const json& record) {
    VLLegalLinksParams params;
    if (!record.is_object()) return params;
    // value() falls back only when the key is missing; a value of a type that cannot be converted,
    // such as a number here, throws.
    params.alignPolicy = record.value("alignPolicy", params.alignPolicy);
    params.breakLine = record.value("breakLine", false);
    if (record.contains("stylesheet") && record["stylesheet"].is_object()) params.stylesheet = record["stylesheet"];
    if (record.contains("buttonSound")) {
        const json& sound = record["buttonSound"];
        // Takes either a table with a file name or the name itself. Anything else gives empty
        // text, which newLink treats as no sound.
        params.buttonSound = sound.is_object() ? sound.value("file", "") : sound.is_string() ? sound.get<std::string>() : "";
    }
    return params;
}

std::string VLLegalLinks::pageUrl(const char* key, const char* fallback) const {
    const json config = configurationModule(context_, kConfigName);
    // The setting is read on each call, and the fallback serves for a missing configuration as
    // well as a missing key. It should not end in a slash, because "/?app=" is appended directly.
    const std::string site = config.is_object() ? config.value(key, std::string(fallback)) : fallback;
    // Without a bundle id the address is still built, with an empty parameter: "/?app=&locale=en".
    const std::string bundle = VLBuildSettingsInfo::read(context_).bundleId.value_or("");
    return site + "/?app=" + platform::urlEscape(bundle) + "&locale=" + loadedI18n(context_).getLocale();
}

std::string VLLegalLinks::getTermsOfServiceUrl() const { return pageUrl("termsOfServiceUrl", kDefaultTermsUrl); }

std::string VLLegalLinks::getPrivacyPolicyUrl() const { return pageUrl("privacyPolicyUrl", kDefaultPrivacyUrl); }

json VLLegalLinks::linkStyle(const VLLegalLinksParams& params) const {
    if (params.stylesheet) {
        // Works on a copy because indexing a table that is not const inserts missing keys as null.
        // A missing "text" or "ExternalLink" therefore reads as null and leads to the default
        // style.
        json sheet = *params.stylesheet;
        if (sheet["text"]["ExternalLink"].is_object()) return sheet["text"]["ExternalLink"];
    }
    return defaultLinkStyle();
}

// Label and address are fixed when the link is built, so a change of locale shows only in links
// created afterwards.
std::shared_ptr<platform::Group> VLLegalLinks::newLink(const VLLegalLinksParams& params, const std::string& label,
                                                       const std::string& url, const std::string& event) {
    const json style = linkStyle(params);
    auto link = platform::Group::create();
    auto text = newStyledText(context_, link.get(), style, label, 0, 0);
    // Without a text object the sizes are 0 and the link is still returned, with its underline
    // shrunk to nothing.
    const double width = text ? text->width() : 0, height = text ? text->height() : 0;
    auto area = platform::Rect::create(width, height + kTouchExtraHeight);
    area->setVisible(false);
    // The area is hidden but still takes touches, which gives the link a larger target without
    // drawing a box.
    area->setHitTestable(true);
    link->insert(area);
    // Positions are relative to the centre of the text, so by default the line lies on its lower
    // edge: a height of 14 puts it at 7. A style's lineYOffset replaces this value and is not
    // added to it.
    const double lineY = style.contains("lineYOffset") ? style.value("lineYOffset", 0.0) : height / 2;
    auto underline = platform::Line::create({{-width / 2, lineY}, {width / 2, lineY}});
    underline->setStrokeColor(colorOf(style.value("color", json())));
    underline->setStrokeWidth(style.value("lineStrokeWidth", kDefaultStrokeWidth));
    link->insert(underline);

    const std::string sound = params.buttonSound;
    // The label, address, event and sound are captured by value because the parameters are gone
    // when a touch arrives. The service itself is captured by pointer and must outlive the links
    // it made.
    area->addTouchListener([this, label, url, event, sound](const platform::TouchEvent& touch) {
        // The earlier phases are reported as handled but do nothing, so the page opens once per
        // touch, at its end.
        if (touch.phase != platform::TouchPhase::Ended) return true;
        if (!sound.empty()) {
            // Audio is optional: without a player the link stays silent, but the event is still
            // logged and the page still opens.
            if (auto player = context_.get<VLRequire>().require<contract::SoundPlayer>("vlplinthlibrary.VLAudio")) {
                player->playSound(sound);
            }
        }
        context_.get<VLAnalytics>().logEvent(event);
        openPage(label, url);
        return true;
    });
    return link;
}

std::shared_ptr<platform::Group> VLLegalLinks::newTermsOfService(VLLegalLinksParams params) {
    return newLink(params, loadedI18n(context_).t("VLLegalLinks Terms of Service"), getTermsOfServiceUrl(),
                   "vl_opened_tos");
}

std::shared_ptr<platform::Group> VLLegalLinks::newPrivacyPolicy(VLLegalLinksParams params) {
    return newLink(params, loadedI18n(context_).t("VLLegalLinks Privacy Policy"), getPrivacyPolicyUrl(),
                   "vl_opened_pp");
}

std::shared_ptr<platform::Group> VLLegalLinks::newPrivacyPolicyAndTermsOfService(VLLegalLinksParams params) {
    // Each link gets only the style and the sound; alignment and line break concern the row and
    // are applied below.
    VLLegalLinksParams single;
    single.stylesheet = params.stylesheet;
    single.buttonSound = params.buttonSound;
    auto row = platform::Group::create();
    row->setAnchorChildren(true);
    auto joining = newStyledText(context_, row.get(), linkStyle(params),
                                 " " + loadedI18n(context_).t("VLLegalLinks and") + " ", 0, 0);
    const double joinWidth = joining ? joining->width() : 0, joinHeight = joining ? joining->height() : 0;
    auto privacy = newPrivacyPolicy(single);
    auto terms = newTermsOfService(single);
    row->insert(privacy);
    row->insert(terms);
    const double privacyWidth = privacy->width(), termsWidth = terms->width();
    // Positions are centres, with the joining word at 0. With a word 30 wide and terms 100 wide, x
    // is 65, so the link's left edge is at 15, where the word ends.
    terms->setX(termsWidth / 2 + joinWidth / 2);
    if (!params.breakLine) {
        // The mirror image on the left: with privacy 80 wide, x is -55 and its right edge is at
        // -15.
        privacy->setX(-privacyWidth / 2 - joinWidth / 2);
        return row;
    }
    // Only the privacy link moves up, by the height of the joining word; the word and the terms
    // link stay on the lower line.
    privacy->setY(-joinHeight);
    // With the widths 30, 80 and 100, "left" gives x = 25 and a left edge at -15, the word's own.
    // "right" gives 65 + 50 - 40 = 75 and a right edge at 115, that of the terms link. Any other
    // policy leaves x unset, so the link stays centred over the word.
    if (params.alignPolicy == "left") privacy->setX(-joinWidth / 2 + privacyWidth / 2);
    else if (params.alignPolicy == "right") privacy->setX(terms->x() + termsWidth / 2 - privacyWidth / 2);
    return row;
}

void VLLegalLinks::openPage(const std::string& title, const std::string& url) {
    VLContentWebviewConfig config;
    config.title = title;
    config.stylesheet = {{"text", {{"Title", {{"font", "native.systemFont"}, {"size", 20}, {"color", {1, 1, 1, 1}}}}}}};
    config.link = url;
    // The close handler captures the context and not this object, so it does not depend on the
    // service still being there when the page closes.
    Context& context = context_;
    config.onClose = [&context](VLContentWebview& view) {
        // Listeners hear of the closing before the view removes itself.
        context.get<VLNotification>().notify({"VLLegalLinks", "webview", "close"});
        view.removeSelf();
    };
    auto view = VLContentWebview::create(context_, std::move(config));
    view->start();
    context_.get<VLNotification>().notify({"VLLegalLinks", "webview", "open"});
}

}  // namespace vl
