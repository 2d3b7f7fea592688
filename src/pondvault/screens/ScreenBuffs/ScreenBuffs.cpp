// ScreenBuffs: the boosts overlay's cards, purchases and refresh.
#include "pondvault/screens/ScreenBuffs/ScreenBuffs.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/display/Shapes.h"
#include "pondvault/config/Constants.h"
#include "pondvault/screens/GameScreen.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLShop.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace pv {

using nlohmann::json;

namespace {

// Shows a row of boost cards that are bought through the shop, with counters for coins and tokens.
// The kBoosts table drives it: create() builds one card per entry, and a card's place in buffs_
// equals its table index, by which a tap finds it. A tap on a card not yet taken only starts a
// purchase; the did-buy notification then leads to refresh(), which reads the balances again and
// updates cards and counters. The listeners live from didShow() to willHide().
struct BoostDefinition {
    std::string_view credit, product;
    const char* image;
    const char* description;
    std::string_view offerPack;
    std::string_view offerCredit;  // what the pack gives, named in the message
    const char* offerFormat;
};

constexpr const char* kTokensOffer = "You don't have enought tokens. Want to buy a pack of %d tokens?";
constexpr const char* kCoinsOffer = "You don't have enought coins. Want to buy a pack of %d coins?";

// The order here is the cards' order from left to right. An entry's pack, offer credit and message
// belong together: the amount in the message is what the pack gives of that credit, so changing
// one means changing the others.
const std::array<BoostDefinition, 4> kBoosts{{
    {kCreditBuff1, kProductBuff1, "icon_boost_redfly", "Red Fireflies\n(worth 2x)\nafter 5000m", kProductTokensPack3,
     kCreditTokens, kTokensOffer},
    {kCreditBuff2, kProductBuff2, "icon_boost_bluefly", "Blue Fireflies\n(worth 3x)\nafter 10000m",
     kProductTokensPack3, kCreditTokens, kTokensOffer},
    {kCreditBuff3, kProductBuff3, "icon_boost_lilypads", "More\nLillypads", kProductCoinsPack3, kCreditCoins,
     kCoinsOffer},
    {kCreditBuff4, kProductBuff4, "icon_boost_radar", "Gem Bug\nRadar", kProductCoinsPack3, kCreditCoins, kCoinsOffer},
}};

// Styles of the overlay's elements.
constexpr double kBuffsPlayScale = 0.92;
constexpr int kBuffsBackgroundStyle = 4, kBuffsTitleStyle = 40, kBuffsPlayStyle = 20, kBuffsTakenStyle = 50, kBuffsNotTakenStyle = 51;
constexpr int kDescriptionStyle = 44, kUsingStyle = 46, kCoinPriceHolder = 5, kTokenPriceHolder = 6;
constexpr int kTokensCounter = 4, kCoinsCounter = 2;
constexpr double kDescriptionWidth = 90;
constexpr double kDescriptionTop = 0.44;  // of the card's height: just under the tallest boost image
constexpr double kCardRim = 20;           // the card's rim under its face
constexpr double kUsingLift = 8;          // "Using" stands that far above the face's bottom
constexpr double kPriceGap = 3;           // between the description and the price badge
constexpr double kBuffsCornerMargin = 2;  // between the corner counters and the screen's edges, the title and the cards

std::string offerText(const char* format, const vl::ProductPtr& pack, std::string_view credit) {
    const double quantity = pack ? pack->purchasedCreditsOfType(std::string(credit)) : 0;
    std::string text = format;
    text.replace(text.find("%d"), 2, fmt::format("{}", static_cast<long long>(quantity)));
    return text;
}

std::string imageSheetPath() { return inResources(buffsScreenResourcesFolder) + "Buffs-sheet.png"; }
std::string sheetInfoPath() { return inResources(buffsScreenResourcesPath) + "Buffs-sheet"; }

}  // namespace

