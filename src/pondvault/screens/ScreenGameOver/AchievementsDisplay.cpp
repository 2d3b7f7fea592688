// AchievementsDisplay: the results' missions panel and its marks.
#include "pondvault/screens/ScreenGameOver/AchievementsDisplay.h"

#include <cmath>

#include <fmt/format.h>

#include "pondvault/config/Constants.h"
#include "pondvault/screens/ContentsAhead.h"
#include "pondvault/screens/GameScreen.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"
#include "vlplinthlibrary/presentation/VLAudio.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"

namespace pv {

namespace {

// The cell's picture is narrower than its frame (it clears the box's rim):
// the mission's icon and the reward sit this far in from the frame's ends.
constexpr double kIconInset = 36;
// Same rule at the right end: a 290 wide cell ends at 145 from its centre, which puts the reward's
// centre at 111.
constexpr double kRewardInset = 34;
constexpr double kRewardHalfWidth = 12;  // a reward image at scale 0.7

// Gives 0 for a record that is no object and for a field that is absent or not a number, where
// json's own value() would throw on a wrong type. A style without offsets therefore stacks the
// cells on one spot instead of failing.
double number(const nlohmann::json& record, const char* field) {
    return record.is_object() && record.contains(field) && record[field].is_number() ? record[field].get<double>() : 0;
}

// Shrinks a text, about its top left corner, until it is no wider than `width`.
void fitToWidth(const std::shared_ptr<platform::DisplayObject>& text, double width) {
    // No room at all leaves the text as it is, since a scale of zero or below would make it vanish
    // or flip.
    if (!text || width <= 0) return;
    const double drawn = text->contentBounds().width();
    // Both axes take the same factor to keep the letters' proportions: a text 250 wide in a room
    // of 200 is drawn at 0.8. A text that fits is never enlarged.
    if (drawn > width) text->setScale(width / drawn, width / drawn);
}

// The title with the persisted progress, " (40%)", when above 0.
std::string titleWithProgress(vl::Context& context, const nlohmann::json& achievement) {
    const nlohmann::json info = achievement.value("info", nlohmann::json::object());
    std::string title = info.value("titleLabel", "");
    const auto* missions = context.find<vl::VLAchievementsManager>();
    // Without a missions manager the progress counts as 0 and the title stays bare. Both the panel
    // and listContents get their titles here, so the glyphs prepared match the text drawn.
    const double percent = missions ? missions->getPersistAchievementCompletePercent(achievement) : 0;
    // Rounded down, so a mission at 99.9 percent does not read as 100%.
    if (percent > 0) title += fmt::format(" ({}%)", static_cast<long>(std::floor(percent)));
    return title;
}

// The characters a title's progress may add to it.
constexpr const char* kProgressCharacters = " (0123456789%)";
constexpr int kRewardQuantityStyle = 57;

// The section has to be a json object, because value() throws on anything else;
// missionsPanelParams sees to that. A section that names no cell style gets style 1.
nlohmann::json cellStyleOf(vl::Context& context, const AchievementsDisplayParams& params) {
    return context.get<vl::VLStyle>().getCellStyle(params.style.value("cellStyle", nlohmann::json(1)));
}

// A coin reward is the one kind drawn with its quantity, so addCell and listContents both ask here
// and stay in step.
bool paysCoins(const nlohmann::json& reward) { return reward.value("credit", "") == kCreditCoins; }

}  // namespace

// The cells sit in an inner group that carries the centring shift, while the outer group carries
// the place, so moving the panel later does not disturb the centring.
AchievementsDisplay::AchievementsDisplay(vl::Context& context, ScreenElements& elements,
                                         const AchievementsDisplayParams& params)
    : context_(context), elements_(elements), group_(platform::Group::create()), timers_(context) {
    const nlohmann::json cellStyle = cellStyleOf(context, params);
    const double dx = number(params.style, "xOffset"), dy = number(params.style, "yOffset");
    auto cellsGroup = platform::Group::create();
    group_->insert(cellsGroup);
    for (std::size_t i = 0; i < params.achievements.size(); ++i) {
        // A null entry is skipped but keeps its step, leaving a gap in the block: the offset
        // counts positions in the list, not cells built.
        if (params.achievements[i] == nullptr) continue;
        addCell(*params.achievements[i], cellStyle, dx * static_cast<double>(i), dy * static_cast<double>(i));
        cellsGroup->insert(cells_.back().group);
    }
    // The cells' block centred on the place.
    const platform::Bounds bounds = cellsGroup->contentBounds();
    // Cells reaching from -21 to 121 down the block are shifted by -50. This is measured before
    // the outer group is moved, so the place does not enter into the bounds. An empty block has no
    // width and stays put.
    if (bounds.width() > 0) cellsGroup->setPosition(-(bounds.xMin + bounds.xMax) / 2, -(bounds.yMin + bounds.yMax) / 2);
    group_->setPosition(params.x, params.y);
}

// The timers' callbacks hold a bare pointer to this panel, so they have to be cancelled before the
// cells go.
AchievementsDisplay::~AchievementsDisplay() { stop(); }

// Lays out one cell with coordinates from its centre, y growing downwards. What is drawn here must
// also be listed in listContents, or it will not be got ready ahead.
void AchievementsDisplay::addCell(const nlohmann::json& achievement, const nlohmann::json& cellStyle, double x, double y) {
    Cell cell;
    // The record is pointed to, not copied: it must outlive the panel, and its completed flag is
    // read only when the cell's timer fires.
    cell.achievement = &achievement;
    cell.group = platform::Group::create();
    cell.group->setPosition(x, y);
    cell.tweens = std::make_unique<vl::VLTransitionControls>(context_.get<vl::VLTransitionImproved>());
    platform::Group& g = *cell.group;
    auto background = elements_.image(cellStyle.value("backgroundImages", nlohmann::json()), 0, 0, g);
    // Without a background picture the cell is laid out as if it were 290 by 42, so its texts
    // still find their places.
    const double width = background ? background->width() : 290, height = background ? background->height() : 42;
    const double left = -width / 2, top = -height / 2;
    const nlohmann::json info = achievement.value("info", nlohmann::json::object());
    const double rewardX = -left - kRewardInset;
    const double textLeft = left + number(cellStyle, "titleInsetLeft");
    // The room ends 4 units before the reward image. With a reward at 111 and a title starting at
    // -85, it is 111 - 12 - 4 + 85 = 180.
    const double textWidth = rewardX - kRewardHalfWidth - 4 - textLeft;
    // One line each: a second line would run out of the narrow cell, so a long
    // text is drawn smaller instead.
    fitToWidth(elements_.text(cellStyle.value("titleStyle", 1), titleWithProgress(context_, achievement), textLeft,
                              top + number(cellStyle, "titleInsetTop"), g, 0, 0),
               textWidth);
    const double descriptionLeft = left + number(cellStyle, "descriptionInsetLeft");
    fitToWidth(elements_.text(cellStyle.value("descriptionStyle", 1), info.value("descriptionLabel", ""), descriptionLeft,
                              top + number(cellStyle, "descriptionInsetTop"), g, 0, 0),
               rewardX - kRewardHalfWidth - 4 - descriptionLeft);
    if (auto image = elements_.image(info.value("image", nlohmann::json()), left + kIconInset, 0, g)) image->setScale(0.7, 0.7);
    const nlohmann::json reward = info.value("reward", nlohmann::json::object());
    const bool coins = paysCoins(reward);
    // A coin image moves up by 7 to make room for the quantity drawn below it; other rewards stay
    // centred.
    if (auto image = elements_.image(reward.value("image", nlohmann::json()), rewardX, coins ? -7 : 0, g)) {
        image->setScale(0.7, 0.7);
    }
    if (coins) elements_.text(kRewardQuantityStyle, static_cast<long>(number(reward, "quantity")), rewardX, 10, g);
    // Built now but hidden, so that complete() has only to reveal it. It stays null when the style
    // names no mark, and the cell then never pops.
    cell.completedImage = elements_.image(cellStyle.value("completedImage", nlohmann::json()), 0, 0, g);
    if (cell.completedImage) cell.completedImage->setVisible(false);
    cells_.push_back(std::move(cell));
}

// Follows addCell's choice of styles, texts and images without building a panel, so a change in
// one belongs in the other.
void AchievementsDisplay::listContents(vl::Context& context, const AchievementsDisplayParams& params,
                                       ScreenContents& contents) {
    const nlohmann::json cellStyle = cellStyleOf(context, params);
    const int titleStyle = cellStyle.value("titleStyle", 1), descriptionStyle = cellStyle.value("descriptionStyle", 1);
    for (const char* image : {"backgroundImages", "completedImage"}) contents.images.push_back(cellStyle.value(image, nlohmann::json()));
    // The percentage may have changed by the time the panel is built, so every character it could
    // use is listed besides the present title.
    contents.texts.push_back({titleStyle, kProgressCharacters});
    for (const nlohmann::json* achievement : params.achievements) {
        if (achievement == nullptr) continue;
        const nlohmann::json info = achievement->value("info", nlohmann::json::object());
        contents.texts.push_back({titleStyle, titleWithProgress(context, *achievement)});
        contents.texts.push_back({descriptionStyle, info.value("descriptionLabel", "")});
        contents.images.push_back(info.value("image", nlohmann::json()));
        const nlohmann::json reward = info.value("reward", nlohmann::json::object());
        contents.images.push_back(reward.value("image", nlohmann::json()));
        if (paysCoins(reward)) {
            contents.texts.push_back({kRewardQuantityStyle, fmt::format("{}", static_cast<long>(number(reward, "quantity")))});
        }
    }
}

void AchievementsDisplay::start() {
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        // The callback keeps an index, which stays valid because cells are added only in the
        // constructor. The delay is read here, so a change to it must come before this call.
        timers_.startTimer(delay * static_cast<double>(i + 1), [this, i](const vl::TimerFiring&) {
            Cell& cell = cells_[i];
            if (cell.achievement != nullptr && cell.achievement->value("completed", false)) complete(cell);
        });
    }
}

void AchievementsDisplay::complete(Cell& cell) {
    if (!cell.completedImage) return;
    cell.completedImage->setVisible(true);
    if (auto* audio = context_.find<vl::VLAudio>()) audio->playSound(audio->sound("kSFXAchievementCheck"));
    // The pop runs from this small size up to full scale, so the size is set before the transition
    // starts.
    cell.completedImage->setScale(0.2, 0.2);
    vl::VLTweenParams pop;
    pop.xScale = pop.yScale = 1;
    pop.time = 500;
    pop.transition = "outElastic";
    // Started through the cell's own controls, because those are what stop() cancels.
    cell.tweens->startTransition(
        context_.get<vl::VLTransitionImproved>().to(vl::VLDisplayTweenTarget::of(cell.completedImage), pop));
}

void AchievementsDisplay::stop() {
    // Timers go first, so that no cell can begin a new pop after its transitions were cancelled.
    // The results screen calls this on hiding and again on destruction, so it has to bear repeated
    // calls.
    timers_.stopAllTimers();
    for (Cell& cell : cells_) cell.tweens->cancelAllTransitions();
}

}  // namespace pv
