// ScreenAchievements: mission cells, the refresh after a run and the skips.
#include "pondvault/screens/ScreenAchievements/ScreenAchievements.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "pondvault/config/Constants.h"
#include "pondvault/screens/GameScreen.h"
#include "vlplinthlibrary/controls/WidgetButton.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLShop.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"

namespace pv {

using nlohmann::json;

namespace {

// Lays out one cell per current mission in numbered slots and swaps finished missions for new
// ones. create() puts the slots in order and builds the cells; didShow() then calls
// updateAchievements(), which takes finished cells out of cells_ and starts their exit, and the
// end of an exit builds the successor in the same slot. A skip completes the mission through the
// manager and runs the same refresh, at once when a credit is there, or from onDidBuy() once one
// arrives. Cells and pending skips point straight at the manager's JSON records, so these must
// stay in place while the screen lives.
constexpr int kBackgroundStyle = 1, kTitleStyle = 15, kBackStyle = 34, kPlayStyle = 1, kQuantityStyle = 52;
constexpr double kSlotRise = 65;          // slot 1 sits this far above the screen's centre
constexpr double kOffscreenMargin = 20;   // how far beyond the edge a cell leaves and enters
constexpr double kCornerMargin = 6;       // of the corner buttons
constexpr double kRewardRise = 8;         // a coin reward's image sits higher, over its quantity
constexpr double kQuantityRise = 15;      // the quantity's middle above the cell's lower edge: clear of its rim
constexpr double kRewardInset = 30;       // from the cell's right end to the reward's centre

// A missing field yields a shared null value, so lookups can be chained: the index of a mission
// without `info` is simply null. The result refers into `record` or to the static value, so a
// record must outlive what is read from it.
const json& fieldOf(const json& record, const char* name) {
    static const json kNothing;
    return record.is_object() && record.contains(name) ? record[name] : kNothing;
}

// A picture the mission data names but the assets lack shows as nothing,
// like a mission without that picture.
std::shared_ptr<platform::DisplayObject> imageOf(ScreenElements& elements, const json& record) {
    // A missing field comes in from fieldOf() as null and ends here as no image, so callers test
    // the pointer before placing it.
    if (!record.is_object() || !record.contains("name")) return nullptr;
    return elements.contained(
        "image", [&] { return elements.style().newImage(vl::ImageParams::fromJson(imageInResources(record))); });
}

std::shared_ptr<vl::VLTweenTarget> target(const std::shared_ptr<platform::DisplayObject>& object) {
    return vl::VLDisplayTweenTarget::of(object);
}

// Empty until a slot has been given. updateAchievements() reads that absence as the mark of a
// mission not yet placed, so it must not be replaced by a default number.
std::optional<int> slotOf(const json& mission) {
    const json& index = fieldOf(fieldOf(mission, "info"), "index");
    return index.is_number() ? std::optional<int>(index.get<int>()) : std::nullopt;
}

// Writes into the record itself, creating `info` when it is absent, so the slot is seen by whoever
// holds the same record.
void setSlot(json& mission, int slot) { mission["info"]["index"] = slot; }

// A text box anchored at its top left corner.
std::shared_ptr<platform::DisplayObject> boxedText(ScreenElements& elements, const json& style,
                                                   const std::string& label, double width) {
    vl::StyledTextParams params;
    params.style = vl::StyleRef(style);
    params.label = label;
    params.width = width;
    params.anchorX = 0;
    params.anchorY = 0;
    return elements.contained("text", [&] { return elements.style().newText(params); });
}

}  // namespace

// --- cells ---

MissionCell::MissionCell(vl::Context& context, json& achievement, PlaySound playSound)
    : context_(context),
      achievement_(&achievement),
      playSound_(std::move(playSound)),
      tweens_(context.get<vl::VLTransitionImproved>()) {}

// Read from the record on each call and not cached, so a change the manager makes there counts at
// once. A record without the flag is not completed.
bool MissionCell::completed() const { return achievement_->value("completed", false); }

// Chains two tweens, the slide being started by the end of the pop and `done` called by the end of
// the slide. For a mission that is not completed `done` is never called.
void MissionCell::complete(Done done) {
    if (!completed()) return;
    // Skipping a mission that is already leaving would spend a credit for nothing.
    if (unlockButton) unlockButton->setEnabled(false);
    auto& engine = context_.get<vl::VLTransitionImproved>();
    // The mark is hidden if the mission was still open when the cell was built, so a skip has to
    // show it here. Starting at 0.2 gives the pop to full scale something to grow from.
    if (completedImage) {
        completedImage->setVisible(true);
        completedImage->setScale(0.2, 0.2);
    }
    playSound_("kSFXAchievementCheck");
    auto self = std::static_pointer_cast<MissionCell>(shared_from_this());
    // The callbacks hold the cell weakly: a strong pointer could close a cycle through tweens_ and
    // keep the cell alive after it has left.
    std::weak_ptr<MissionCell> weak = self;
    vl::VLTweenParams pop;
    pop.xScale = 1;
    pop.yScale = 1;
    pop.time = 500;
    pop.transition = "outElastic";
    pop.onComplete = [weak, done](vl::VLTweenTarget&) {
        auto cell = weak.lock();
        if (!cell) return;
        cell->playSound_("kSFXAchievementMoveOut");
        const vl::ScreenGeometry screen = vl::currentScreenGeometry(cell->context_);
        vl::VLTweenParams slide;
        // The origin is the cell's centre, so half its width is added to the margin. With
        // screenLeft 0 and a width of 324 the slide ends at x = -182, which puts the cell's right
        // end at -20.
        slide.x = screen.screenLeft - cell->cellWidth / 2 - kOffscreenMargin;
        slide.time = 250;
        slide.transition = "inOutExpo";
        slide.onComplete = [weak, done](vl::VLTweenTarget&) {
            if (auto slid = weak.lock()) done(*slid);
        };
        auto& slideEngine = cell->context_.get<vl::VLTransitionImproved>();
        // Started through tweens_ like the pop, so that cancelAllTransitions() reaches whichever
        // of the two is running.
        cell->tweens_.startTransition(slideEngine.to(target(cell), slide));
    };
    // Without a mark the pop has nothing to show: the slide follows at once.
    tweens_.startTransition(engine.to(completedImage ? target(completedImage) : target(self), pop));
}

// Only x is tweened, so y has to be the slot's row from the start. cellWidth must be set before:
// with screenRight 480 and a width of 324 the cell starts at x = 480 + 162 + 20 = 662, its left
// end 20 beyond the edge.
void MissionCell::enter(double x, double y) {
    const vl::ScreenGeometry screen = vl::currentScreenGeometry(context_);
    setPosition(screen.screenRight + cellWidth / 2 + kOffscreenMargin, y);
    playSound_("kSFXAchievementMoveIn");
    vl::VLTweenParams slide;
    slide.x = x;
    slide.time = 250;
    slide.transition = "inOutExpo";
    tweens_.startTransition(context_.get<vl::VLTransitionImproved>().to(target(shared_from_this()), slide));
}

// --- screen ---

ScreenAchievements::~ScreenAchievements() {
    // Repeats what willHide() does, for a screen destroyed without being hidden: the exit
    // callbacks and the notification listeners capture the bare `this`.
    cancelCellTransitions();
    stopListening();
}

// No completion callback may reach the screen once it is gone.
void ScreenAchievements::cancelCellTransitions() {
    // cells_ would not do here, because updateAchievements() drops a leaving cell from it before
    // the exit starts. A cell that is already gone fails to lock and is passed over.
    for (const auto& weak : built_) {
        if (auto cell = weak.lock()) cell->cancelAllTransitions();
    }
}

// Can be null, and the callers handle that: create() treats it as no mission left,
// updateAchievements() returns.
vl::VLAchievementsManager* ScreenAchievements::manager() const { return context_.find<vl::VLAchievementsManager>(); }

// Slots count from 1. With the fallback offsets of 0 and 64, slot 1 stands 65 above the screen's
// centre, slot 2 stands 1 above it and slot 3 stands 63 below it.
platform::Point ScreenAchievements::slotPlace(int slot) const {
    const vl::ScreenGeometry screen = this->screen();
    const json section = style().getStyleSheet({}, "achievements").value_or(json::object());
    return {screen.centerX + (slot - 1) * section.value("xOffset", 0.0),
            screen.centerY - kSlotRise + (slot - 1) * section.value("yOffset", 64.0)};
}

void ScreenAchievements::create(const platform::SceneEvent&) {
    loadMenuSounds();
    platform::Group& view = *this->view();
    const vl::ScreenGeometry screen = this->screen();
    addBackground(kBackgroundStyle, &view, ScreenElements::Fit::cover);
    addText(kTitleStyle, "Missions", screen.centerX, screen.screenTop + 30, &view);
    back_ = addButton({{"style", kBackStyle}, {"label", "Back"}}, [this] {
        playSound("kSFXButtonOut");
        goTo(tabShopScreenVeskFile, 400);
    }, &view);
    play_ = addButton({{"style", kPlayStyle}, {"label", "Play"}}, [this] {
        playSound("kSFXButtonPlay", 1.3);
        goTo(gameScreenVeskFile, 500);
    }, &view);
    placeButtons();

    vl::VLAchievementsManager* missions = manager();
    std::vector<json*> current = missions ? missions->getCurrentAchievements() : std::vector<json*>{};
    // Nothing has just finished at this point, so the image appears at full size without growing.
    if (current.empty()) {
        displayObjectivesCompleteImage(false);
        return;
    }
    // Missions without a slot take their place in the manager's list, so that the comparison below
    // can read a slot from every record.
    for (size_t i = 0; i < current.size(); ++i) {
        if (!slotOf(*current[i])) setSlot(*current[i], static_cast<int>(i + 1));
    }
    // Filling in slots can produce ties: no slot, 1 and 3 become 1, 1 and 3. The stable sort keeps
    // tied missions in the manager's order.
    std::stable_sort(current.begin(), current.end(),
                     [](const json* a, const json* b) { return *slotOf(*a) < *slotOf(*b); });
    for (size_t i = 0; i < current.size(); ++i) {
        // Renumbering removes ties and gaps: 1, 1, 3 becomes 1, 2, 3, and two missions left in
        // slots 2 and 3 move up to 1 and 2.
        setSlot(*current[i], static_cast<int>(i + 1));
        auto cell = achievementCell(*current[i]);
        const platform::Point place = slotPlace(static_cast<int>(i + 1));
        cell->setPosition(place.x, place.y);
        addAchievementCell(cell);
    }
}

// Needs both buttons built, as it reads their sizes. A position is a button's centre, so a button
// 60 wide in the left corner stands at screenLeft + 6 + 30.
void ScreenAchievements::placeButtons() {
    const vl::ScreenGeometry screen = this->screen();
    auto corner = [&](const std::shared_ptr<platform::Group>& button, bool left) {
        if (!button) return;
        const double halfWidth = button->contentWidth() / 2, halfHeight = button->contentHeight() / 2;
        button->setPosition(left ? screen.screenLeft + kCornerMargin + halfWidth
                                 : screen.screenRight - kCornerMargin - halfWidth,
                            screen.screenBottom - kCornerMargin - halfHeight);
    };
    corner(back_, true);
    corner(play_, false);
}

// Builds a cell in coordinates around its own centre and notes it in built_, but neither positions
// nor shows it: create() places it directly, while a successor comes in through enter(). The cell
// and its unlock handler keep a pointer to `achievement`, not a copy.
std::shared_ptr<MissionCell> ScreenAchievements::achievementCell(json& achievement) {
    // Weakly: a cell's last tween may end after its screen has gone.
    std::weak_ptr<ScreenAchievements> weakScreen = std::static_pointer_cast<ScreenAchievements>(keepAlive().screen);
    auto cell = std::make_shared<MissionCell>(context_, achievement, [weakScreen](std::string_view name) {
        if (auto screen = weakScreen.lock()) screen->playSound(name);
    });
    const json section = style().getStyleSheet({}, "achievements").value_or(json::object());
    const json style = this->style().getCellStyle(vl::StyleRef(section.value("cellStyle", json(10))));
    const json& info = fieldOf(achievement, "info");

    cell->background = imageOf(elements(), fieldOf(style, "backgroundImages"));
    // Without a background the cell still gets a size, so that its texts, reward and button have
    // places to go.
    const double width = cell->background ? cell->background->contentWidth() : 324;
    const double height = cell->background ? cell->background->contentHeight() : 58;
    // enter() and complete() rely on this width to clear the screen's edge; left at 0, a leaving
    // cell would stop half in view.
    cell->cellWidth = width;
    if (cell->background) cell->insert(cell->background);

    // Texts run from their inset to where the reward begins (a box as wide as
    // the background plus the inset would run past the cell's right end), and
    // are as high as their lines (one as high as the background plus its top
    // inset would reach into the next cell).
    const double left = -width / 2, top = -height / 2;
    // For a width of 324, `left` is -162, the reward's centre is at 132 and the texts end at 132 -
    // 15 - 6 = 111. A text inset by 10 then gets a box 111 + 162 - 10 = 263 wide.
    const double rewardX = width / 2 - kRewardInset;
    const double textRight = rewardX - kRewardInset / 2 - 6;
    if (const json& title = fieldOf(info, "titleLabel"); title.is_string()) {
        std::string label = title.get<std::string>();
        const double percent = manager() ? manager()->getPersistAchievementCompletePercent(achievement) : 0;
        // Rounded down, so that 99.9 does not read as finished: it shows "(99%)". Progress of 0.4
        // shows "(0%)", while exactly 0 adds nothing to the title.
        if (percent > 0) label += fmt::format(" ({}%)", static_cast<long long>(std::floor(percent)));
        const double inset = style.value("titleInsetLeft", 0.0);
        if (auto text = boxedText(elements(), fieldOf(style, "titleStyle"), label, textRight - left - inset)) {
            text->setPosition(left + inset, top + style.value("titleInsetTop", 0.0));
            cell->insert(text);
        }
    }
    if (const json& description = fieldOf(info, "descriptionLabel"); description.is_string()) {
        const double inset = style.value("descriptionInsetLeft", 0.0);
        if (auto text = boxedText(elements(), fieldOf(style, "descriptionStyle"), description.get<std::string>(),
                                  textRight - left - inset)) {
            text->setPosition(left + inset, top + style.value("descriptionInsetTop", 0.0));
            cell->insert(text);
        }
    }
    if (auto image = imageOf(elements(), fieldOf(info, "image"))) {
        image->setPosition(left + image->contentWidth() / 2 + 6, 0);
        cell->insert(image);
    }
    const json& reward = fieldOf(info, "reward");
    if (auto image = imageOf(elements(), fieldOf(reward, "image"))) {
        const double x = rewardX;
        // A reward without a credit name compares as null against the string and so counts as not
        // coins: its image is centred and no quantity is drawn.
        const bool coins = fieldOf(reward, "credit") == std::string(kCreditCoins);
        image->setPosition(x, coins ? -kRewardRise : 0);
        cell->insert(image);
        if (coins) {
            // A coin reward whose quantity is missing or not a number shows 0.
            const json quantity = fieldOf(reward, "quantity").is_number() ? fieldOf(reward, "quantity") : json(0);
            vl::StyledTextParams params;
            params.style = vl::StyleRef(kQuantityStyle);
            params.label = quantity;
            if (auto text = elements().contained("text", [&] { return elements().style().newText(params); })) {
                text->setPosition(x, height / 2 - kQuantityRise);
                cell->insert(text);
            }
        }
    }
    cell->completedImage = imageOf(elements(), fieldOf(style, "completedImage"));
    if (cell->completedImage) {
        // A mission finished in the last run gets its mark already in create(); complete() shrinks
        // that mark and pops it again once the screen has been shown.
        cell->completedImage->setVisible(cell->completed());
        cell->insert(cell->completedImage);
    }
    nlohmann::json button{{"style", style.value("unlockButton", json(65))}, {"label", ""}};
    json* mission = &achievement;
    // The cell holds the button, so a strong pointer in the button's handler would make the two
    // keep each other alive.
    std::weak_ptr<MissionCell> weak = cell;
    auto unlock = addButton(button, [this, mission, weak] {
        auto owner = weak.lock();
        // Needed besides disabling the button in complete(): between create() and didShow() a
        // completed mission's button is still enabled.
        if (!owner || owner->completed()) return;
        playSound("kSFXButtonIn");
        forceUnlockAchievement(*mission);
    }, cell.get());
    cell->unlockButton = std::dynamic_pointer_cast<vl::WidgetButton>(unlock);
    // The button hangs on the cell's right end and overlaps it by 4: beside a cell 324 wide, a
    // button 40 wide is centred at 178 and begins at 158, where the cell ends at 162.
    if (unlock) unlock->setPosition(width / 2 + unlock->contentWidth() / 2 - 4, 0);
    built_.push_back(cell);
    return cell;
}

void ScreenAchievements::addAchievementCell(const std::shared_ptr<MissionCell>& cell) {
    cells_.push_back(cell);
    view()->insert(cell);
}

// Matches by address. Erasing gives up the list's share of the cell, so the caller must hold its
// own pointer to go on using it.
void ScreenAchievements::removeAchievementCell(const MissionCell& cell) {
    std::erase_if(cells_, [&cell](const auto& held) { return held.get() == &cell; });
}

// Calling this again while a cell is leaving does not replay the exit, since that cell is no
// longer in cells_. With no completed cell only the manager's list is updated.
void ScreenAchievements::updateAchievements() {
    vl::VLAchievementsManager* missions = manager();
    if (missions == nullptr) return;
    // Collected before anything else because the last loop erases from cells_, which must not
    // happen while it is being walked.
    std::vector<std::shared_ptr<MissionCell>> completed;
    for (const auto& cell : cells_) {
        if (cell->completed()) completed.push_back(cell);
    }
    // Must be taken before the update: missions are told apart by the address of their record, and
    // afterwards the new ones would look as if they had been shown already.
    const std::vector<json*> old = missions->getCurrentAchievements();
    missions->updateCurrentAchievements();
    const std::vector<json*> fresh = missions->getCurrentAchievements();

    // Each completed cell's replacement, in the order of `cells`.
    std::vector<json*> replacements(completed.size(), nullptr);
    if (!fresh.empty()) {
        size_t next = 0;
        for (json* mission : fresh) {
            if (next == completed.size()) break;
            const bool wasShown = std::find(old.begin(), old.end(), mission) != old.end();
            if (wasShown || slotOf(*mission)) continue;
            // With missions 1 and 3 completed, the first new mission takes slot 1 and the second
            // slot 3. If only one arrives, the other replacement stays null and slot 3 stays
            // empty. Setting the slot now, before the exit ends, also marks the mission as taken.
            setSlot(*mission, *slotOf(completed[next]->achievement()));
            replacements[next++] = mission;
        }
    }
    const bool allDone = fresh.empty();
    for (size_t i = 0; i < completed.size(); ++i) {
        json* replacement = replacements[i];
        removeAchievementCell(*completed[i]);
        // Runs long after this method has returned, so the local values are copied in. The screen
        // itself is captured as a bare pointer, which is why hiding and destruction cancel the
        // tweens.
        completed[i]->complete([this, replacement, allDone](MissionCell& cell) {
            cell.cancelAllTransitions();
            cell.removeSelf();
            if (allDone) displayObjectivesCompleteImage(true);
            if (replacement == nullptr) return;
            auto successor = achievementCell(*replacement);
            addAchievementCell(successor);
            const platform::Point place = slotPlace(*slotOf(*replacement));
            successor->enter(place.x, place.y);
        });
    }
}

void ScreenAchievements::displayObjectivesCompleteImage(bool animated) {
    // When the last missions end together, each leaving cell calls this, and those after the first
    // return here. If the image could not be made, the pointer stays null and the next call tries
    // again.
    if (completedImage_) return;
    const json section = style().getStyleSheet({}, "achievements").value_or(json::object());
    completedImage_ = imageOf(elements(), fieldOf(section, "completedImage"));
    if (!completedImage_) return;
    const vl::ScreenGeometry screen = this->screen();
    completedImage_->setPosition(screen.centerX, screen.centerY);
    view()->insert(completedImage_);
    if (!animated) return;
    completedImage_->setScale(0.01, 0.01);
    vl::VLTweenParams grow;
    grow.xScale = 1;
    grow.yScale = 1;
    grow.time = 1000;
    grow.transition = "outElastic";
    context_.get<vl::VLTransitionImproved>().to(target(completedImage_), grow);
}

// With a credit in hand the mission is paid for, completed and played out in this call. Otherwise
// nothing is spent or marked yet; the record waits in pendingSkips_ for onDidBuy().
void ScreenAchievements::forceUnlockAchievement(json& achievement) {
    auto& credits = context_.get<vl::VLCredits>();
    const std::string unlock(kCreditUnlock);
    if (credits.getCredits(unlock) > 0) {
        credits.removeCredits(unlock, 1);
        if (auto* missions = manager()) missions->forceCompleteAchievement(achievement);
        updateAchievements();
        return;
    }
    // Queued before buy() is called, so that a purchase reported from within that call already
    // finds the mission waiting.
    pendingSkips_.push_back(&achievement);
    auto* shop = context_.find<vl::VLShop>();
    auto* products = context_.find<vl::VLProducts>();
    if (shop != nullptr && products != nullptr) shop->buy(products->getProduct(std::string(kProductUnlockPack1)), true);
}

// Runs after any purchase, not just the unlock pack's, so it goes by the credits in hand. With
// three missions waiting and two credits, the two oldest are completed and the third waits for a
// later purchase.
void ScreenAchievements::onDidBuy() {
    auto& credits = context_.get<vl::VLCredits>();
    const std::string unlock(kCreditUnlock);
    while (!pendingSkips_.empty() && credits.getCredits(unlock) >= 1) {
        json* mission = pendingSkips_.front();
        // Taken out before the test below, so that each pass shortens the queue. Two taps can
        // queue one mission twice; the second entry then finds it completed and costs no credit.
        pendingSkips_.erase(pendingSkips_.begin());
        if (mission->value("completed", false)) continue;  // completed meanwhile: nothing to pay
        credits.removeCredits(unlock, 1);
        if (auto* missions = manager()) missions->forceCompleteAchievement(*mission);
        updateAchievements();
    }
}

// The refresh runs each time the screen is shown, ahead of the early return that keeps the
// listeners from being registered twice.
void ScreenAchievements::didShow(const platform::SceneEvent&) {
    updateAchievements();
    if (!tokens_.empty()) return;
    auto& center = context_.get<vl::VLNotification>();
    tokens_.push_back(center.registerListener(vl::kNotificationDidBuy, [this](vl::VLNotification&, const json&) {
        onDidBuy();
    }));
    tokens_.push_back(center.registerListener(vl::kNotificationDidNotBuy, [this](vl::VLNotification&, const json&) {
        // A failed purchase drops every waiting skip; otherwise a later purchase made for another
        // reason would spend its credits on them.
        pendingSkips_.clear();
    }));
}

void ScreenAchievements::willHide(const platform::SceneEvent&) {
    cancelCellTransitions();
    stopListening();
    if (auto* backKey = context_.find<vl::VLBackKeyListeners>()) backKey->removeBackKeyListener();
}

// Clearing the tokens makes a second call, from the destructor after willHide(), do nothing, and
// lets didShow() register anew.
void ScreenAchievements::stopListening() {
    if (auto* center = context_.find<vl::VLNotification>()) {
        for (const auto& token : tokens_) center->deregister(token);
    }
    tokens_.clear();
}

}  // namespace pv