// The did-buy listener captures `this`, so it has to go even when the overlay is destroyed without
// being hidden.
ScreenBuffs::~ScreenBuffs() { stopListening(); }

// Balances are read on each call and not kept, so refresh() sees the new amounts after a purchase.
double ScreenBuffs::credits(std::string_view name) const {
    return context_.get<vl::VLCredits>().getCredits(std::string(name));
}

// Counters and prices show whole numbers without a fraction.
json ScreenBuffs::shown(double amount) { return static_cast<long long>(std::llround(amount)); }

void ScreenBuffs::create(const platform::SceneEvent&) {
    loadMenuSounds();
    platform::Group& view = *this->view();
    const vl::ScreenGeometry screen = this->screen();
    swallower_ = addBackground(kBuffsBackgroundStyle, &view, ScreenElements::Fit::cover);
    auto title = addText(kBuffsTitleStyle, "Choose your Boosts", screen.centerX, screen.screenTop + 25, &view);
    play_ = addButton({{"style", kBuffsPlayStyle}, {"label", "Play"}, {"x", screen.centerX}, {"y", screen.screenBottom - 28}},
                      [this] { play(); }, &view);
    // Drawn a little smaller: at full size its frame would hang 2 units below the screen.
    if (play_) play_->setScale(kBuffsPlayScale, kBuffsPlayScale);

    // One row of cards, centred on the screen.
    const auto size = style().getButtonParamsForStyle(vl::StyleRef(kBuffsNotTakenStyle)).options;
    const double width = size.value("width", 114.0), height = size.value("height", 210.0);
    // The row spans three spacings plus one card. If the spacing were 120 and a card 114 wide,
    // that is 474, so the row would begin 237 left of the centre and end 237 right of it.
    const double rowLeft = screen.centerX - (kCardSpacing * (kBoosts.size() - 1) + width) / 2;
    const double top = screen.centerY - height / 2 - 2;
    for (size_t i = 0; i < kBoosts.size(); ++i) buildCard(i, rowLeft + kCardSpacing * i, top);

    // The coins counter in the top right corner, the tokens counter under it,
    // both drawn as large as the corner beside the title and above the cards
    // allows, up to the price badges' size.
    holder_ = addHolder(kCoinsCounter, shown(credits(kCreditCoins)), 0, 0, &view);
    tokensHolder_ = addHolder(kTokensCounter, shown(credits(kCreditTokens)), 0, 0, &view);
    // The title's right end limits the counters on the left; without a title they may reach to the
    // screen's centre.
    const double left = title ? title->contentBounds().xMax + kBuffsCornerMargin : screen.centerX;
    const double room = top - kBuffsCornerMargin - (screen.screenTop + kBuffsCornerMargin);
    double stackWidth = 0, stackHeight = 0;
    // Measured before scaling: the wider counter gives the stack's width, the sum of both its
    // height.
    for (const auto& counter : {holder_, tokensHolder_}) {
        if (!counter) continue;
        stackWidth = std::max(stackWidth, counter->contentWidth());
        stackHeight += counter->contentHeight();
    }
    const double right = screen.screenRight - kBuffsCornerMargin;
    // The tightest limit wins: a stack 50 high with room for 40 allows 0.8, and 120 wide with room
    // for 108 allows 0.9, so 0.8 is used unless kPriceScale is smaller. With no counter the height
    // is 0, and the test avoids dividing by it.
    const double scale = stackHeight > 0 ? std::min({kPriceScale, room / stackHeight, (right - left) / stackWidth}) : 1;
    double below = screen.screenTop + kBuffsCornerMargin;
    for (const auto& counter : {holder_, tokensHolder_}) {
        if (!counter) continue;
        // Scaled before it is measured, and still at 0, 0, so its bounds are offsets from its own
        // origin at the final size. With xMax 30 and `right` at 478 it goes to x = 448; its height
        // then moves `below` down for the next counter.
        counter->setScale(scale, scale);
        const platform::Bounds box = counter->contentBounds();
        counter->setPosition(right - box.xMax, below - box.yMin);
        below += box.height();
    }
}

