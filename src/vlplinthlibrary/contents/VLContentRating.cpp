// VLContentRating: the rate, later and never box (see the header).
#include "vlplinthlibrary/contents/VLContentRating.h"

#include "platform/Runtime.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/contents/VLContentFeedback.h"
#include "vlplinthlibrary/contents/VLContentsConfig.h"
#include "vlplinthlibrary/contents/VLInteractionCenter.h"
#include "vlplinthlibrary/contents/VLInteractionManager.h"
#include "vlplinthlibrary/contents/VLRate.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLTable.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"
#include "vlplinthlibrary/persistence/VLTagsManager.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

namespace vl {

using nlohmann::json;

namespace {

// The button row's y in the box group. Unlike the title's position it does not come from the style
// sheet, so a sheet with another box height leaves the buttons here.
constexpr double kRowY = 28;

// Guards both remote inputs: the back key's id when the settings are read, and each id of the
// order when the buttons are built.
bool isButtonId(const std::string& id) {
    return id == VLContentRating::kRate || id == VLContentRating::kLater || id == VLContentRating::kNever;
}

// The contains() test has to come first, since operator[] on a const json may not be used with a
// missing key. An empty string still counts as a label.
bool hasLabel(const json& texts, const std::string& id) { return texts.contains(id) && texts[id].is_string(); }

// A top edge of "box_velmosimple_center" tiled between insets of 44, and
// the top corners "box_velmosimple_left" (the right one mirrored).
json ratingBoxBorder(const ConfigVL& config) {
    const json tiles = {{"imageSheet", config.libAssetsFolder + "VLContentRating/VLContentRatingTiles-sheet.png"},
                        {"sheetInfo", config.libPath + "VLAssets.VLContentRating.VLContentRatingTiles-sheet"}};
    json center = tiles, corner = tiles;
    center["name"] = "box_velmosimple_center";
    corner["name"] = "box_velmosimple_left";
    // The insets repeat the 44 that defaultStylesheet gives as the inset of its "Default" box.
    return {{"topBorder", {{"image", center}, {"tiled", true}, {"insetLeft", 44}, {"insetRight", 44}}},
            {"topLeftCorner", {{"image", corner}}},
            {"topRightCorner", {{"image", corner}, {"xScale", -1}}}};
}

}  // namespace

// A given record is not merged with the fallback: sections it lacks stay missing, and the builders
// then use their own defaults where they have them. The fallback is an argument, so callers build
// it even when it goes unused.
json resolveStylesheet(Context& context, const json& given, const json& fallback) {
    if (given.is_object()) return given;
    if (given.is_string()) return loadedI18n(context).localizeStylesheet(given.get<std::string>());
    return fallback;
}

// Each field is replaced on its own, so a remote record with only `texts` keeps the header's order
// and back key.
VLContentRatingSettings::VLContentRatingSettings(Context& context) {
    const std::optional<json> remote = context.get<VLTagsManager>().getTableWithoutDefault(VLContentRating::kConfigTag);
    if (!remote || !remote->is_object()) return;
    // The default order is dropped only when a list was really sent. With ["rateButton", null,
    // "rateLaterButton"] just "rateButton" remains; an empty list leaves no ids, and buildButtons
    // then falls back.
    if (const json& order = remote->value("buttonsOrder", json()); order.is_array()) {
        buttonsOrder.clear();
        for (const json& id : order) {
            if (!id.is_string()) break;  // the list ends at its first gap
            buttonsOrder.push_back(id.get<std::string>());
        }
    }
    // An unknown id is ignored here, because answer() would otherwise treat it as the later action
    // without notice.
    const json& back = remote->value("backKeyClosure", json());
    if (back.is_string() && isButtonId(back.get<std::string>())) backKeyClosure = back.get<std::string>();
    if (const json& remoteTexts = remote->value("texts", json()); remoteTexts.is_object()) texts = remoteTexts;
}

json VLContentRating::defaultStylesheet(Context& context) {
    const ConfigVL config = contentsConfigVL(context);
    const json feedback = VLContentFeedback::defaultStylesheet(context);  // a deep copy: the original is untouched
    json later = feedback["button"]["Later"];
    later["fontSize"] = 10;
    json rate = feedback["button"]["ConfirmEnabled"];
    // The buttons' pictures live in the feedback sheet, while the sheet returned below names the
    // rating's own images. Each style therefore carries its own source, which buildButtons prefers
    // over the sheet's.
    for (json* style : {&later, &rate}) {
        (*style)["imageSheet"] = feedback["imageSheet"];
        (*style)["sheetInfo"] = feedback["sheetInfo"];
    }
    const json one = {{"xScale", 1}, {"yScale", 1}};
    const std::string folder = config.libAssetsFolder + "VLContentRating/";
    return {
        {"background", feedback["background"]},
        {"text", {{"Title", {{"font", "native.systemFont"}, {"size", 14}, {"color", {0, 0, 0, 1}}}}}},
        {"button", {{kLater, later}, {kNever, later}, {kRate, rate}}},
        {"border", {{"Box", ratingBoxBorder(config)}}},
        {"box", {{"Default", {{"color", {1, 1, 1, 0}}, {"border", "Box"}, {"inset", 44}}}}},
        {"positions", {{"Title", {{"x", 0}, {"y", -23}}}}},
        {"boxDimensions", {{"width", 320}, {"height", 112}}},
        {"buttonScales", {{kLater, one}, {kNever, one}, {kRate, one}}},
        {"sound", feedback["sound"]},
        {"imageSheet", folder + "VLContentRating-sheet.png"},
        {"sheetInfo", config.libPath + "VLAssets.VLContentRating.VLContentRating-sheet"},
        {"tilesImageSheet", folder + "VLContentRatingTiles-sheet.png"},
        {"tilesSheetInfo", config.libPath + "VLAssets.VLContentRating.VLContentRatingTiles-sheet"},
    };
}

// build() needs shared_from_this(), which works only once a shared_ptr owns the object, so it
// cannot be called from the constructor.
std::shared_ptr<VLContentRating> VLContentRating::create(VLContentStack& stack, VLContentRatingParams params) {
    auto content = std::make_shared<VLContentRating>(stack.context(), std::move(params));
    content->build();
    return content;
}

VLContentRating::VLContentRating(Context& context, VLContentRatingParams params)
    : VLModalContent(context, VLModalBehaviour{true, true}), params_(std::move(params)) {}

void VLContentRating::build() {
    Context& ctx = context();
    // Anything but a record counts as not given. The configuration may itself be no record, hence
    // the second test before the texts are completed.
    if (!params_.rateAlert.is_object()) params_.rateAlert = configurationModule(ctx, "VLRatingConfig");
    // The run's one texts record: the remote texts, completed once from the first rateAlert.
    auto& settings = ctx.get<VLContentRatingSettings>();
    if (params_.rateAlert.is_object()) VLTable::insertDefaultKeys(settings.texts, params_.rateAlert);
    const json texts = settings.texts;
    json sheet = resolveStylesheet(ctx, params_.stylesheet, defaultStylesheet(ctx));
    takeButtonSound(sheet);
    buildFrame(sheet);
    backKeyClosure_ = settings.backKeyClosure;

    // 320 and 112 replace only a missing width or height. The sheet must hold boxDimensions as an
    // object, because value() throws on null.
    const double width = sheet["boxDimensions"].value("width", 320.0), height = sheet["boxDimensions"].value("height", 112.0);
    addBox(sheet, width, height, "Default", false);
    message_ = loadedI18n(ctx).t(texts.value("message", std::string()));
    // On a non-const json, operator[] adds a missing key as null, so a sheet without positions
    // ends up here with an empty record and the title at 0, 0.
    const json title = sheet["positions"]["Title"].is_object() ? sheet["positions"]["Title"] : json::object();
    newStyledText(ctx, &boxGroup(), sheet["text"]["Title"], message_, title.value("x", 0.0), title.value("y", 0.0), 300);
    buildButtons(sheet, texts);
}

// Filters the configured order down to known, labelled ids, then lays the buttons out from left to
// right. An id listed twice gives two buttons.
void VLContentRating::buildButtons(json& sheet, const json& texts) {
    std::vector<std::string> order;
    for (const auto& id : context().get<VLContentRatingSettings>().buttonsOrder) {
        if (isButtonId(id) && hasLabel(texts, id)) order.push_back(id);
    }
    if (order.empty()) {
        for (const char* id : {kLater, kNever, kRate}) {
            if (hasLabel(texts, id)) order.push_back(id);
        }
    }
    // The default sheet has no offsets, which gives a gap of 5 and a level row.
    const json offsets = sheet.contains("offsets") ? sheet["offsets"]["Buttons"] : json();
    const double gap = offsets.is_object() ? offsets.value("x", 5.0) : 5, step = offsets.is_object() ? offsets.value("y", 0.0) : 0;
    auto row = platform::Group::create();
    row->setAnchorChildren(true);
    row->setPosition(0, kRowY);
    boxGroup().insert(row);
    // The handlers hold the content weakly; a shared pointer would let the content's own buttons
    // keep it alive.
    std::weak_ptr<VLContentRating> weak = std::static_pointer_cast<VLContentRating>(shared_from_this());
    double x = 0, y = 0;
    for (const std::string& id : order) {
        const json style = sheet["button"][id];
        const json scale = sheet["buttonScales"][id];
        // The picture's name decides the nominal width, 86 or 110, which also serves the layout
        // below when the button measures as empty.
        const bool shortButton = style.is_object() && style.value("defaultImage", std::string()).find("short") != std::string::npos;
        const std::pair<double, double> size{shortButton ? 86 : 110, 38};
        auto button = addButton(style, style.is_object() && style.contains("imageSheet") ? style : sheet,
                                loadedI18n(context()).t(texts[id].get<std::string>()), 0, 0, size, [weak, id] {
                                    if (auto self = weak.lock()) self->answer(id);
                                });
        const double xScale = scale.is_object() ? scale.value("xScale", 1.0) : 1.0;
        const double yScale = scale.is_object() ? scale.value("yScale", 1.0) : 1.0;
        button->setScale(xScale, yScale);
        row->insert(button);
        // Its width as drawn: the measured button, after its own scaling (the
        // box group is still shrunk while the content is built).
        const platform::Bounds measured = button->localBounds();
        // x is the left edge of the next button, and a button is placed by its centre. Drawn
        // widths of 86, 86 and 110 with a gap of 5 give centres at 43, 134 and 237.
        const double shownWidth = (measured.empty() ? size.first : measured.width()) * xScale;
        button->setPosition(x + shownWidth / 2, y);
        x += shownWidth + gap;
        y += step;
        shown_.push_back(id);
    }
}

// Shared by the buttons and the back key. Nothing is posted or sent while the content is not
// active.
void VLContentRating::answer(const std::string& id) {
    if (active() != true) return;
    playButtonSound();
    Context& ctx = context();
    auto& center = ctx.get<VLInteractionManager>().notificationCenter();
    auto& analytics = ctx.get<VLAnalytics>();
    if (id == kRate) {
        // The acceptance is posted only if rate() reports success, but the event hit goes out
        // either way.
        if (ctx.get<VLRate>().rate()) center.notify(interaction::kAcceptedRating, true);
        analytics.sendEventHit(std::string("VL-General"), std::string("Rating"), std::string("Ok"));
    } else if (id == kNever) {
        center.notify(interaction::kRefusedRating, true);
        analytics.sendEventHit(std::string("VL-General"), std::string("Rating"), std::string("Never"));
    } else {
        analytics.sendEventHit(std::string("VL-General"), std::string("Rating"), std::string("Later"));
        center.notify(interaction::kDelayedRating, true);
    }
    // Closing comes last, so the centre's listeners are notified before the box is told to finish.
    finish();
}

void announcePrompt(Context& context, const char* content, const char* phase) {
    context.get<VLNotification>().notify({"VLContents", content, phase});
    // Compares the characters; comparing the two pointers would depend on where the literals are
    // stored.
    if (std::string_view(phase) != "start") return;
    auto& center = context.get<VLInteractionManager>().notificationCenter();
    // Read once, so both notices carry the same time.
    const double now = context.runtime().wallSeconds();
    center.notify(interaction::kDisplayedRateDialogue, now);
    center.notify(interaction::kDisplayedFeedbackContent, now);
}

void VLContentRating::didStart() { announcePrompt(context(), "VLRating", "start"); }

void VLContentRating::didStop() { announcePrompt(context(), "VLRating", "stop"); }

VLContentModulePtr VLContentRating::module() {
    // Built on the first call and shared by later ones, so callers get the same pointer each time.
    static const VLContentModulePtr module = std::make_shared<const VLContentModule>(
        VLContentModule{[](VLContentStack& stack, const VLContentParams& args) -> std::shared_ptr<VLContent> {
            // Missing keys become null, which build() takes as the game's rating configuration and
            // the default style sheet.
            const json record = firstPushRecord(args);
            VLContentRatingParams params;
            params.rateAlert = record.value("rateAlert", json());
            params.stylesheet = record.value("stylesheet", json());
            return create(stack, std::move(params));
        }});
    return module;
}

}  // namespace vl
