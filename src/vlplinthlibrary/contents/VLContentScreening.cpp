// VLContentScreening: the five-star vote (see the header).
#include "vlplinthlibrary/contents/VLContentScreening.h"

#include "platform/Runtime.h"
#include "platform/display/Text.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/contents/VLContentRating.h"
#include "vlplinthlibrary/contents/VLContentsConfig.h"
#include "vlplinthlibrary/contents/VLInteractionCenter.h"
#include "vlplinthlibrary/contents/VLInteractionManager.h"
#include "vlplinthlibrary/contents/VLRate.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/persistence/VLTagsManager.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

namespace vl {

using nlohmann::json;

namespace {

// Gives 0 for a missing name or axis, and also when positions itself is null, since find() on a
// json that is no object returns end().
double coord(const json& positions, const char* name, const char* axis) {
    const auto at = positions.find(name);
    return at != positions.end() && at->is_object() ? at->value(axis, 0.0) : 0.0;
}

}  // namespace

// Fields that are not sent stay unset, which is how build() knows to use the caller's title and
// stars.
VLContentScreeningSettings::VLContentScreeningSettings(Context& context) {
    const std::optional<json> remote = context.get<VLTagsManager>().getTableWithoutDefault(VLContentScreening::kConfigTag);
    if (!remote || !remote->is_object()) return;
    // An empty string is still a message and wins over the caller's title.
    if (remote->contains("message") && (*remote)["message"].is_string()) message = (*remote)["message"].get<std::string>();
    // A starsConfig that is no list cannot be read as stars: the local stars stay.
    if (remote->contains("starsConfig") && (*remote)["starsConfig"].is_array()) starsConfig = (*remote)["starsConfig"];
}

// Works on its own copy of the feedback sheet. Styles without a font are left alone rather than
// given one.
json VLContentScreening::screeningStylesheet(Context& context) {
    json sheet = VLContentFeedback::defaultStylesheet(context);
    for (const char* section : {"text", "button"}) {
        for (auto& [name, style] : sheet[section].items()) {
            if (style.contains("font")) style["font"] = "helvetica";
        }
    }
    return sheet;
}

// The action keeps a reference to the context, so it must not outlive it. The acceptance is posted
// only when rate() reports success.
VLContentAction VLContentScreening::directRate(Context& context) {
    VLContentAction action;
    action.function = [&context] {
        if (context.get<VLRate>().rate()) {
            context.get<VLInteractionManager>().notificationCenter().notify(interaction::kAcceptedRating, true);
        }
    };
    return action;
}

// Merges the remote list with the local stars by position. The remote list sets the length: three
// entries over five local stars give three stars, and an empty entry takes both label and action
// from the local star at its place.
std::vector<VLScreeningStar> VLContentScreening::starsFromConfig(Context& context, const json& starsConfig,
                                                                 const std::vector<VLScreeningStar>& local) {
    const auto& data = context.get<VLContentFeedbackData>();
    // The custom rate style sheet: that of the first local star opening the rating content with one.
    json customSheet;
    for (const auto& star : local) {
        if (star.action.config == data.rateAction.config && star.action.params.contains("stylesheet")) {
            customSheet = star.action.params["stylesheet"];
            break;
        }
    }
    std::vector<VLScreeningStar> stars;
    for (std::size_t n = 0; n < starsConfig.size(); ++n) {
        const json& entry = starsConfig[n];
        const bool hasLocal = n < local.size();
        VLScreeningStar star;
        if (entry.is_object() && entry.contains("label") && entry["label"].is_string()) star.label = entry["label"];
        else if (hasLocal) star.label = local[n].label;
        else continue;  // an extra entry with nothing to fall back on
        if (entry.is_object() && entry.contains("action")) {
            // Any value other than the two known names, even one that is no string, rates
            // directly.
            const json& name = entry["action"];
            if (name == "rateAction") {
                star.action = data.rateAction;
                // star.action is a copy, so neither branch changes the shared rateAction. Without
                // a custom sheet the key is removed, so that the shared action's own sheet is not
                // used.
                if (customSheet.is_null()) star.action.params.erase("stylesheet");
                else star.action.params["stylesheet"] = customSheet;
            } else if (name == "thankAction") {
                star.action = data.thankAction;
            } else {
                star.action = directRate(context);
            }
        } else if (hasLocal) {
            star.action = local[n].action;
        } else {
            // An extra entry needs both a label and an action. Dropping one moves the later stars
            // up: with two local stars, if the third entry has only a label, a complete fourth
            // entry becomes star 3.
            continue;
        }
        stars.push_back(std::move(star));
    }
    return stars;
}

std::shared_ptr<VLContentScreening> VLContentScreening::create(VLContentStack& stack, VLContentScreeningParams params) {
    // As with the rating box, build() has to wait until a shared_ptr owns the content.
    auto content = std::make_shared<VLContentScreening>(stack.context(), std::move(params));
    content->build();
    return content;
}

VLContentScreening::VLContentScreening(Context& context, VLContentScreeningParams params)
    : VLModalContent(context, VLModalBehaviour{false, false}), params_(std::move(params)) {}

void VLContentScreening::build() {
    Context& ctx = context();
    const auto& data = ctx.get<VLContentFeedbackData>();
    const auto& settings = ctx.get<VLContentScreeningSettings>();
    json sheet = resolveStylesheet(ctx, params_.stylesheet, data.stylesheet);
    takeButtonSound(sheet);
    buildFrame(sheet);
    // The lookups below may add keys to the sheet, but json keeps its objects in a std::map by
    // default, so this reference stays valid. A missing section is null here, and coord() then
    // answers 0.
    const json& positions = sheet["positions"];

    double questionWidth = 200;
    // A sheet with boxParams gets a drawn box and a question 30 narrower than it, 290 for a width
    // of 320. Otherwise a picture serves as the box, the question is 200 wide and box_ is not set
    // here.
    if (sheet.contains("boxParams")) {
        const json& box = sheet["boxParams"];
        const double width = box.value("width", 320.0), height = box.value("height", 220.0);
        box_ = addBox(sheet, width, height, box.value("style", std::string("Default")), false);
        questionWidth = width - 30;
    } else {
        addSheetImage(sheet, "box_rating", 0, 0, 314, 184);
    }
    // The remote message wins over the caller's title, and that over the shared data's.
    question_ = loadedI18n(ctx).t(settings.message.value_or(params_.title.value_or(data.title)));
    newStyledText(ctx, &boxGroup(), sheet["text"]["Title"], question_, coord(positions, "Title", "x"),
                  coord(positions, "Title", "y"), questionWidth);

    stars_ = params_.stars.value_or(data.stars);
    // The new list is complete before it replaces the one it was read from. An empty remote list
    // leaves no stars, so the vote button never shows and only later is offered.
    if (settings.starsConfig) stars_ = starsFromConfig(ctx, *settings.starsConfig, stars_);
    // Needs the final stars_, since it makes one pair of images for each.
    buildStars(sheet);
    starText_ = newStyledText(ctx, &boxGroup(), sheet["text"]["Stars"], "", coord(positions, "StarsText", "x"),
                              coord(positions, "StarsText", "y"));

    std::weak_ptr<VLContentScreening> weak = std::static_pointer_cast<VLContentScreening>(shared_from_this());
    auto& i18n = loadedI18n(ctx);
    addButton(sheet["button"]["Later"], sheet, i18n.t("VLFeedback Later"), coord(positions, "LaterButton", "x"),
              coord(positions, "LaterButton", "y"), {86, 38}, [weak] {
                  if (auto self = weak.lock()) self->later();
              });
    const double voteX = coord(positions, "ConfirmButton", "x"), voteY = coord(positions, "ConfirmButton", "y");
    // Two buttons share one place and selectIndex shows one of them at a time. This one has no
    // handler, so pressing it without a chosen star does nothing.
    voteOff_ = addButton(sheet["button"]["ConfirmDisabled"], sheet, i18n.t("VLFeedback Vote"), voteX, voteY, {110, 38}, {});
    voteOn_ = addButton(sheet["button"]["ConfirmEnabled"], sheet, i18n.t("VLFeedback Vote"), voteX, voteY, {110, 38}, [weak] {
        if (auto self = weak.lock()) self->vote();
    });
    voteOn_->setVisible(false);
}

void VLContentScreening::buildStars(json& sheet) {
    const json& step = sheet["offsets"]["Stars"];
    // With the defaults, five stars stand at x 0, 40, 80, 120 and 160 in the row.
    const double stepX = step.is_object() ? step.value("x", 40.0) : 40, stepY = step.is_object() ? step.value("y", 0.0) : 0;
    auto row = platform::Group::create();
    row->setAnchorChildren(true);
    row->setPosition(coord(sheet["positions"], "Stars", "x"), coord(sheet["positions"], "Stars", "y"));
    boxGroup().insert(row);
    std::weak_ptr<VLContentScreening> weak = std::static_pointer_cast<VLContentScreening>(shared_from_this());
    // n counts from 1 because it is also the number given to selectIndex, where 0 means no star.
    for (int n = 1; n <= static_cast<int>(stars_.size()); ++n) {
        auto star = platform::Group::create();
        star->setPosition((n - 1) * stepX, (n - 1) * stepY);
        row->insert(star);
        auto off = addSheetImage(sheet, "ratingstar_off", 0, 0, 40, 40, star.get());
        auto on = addSheetImage(sheet, "ratingstar_on", 0, 0, 40, 40, star.get());
        off->setVisible(false);  // built in the state true
        // The lit image is first and the dark one second; selectIndex relies on this order.
        starImages_.emplace_back(on, off);
        // Every phase chooses the star, so a finger sliding across the row is followed.
        star->addTouchListener([weak, n](const platform::TouchEvent&) {
            auto self = weak.lock();
            // While the content is not active the choice stays as it is, though the touch is still
            // answered with true.
            if (self && self->active() == true) self->selectIndex(n);
            return true;
        });
    }
}

// Index 3 of 5 lights stars 1 to 3, darkens 4 and 5 and shows the label of stars_[2]. Index 0
// darkens all of them and hides the vote button, but leaves the label text as it was.
void VLContentScreening::selectIndex(int index) {
    for (int n = 1; n <= static_cast<int>(starImages_.size()); ++n) {
        starImages_[n - 1].first->setVisible(n <= index);
        starImages_[n - 1].second->setVisible(n > index);
    }
    if (index >= 1 && index <= static_cast<int>(stars_.size())) {
        starLabel_ = loadedI18n(context()).t(stars_[index - 1].label);
        if (auto* text = dynamic_cast<platform::Text*>(starText_.get())) text->setText(starLabel_);
    }
    // Only the lower bound is tested here; vote() checks the upper one itself.
    voteOn_->setVisible(index > 0);
    voteOff_->setVisible(index <= 0);
    selected_ = index;
}

void VLContentScreening::later() {
    if (active() != true) return;
    playButtonSound();
    Context& ctx = context();
    ctx.get<VLInteractionManager>().notificationCenter().notify(interaction::kCancelFeedback);
    // The cancel notice is posted before closing and the analytics follow it. They use the ctx
    // taken above, not the content.
    finish();
    ctx.get<VLAnalytics>().logEvent("vl_feedback_vote", {{"vl_feedback_action", "cancel"}});
    ctx.get<VLAnalytics>().sendEventHit(std::string("VL-General"), std::string("Feedback"), std::string("Later"));
}

void VLContentScreening::vote() {
    // The range test keeps the index below inside stars_, as 0 stands for no choice.
    if (active() != true || selected_ < 1 || selected_ > static_cast<int>(stars_.size())) return;
    playButtonSound();
    Context& ctx = context();
    // Copied, because it runs after the box has closed and must not depend on the content's list.
    const VLContentAction action = stars_[selected_ - 1].action;
    // Posted for any number of stars; what follows the vote is decided by the star's action alone.
    ctx.get<VLInteractionManager>().notificationCenter().notify(interaction::kAcceptedFeedback);
    ctx.get<VLAnalytics>().logEvent("vl_feedback_vote", {{"vl_feedback_stars", selected_}, {"vl_feedback_action", "review"}});
    ctx.get<VLAnalytics>().sendEventHit(std::string("VL-General"), std::string("Feedback"), std::string("Confirm"),
                                        static_cast<double>(selected_));
    // The stack has to be looked up before finish(), while the content is still on it. It is held
    // weakly, so the action gets a null stack if there was none or it has gone since.
    std::weak_ptr<VLContentStack> stack;
    if (auto* on = startedStack()) stack = std::static_pointer_cast<VLContentStack>(on->shared_from_this());
    // Runs once the box has left its stack, so a rating content becomes the stack's new top.
    finish([&ctx, action, stack] { action.run(ctx, stack.lock().get()); });
}

void VLContentScreening::didStart() {
    // The stars are built lit, so this call is what shows the row empty at the start.
    selectIndex(0);
    announcePrompt(context(), "VLScreening", "start");
}

void VLContentScreening::didStop() { announcePrompt(context(), "VLScreening", "stop"); }

VLContentModulePtr VLContentScreening::module() {
    // Created once and shared, like the rating's module. A null stylesheet makes build() use the
    // shared feedback data's sheet, and an unset title its title.
    static const VLContentModulePtr module = std::make_shared<const VLContentModule>(
        VLContentModule{[](VLContentStack& stack, const VLContentParams& args) -> std::shared_ptr<VLContent> {
            const json record = firstPushRecord(args);
            VLContentScreeningParams params;
            params.stylesheet = record.value("stylesheet", json());
            params.title = optionalText(record, "title");
            params.stars = starsFromJson(record.value("stars", json()));
            return create(stack, std::move(params));
        }});
    return module;
}

}  // namespace vl