// Has to run in table order, since the push_back at the end decides which index a card gets.
// Everything inside is placed from the card's top left corner, where its group stands.
void ScreenBuffs::buildCard(size_t index, double left, double top) {
    const BoostDefinition& boost = kBoosts[index];
    Card card;
    card.credit = std::string(boost.credit);
    auto* products = context_.find<vl::VLProducts>();
    // Without a product the card still appears, but it has no price badge and addBuff() does
    // nothing for it.
    card.product = products ? products->getProduct(std::string(boost.product)) : nullptr;
    card.offerProduct = std::string(boost.offerPack);
    vl::ProductPtr pack = products ? products->getProduct(card.offerProduct) : nullptr;
    card.offerMessage = offerText(boost.offerFormat, pack, boost.offerCredit);

    card.group = platform::Group::create();
    card.group->setPosition(left, top);
    view()->insert(card.group);
    const bool taken = credits(card.credit) > 0;
    json states{{"states",
                 {{{"style", kBuffsTakenStyle}, {"state", true}}, {{"style", kBuffsNotTakenStyle}, {"state", false}}}},
                {"initialState", taken}};
    vl::ButtonHandlers tap;
    // The handler keeps the index and not a reference, because buffs_ may move its cards in memory
    // as it grows. Both button states share it, and tapCard() tells them apart.
    tap.onRelease = [this, index](const platform::TouchEvent&) { tapCard(index); };
    card.button = std::dynamic_pointer_cast<vl::VLStateButton>(
        elements().contained("state button", [&] { return style().newStateButton(states, {tap, tap}); }));
    // If the button could not be built, the rest of the card is laid out at this fallback size.
    const double width = card.button ? card.button->contentWidth() : 114;
    const double height = card.button ? card.button->contentHeight() : 210;
    if (card.button) {
        card.button->setPosition(width / 2, height / 2);
        card.group->insert(card.button);
    }

    vl::ImageParams image;
    image.name = boost.image;
    image.imageSheet = imageSheetPath();
    image.sheetInfo = sheetInfoPath();
    if (auto picture = elements().contained("image", [&] { return style().newImage(image); })) {
        picture->setPosition(width / 2, height * 0.26);
        card.group->insert(picture);
    }
    vl::StyledTextParams description;
    description.style = vl::StyleRef(kDescriptionStyle);
    description.label = boost.description;
    description.width = kDescriptionWidth;
    description.align = "center";
    description.anchorY = 0;
    // The foot's room starts where the description ends, or at the description's top when no text
    // could be made.
    double descriptionBottom = height * kDescriptionTop;
    if (auto text = elements().contained("text", [&] { return style().newText(description); })) {
        text->setPosition(width / 2, height * kDescriptionTop);
        card.group->insert(text);
        descriptionBottom += text->contentHeight();
    }
    buildCardFoot(card, width, height, descriptionBottom);
    buffs_.push_back(std::move(card));
    // Comes after buildCardFoot(), because it shows or hides the badges and "Using" made there,
    // and works on the stored card, as the local one has been moved from.
    update(buffs_.back());
}

