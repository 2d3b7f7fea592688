// VLContentBlockedVersion: the outdated-version box (see the header).
#include "vlplinthlibrary/contents/VLContentBlockedVersion.h"

#include "platform/display/Display.h"
#include "vlplinthlibrary/contents/VLContentsConfig.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLTable.h"
#include "vlplinthlibrary/core/VLTimer.h"
#include "vlplinthlibrary/economy/VLStoreRedirector.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"

namespace vl {

using nlohmann::json;

namespace {

// Shows a modal box that tells the player the game is outdated, with an update button and, if
// canClose is set, one for later. It is reached through module() on an existing stack or through
// presentOnNewStack, and both end in create. While the box is up a timer brings its stack to the
// front. Closing by either button goes through close, which hands finish the last steps: removing
// the stack if asked, then the callback.
constexpr const char* kConfigName = "VLContentBlockedVersionConfig";
constexpr const char* kRaiseTimer = "raiseStack";

}  // namespace

// Starts from the defaults of the struct. Title and stylesheet stay unset unless they have the
// right type, which lets build fall back to the configuration; the callback cannot come from a
// record.
VLContentBlockedVersionParams VLContentBlockedVersionParams::fromJson(const json& record) {
    VLContentBlockedVersionParams params;
    if (!record.is_object()) return params;
    params.finishStack = record.value("finishStack", false) == true;
    params.canClose = record.value("canClose", false) == true;
    if (auto it = record.find("title"); it != record.end() && it->is_string()) params.title = it->get<std::string>();
    if (auto it = record.find("stylesheet"); it != record.end() && it->is_object()) params.stylesheet = *it;
    return params;
}

// Holds every section that build reads. Nested braces whose elements are all pairs starting with a
// string become JSON objects, while lists such as `black` become arrays.
json VLContentBlockedVersion::defaultStylesheet(Context& context) {
    const ConfigVL config = contentsConfigVL(context);
    const json black = {0, 0, 0, 1};
    // Both button states derive from one base name: "bt_velmolong" gives "bt_velmolong_notpressed"
    // and "bt_velmolong_pressed".
    const auto button = [&](const char* image) {
        return json{{"defaultImage", std::string(image) + "_notpressed"},
                    {"overImage", std::string(image) + "_pressed"},
                    {"fontSize", 15},
                    {"labelColor", {{"default", black}, {"over", {0, 0, 0, 0.75}}}}};
    };
    return {
        {"background", standardBackground(context)},
        {"text", {{"Title", {{"size", 15}, {"color", black}}}}},
        {"button", {{"Later", button("bt_velmoshort")}, {"Confirm", button("bt_velmolong")}}},
        {"positions", {{"Title", {{"x", 0}, {"y", -60}}}, {"LaterButton", {{"x", 0}, {"y", 62}}},
                       {"ConfirmButton", {{"x", 0}, {"y", 18}}}}},
        {"scales", {{"LaterButton", {{"xScale", 0.75}, {"yScale", 0.75}}},
                    {"ConfirmButton", {{"xScale", 1.25}, {"yScale", 1.25}}}}},
        {"image", {{"BoxImage", "box_rating"}}},
        {"sound", standardSoundSection(config.libAssetsFolder)},
        {"imageSheet", config.libAssetsFolder + "VLContentFeedback/VLContentFeedback-sheet.png"},
        {"sheetInfo", config.libPath + "VLAssets.VLContentFeedback.VLContentFeedback-sheet"},
    };
}

json VLContentBlockedVersion::defaultData(Context& context) {
    return {{"stylesheet", defaultStylesheet(context)},
            {"title", "This game is outdated,\n please update!"},
            {"canClose", true}};
}

// The way to make this content: build calls shared_from_this, which works only once a shared_ptr
// owns the object, so the constructor cannot do it.
std::shared_ptr<VLContentBlockedVersion> VLContentBlockedVersion::create(VLContentStack& stack,
                                                                         VLContentBlockedVersionParams params) {
    auto content = std::make_shared<VLContentBlockedVersion>(stack.context(), std::move(params));
    content->build();
    return content;
}

VLContentBlockedVersion::VLContentBlockedVersion(Context& context, VLContentBlockedVersionParams params)
    : VLModalContent(context, VLModalBehaviour{false, true}), params_(std::move(params)) {}

void VLContentBlockedVersion::build() {
    // The game's configuration wins over the defaults; the content takes
    // `canClose` only from its parameters, as its one caller always passes it.
    json data = configurationModule(context(), kConfigName);
    // An empty object lets the defaults fill in every key.
    if (!data.is_object()) data = json::object();
    VLTable::insertDefaultKeys(data, defaultData(context()));
    // The parameter's title wins over the configured one, and that over the default.
    title_ = params_.title.value_or(data.value("title", ""));
    // A stylesheet from the parameters replaces the configured one whole and gets no defaults
    // merged in. It must hold the sections read below, because operator[] on a const json must not
    // be given a missing key.
    const json sheet = params_.stylesheet.value_or(data["stylesheet"]);
    takeButtonSound(sheet);
    buildFrame(sheet);

    const json& positions = sheet["positions"];
    // A missing axis counts as 0, but the named position itself must exist.
    const auto at = [&](const char* name, const char* axis) { return positions[name].value(axis, 0.0); };
    addSheetImage(sheet, sheet["image"].value("BoxImage", "box_rating"), 0, 0, 314, 184);
    const json& titleStyle = sheet["text"]["Title"];
    newStyledText(context(), &boxGroup(), titleStyle, title_, at("Title", "x"), at("Title", "y"), 240);
    // The button actions hold the content weakly; a strong pointer would let the content's own
    // buttons keep it alive.
    std::weak_ptr<VLContentBlockedVersion> weak = std::static_pointer_cast<VLContentBlockedVersion>(shared_from_this());
    const auto scaled = [&](const std::shared_ptr<platform::Group>& button, const char* name) {
        const json& scale = sheet["scales"][name];
        button->setScale(scale.value("xScale", 1.0), scale.value("yScale", 1.0));
    };
    // Without canClose the update button is the only one, and the back key does nothing.
    if (params_.canClose) {
        scaled(addButton(sheet["button"]["Later"], sheet, "Later", at("LaterButton", "x"), at("LaterButton", "y"),
                         {86, 38}, [weak] { if (auto self = weak.lock()) self->later(); }),
               "LaterButton");
    }
    scaled(addButton(sheet["button"]["Confirm"], sheet, "Update", at("ConfirmButton", "x"), at("ConfirmButton", "y"),
                     {110, 38}, [weak] { if (auto self = weak.lock()) self->update(); }),
           "ConfirmButton");
}

void VLContentBlockedVersion::didStartIntro() {
    std::weak_ptr<VLContentBlockedVersion> weak = std::static_pointer_cast<VLContentBlockedVersion>(shared_from_this());
    gameObject()->timers().startTimer(
        kRaiseTimer, kRaiseEveryMs,
        [weak](const TimerFiring&) {
            auto self = weak.lock();
            // The content may have no stack at the moment the timer fires, so the pointer is
            // checked each time.
            if (self && self->currentContentStack() != nullptr) static_cast<platform::DisplayObject*>(self->currentContentStack())->toFront();
        },
        0);
}

void VLContentBlockedVersion::onBackKey() {
    if (params_.canClose) later();  // otherwise the key is taken and does nothing
}

void VLContentBlockedVersion::later() {
    // Tested before the sound, so a press while the content is not active has no effect at all.
    if (active() != true) return;
    playButtonSound();
    close("later");
}

void VLContentBlockedVersion::update() {
    if (active() != true) return;
    playButtonSound();
    const ConfigVL config = contentsConfigVL(context());
    context().get<VLStoreRedirector>().redirect(StoreRedirect{config.appstoreID, config.nookAppEAN, config.androidBundle});
    // A box that may not be closed stays up after the redirect, so a player who comes back without
    // updating still faces it; the callback is not called then.
    if (params_.canClose) close("update");
}

// `button` is the word the callback receives, "later" or "update".
void VLContentBlockedVersion::close(const std::string& button) {
    // The stack is looked up now, while the content still knows it, and held weakly so that the
    // pending step does not keep it alive.
    std::weak_ptr<VLContentStack> stack;
    if (currentContentStack() != nullptr) {
        stack = std::static_pointer_cast<VLContentStack>(currentContentStack()->shared_from_this());
    }
    // Everything the step needs is copied into it, so it does not depend on this content still
    // existing.
    finish([stack, button, finishStack = params_.finishStack, callback = params_.callback] {
        // A stack that is already gone is skipped, and the callback runs all the same. It comes
        // after the removal, so it can present something new without the old stack in the way.
        if (auto owner = stack.lock(); owner && finishStack) {
            owner->gameObject().stop();
            owner->removeSelf();
        }
        if (callback) callback(button);
    });
}

VLContentModulePtr VLContentBlockedVersion::module() {
    // Made on the first call and shared by all later ones; it holds no parameters, since each push
    // brings its own.
    static const VLContentModulePtr module = std::make_shared<const VLContentModule>(
        VLContentModule{[](VLContentStack& stack, const VLContentParams& params) -> std::shared_ptr<VLContent> {
            // The first argument is the record; with no arguments an empty object stands in and
            // gives the default parameters.
            const json record = params.args.is_array() && !params.args.empty() ? params.args[0] : json::object();
            return create(stack, VLContentBlockedVersionParams::fromJson(record));
        }});
    return module;
}

// Returns true only if the content was pushed; without a display nothing is created. The stack is
// made for this box alone, and finishStack in the parameters decides whether close removes it too.
bool VLContentBlockedVersion::presentOnNewStack(Context& context, VLContentBlockedVersionParams params) {
    auto* display = context.find<platform::Display>();
    if (display == nullptr) return false;
    auto stack = VLContentStack::create(context);
    // The stack is put on the stage and started before the content is pushed onto it.
    display->stage().insert(stack);
    stack->gameObject().start();
    auto holder = std::make_shared<const VLContentModule>(
        VLContentModule{[params = std::move(params)](VLContentStack& on, const VLContentParams&) -> std::shared_ptr<VLContent> {
            // The captured parameters are const inside the lambda, so each content gets its own
            // copy.
            return create(on, params);
        }});
    return stack->pushContentAndStart(VLContentModulePtr(holder)) != nullptr;
}

}  // namespace vl