// "Using" and the price badges stand on the card's face, above its rim, a
// badge drawn as large as the room under the description allows.
void ScreenBuffs::buildCardFoot(Card& card, double width, double height, double descriptionBottom) {
    const double faceBottom = height - kCardRim;
    card.equipedString = addText(kUsingStyle, "Using", width / 2, faceBottom - kUsingLift, card.group.get());
    // On a card 210 high the face ends at 190 and the description starts at 92.4. If the text is
    // 48 high, the room is 190 - 140.4 - 3 = 46.6, so a badge 60 high is scaled to about 0.78, or
    // to kPriceScale if that is smaller.
    const double room = faceBottom - descriptionBottom - kPriceGap;
    auto price = [&](int holderStyle, std::string_view credit) -> std::shared_ptr<vl::VLLabelled> {
        const double amount = card.product ? card.product->chargedCreditsOfType(std::string(credit)) : 0;
        // A credit the product does not charge gets no badge, so its holder stays null and later
        // uses test for that.
        if (amount <= 0) return nullptr;
        auto holder = addHolder(holderStyle, shown(amount), width / 2, 0, card.group.get());
        if (!holder) return nullptr;
        const double scale = std::min(kPriceScale, room / holder->contentHeight());
        holder->setScale(scale, scale);
        // Reads the height again after scaling, so that the badge's lower edge meets the bottom of
        // the face.
        holder->setY(faceBottom - holder->contentHeight() / 2);
        return holder;
    };
    card.coinsHolder = price(kCoinPriceHolder, kCreditCoins);
    card.tokenHolder = price(kTokenPriceHolder, kCreditTokens);
}

// A boost counts as taken while the balance of its own credit is above zero; the button's state,
// the badges and "Using" all follow from that one test.
void ScreenBuffs::update(Card& card) {
    const bool taken = credits(card.credit) > 0;
    if (card.button) card.button->setState(vl::VLStateName(taken));
    // A price badge once hidden stays hidden: a taken boost is never given back.
    for (const auto& holder : {card.coinsHolder, card.tokenHolder}) {
        if (holder && taken) holder->setVisible(false);
    }
    if (card.equipedString) card.equipedString->setVisible(taken);
}

// Both registrations are guarded, 0 and an empty token meaning none, so showing the overlay again
// does not add a second listener.
void ScreenBuffs::didShow(const platform::SceneEvent&) {
    if (swallower_ && swallowListener_ == 0) {
        swallowListener_ = swallower_->addTouchListener([](const platform::TouchEvent&) { return true; });
    }
    if (!didBuy_) {
        didBuy_ = context_.get<vl::VLNotification>().registerListener(
            vl::kNotificationDidBuy, [this](vl::VLNotification&, const json&) { refresh(); });
    }
}

void ScreenBuffs::willHide(const platform::SceneEvent&) { stopListening(); }

// Resets both handles after use, so the destructor's call after willHide() finds nothing left to
// remove and didShow() can register again.
void ScreenBuffs::stopListening() {
    if (swallowListener_ != 0 && swallower_) swallower_->removeListener(swallowListener_);
    swallowListener_ = 0;
    if (didBuy_) {
        if (auto* center = context_.find<vl::VLNotification>()) center->deregister(didBuy_);
        didBuy_ = {};
    }
}

// Goes by the state the button shows, so a tap on a taken boost only plays the sound.
void ScreenBuffs::tapCard(size_t index) {
    playSound("kSFXButton1");
    const Card& card = buffs_.at(index);
    const bool showsNotTaken = card.button && card.button->currentState() == vl::VLStateName(false);
    if (showsNotTaken) addBuff(card);
}

// Hands the shop the currency pack and its message along with the boost. Nothing on the card
// changes here; that waits for the did-buy notification.
void ScreenBuffs::addBuff(const Card& card) {
    auto* shop = context_.find<vl::VLShop>();
    if (shop == nullptr || !card.product) return;
    shop->buy(card.product, false, card.offerProduct, card.offerMessage);
}

// The notification's data is not looked at, so every card is updated: a bought boost changes its
// own card, and a bought pack changes the counters.
void ScreenBuffs::refresh() {
    for (Card& card : buffs_) update(card);
    if (tokensHolder_) tokensHolder_->setValue(shown(credits(kCreditTokens)));
    if (holder_) holder_->setValue(shown(credits(kCreditCoins)));
}

void ScreenBuffs::play() {
    playSound("kSFXButton1");
    closeOverlay();
}

}  // namespace pv
