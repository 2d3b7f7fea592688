// TableViews: the shop's cells and the lists that hold them.
#include "pondvault/screens/ScreenShop/TableViews.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/display/Shapes.h"
#include "pondvault/config/Constants.h"
#include "vlplinthlibrary/controls/VLLevelIndicator.h"
#include "vlplinthlibrary/controls/VLScrollList.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/controls/WidgetButton.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"

namespace pv {

using nlohmann::json;

namespace {

// The cell's parts, lowest first: what is drawn above what.
enum Layer { kBox, kTitle, kDescription, kHighlight, kIcon, kBuyButtons, kExtraButtons, kCheckbox, kAmount, kLevel, kLock };

// Where the members of the family differ.
struct KindPlacement {
    // Left edge, in cell coordinates, shared by the title and the description; the description's
    // wrapping width is measured from it too.
    double textLeft;
    platform::Point highlight, checkbox, amount;
    // True puts the words "Use It?" on both checkbox states; the list member alone has them.
    bool checkboxLabel;
};

// The tables are function statics, so the returned reference stays valid for as long as the
// program runs. Any kind without a case of its own gets the list placement.
const KindPlacement& placementOf(ShopCellKind kind) {
    static const KindPlacement kList{-100, {-150, 3}, {140, -35}, {-150, -30}, true};
    static const KindPlacement kCells{-105, {-150, 3}, {-25, 50}, {-90, -30}, false};
    static const KindPlacement kUpgrade{-110, {-150, 4}, {100, 10}, {-150, -30}, false};
    switch (kind) {
        case ShopCellKind::Cells: return kCells;
        case ShopCellKind::Upgrade: return kUpgrade;
        default: return kList;
    }
}

// Used both when the cell is built and by setImage, so a later icon lands on the same spot as the
// first.
constexpr platform::Point kIconCentre{-160, 0};
constexpr platform::Point kBuyButtonsCorner{190, 37};  // bottom-right corner of the buy-button group
constexpr platform::Point kLevelCentre{30, -35};
// kTitleY is the middle of the title line, because the title is placed by its centre left, while
// kDescriptionY is the top of the description, which is placed by its top left.
constexpr double kTitleY = -26, kDescriptionY = -13, kDescriptionWidth = 210;
constexpr double kUpgradeLevelGap = 5, kUpgradeLevelY = -24;
constexpr double kDescriptionButtonGap = 4;

// The description's wrapping width: 210, or less where the buy buttons'
// column begins sooner, so that no line runs under a price button.
double shopDescriptionWrap(vl::Context& context, const json& style, double left) {
    // Takes the widest of the buy buttons' style widths. For a list cell (left -100) with buttons
    // 80 wide the room is 190 - 80 - 4 + 100 = 206, so the text wraps at 206; with buttons 60 wide
    // it would be 226, and the cap of 210 applies.
    double column = 0;
    // The cell style decides, not the products on sale. setProducts can show or hide buttons later
    // without wrapping the description again, so the width has to suit every button the style
    // provides for.
    for (const char* field : {"buyIAPButtonStyle", "buyCoinsButtonStyle", "buyFacebookButtonStyle"}) {
        if (!style.contains(field) || style[field].is_null()) continue;
        const json size = context.get<vl::VLStyle>().getButtonParamsForStyle(vl::StyleRef(style[field])).options;
        column = std::max(column, size.value("width", 0.0));
    }
    // No buy-button style names a width, so there is no column to keep clear of.
    if (column <= 0) return kDescriptionWidth;
    return std::min(kDescriptionWidth, kBuyButtonsCorner.x - column - kDescriptionButtonGap - left);
}

// A consumable never counts as owned, however often it was bought, so its buttons stay on offer. A
// null product is not owned either.
bool isOwned(const vl::ProductPtr& product) {
    return product && !product->consumable && product->alreadyBoughtProduct();
}

// What the coins button reads: the price in coins (0 for a product priced
// only in another credit).
std::string coinsPriceLabel(const vl::Product& product) {
    // Credits are doubles; rounding to the nearest whole number, halves away from zero, makes 99.5
    // read "100".
    const double price = product.chargedCreditsOfType(std::string(kCreditCoins));
    return fmt::format("{}", static_cast<long long>(std::llround(price)));
}

vl::ImageParams imageOf(const json& record) { return vl::ImageParams::fromJson(record); }

}  // namespace

// --- building ----------------------------------------------------------------

std::shared_ptr<ShopCell> ShopCell::create(vl::Context& context, ShopCellKind kind, ShopCellParams params) {
    // Building is a second step because the button and checkbox handlers call shared_from_this,
    // which works only once a shared_ptr owns the cell and would throw inside the constructor. If
    // build throws, the caller gets no cell.
    auto cell = std::make_shared<ShopCell>(Private{}, context, kind, std::move(params));
    cell->build();
    return cell;
}

ShopCell::ShopCell(Private, vl::Context& context, ShopCellKind kind, ShopCellParams params)
    : context_(context), kind_(kind), p_(std::move(params)) {}

// The tween engine is the library's: a cell outliving the library leaves its tweens alone.
ShopCell::~ShopCell() {
    if (highlightTweens_ && context_.find<vl::VLTransitionImproved>() != nullptr) highlightTweens_->cancelAllTransitions();
}

// Keeps the children in the order of Layer, whatever order the builders run in. With box (0),
// title (1) and icon (4) present, a highlight (3) finds the icon as the first higher layer, at
// offset 2, and becomes child 3, between title and icon. Parts of equal layer stay in order of
// insertion, the later one above.
void ShopCell::insertAt(std::shared_ptr<platform::DisplayObject> object, int layer) {
    // A part that could not be made is skipped here, so builders may pass on a null result.
    if (!object) return;
    auto at = std::find_if(layers_.begin(), layers_.end(), [layer](const auto& entry) { return entry.first > layer; });
    const int index = static_cast<int>(at - layers_.begin()) + 1;
    // layers_ mirrors the group's children one for one, which is what makes the computed index
    // valid; a child slipped in among them without an entry here would shift all later ones. The
    // raw pointer must be taken before the object is moved into insert below.
    layers_.insert(at, {layer, object.get()});
    insert(index, std::move(object));
}

// Drawing order comes from the layers, not from the order of these calls. One order does matter:
// the texts come before the level indicator, which an upgrade cell places by the title's measured
// bounds.
void ShopCell::build() {
    auto& style = context_.get<vl::VLStyle>();
    // The resolved style is kept in the cell because every builder below reads its own fields from
    // it.
    style_ = style.getCellStyle(vl::StyleRef(p_.cellStyle));
    // The box is the one part every cell must have, so a style without it is an error, whereas a
    // missing text or button style falls back to style 1.
    if (!style_.contains("boxStyle")) throw vl::Error("ERROR : TableViews : newCell - the cell style has no boxStyle");
    json box{{"style", style_["boxStyle"]}, {"x", 0}, {"y", 0}, {"width", p_.width}, {"height", p_.height}};
    insertAt(style.newBox(box), kBox);
    buildTexts();
    buildHighlight();
    if (!p_.image.is_null()) {
        icon = style.newImage(imageOf(p_.image));
        if (icon) icon->setPosition(kIconCentre.x, kIconCentre.y);
        insertAt(icon, kIcon);
    }
    buildBuyButtons();
    buildExtraButtons();
    buildCheckbox();
    buildAmount();
    buildLevelIndicator();
    buildLock();
}

// Title and description start at the member's left edge; the description wraps and grows downward.
void ShopCell::buildTexts() {
    auto& style = context_.get<vl::VLStyle>();
    const double left = placementOf(kind_).textLeft;
    // Shared by both texts: only the description passes a wrapping width, so the title stays on
    // one line's worth of parameters with no width set.
    auto aligned = [&](const char* styleField, const std::string& label, vl::ReferencePoint point, double y,
                       std::optional<double> wrapWidth) {
        vl::StyledTextParams text;
        text.style = vl::StyleRef(style_.value(styleField, json(1)));
        text.label = label;
        text.referencePoint = point;
        text.x = left, text.y = y;
        if (wrapWidth) text.width = *wrapWidth, text.height = 0;
        return style.newAlignedText(std::move(text));
    };
    if (p_.titleLabel) {
        title = aligned("titleStyle", *p_.titleLabel, vl::ReferencePoint::CenterLeft, kTitleY, std::nullopt);
        insertAt(title, kTitle);
    }
    if (p_.descriptionLabel) {
        description = aligned("descriptionStyle", *p_.descriptionLabel, vl::ReferencePoint::TopLeft, kDescriptionY,
                              shopDescriptionWrap(context_, style_, left));
        insertAt(description, kDescription);
    }
}

void ShopCell::buildHighlight() {
    // Without this field the cell has neither highlight nor tween controls, and playHighlight
    // returns at once.
    if (!style_.contains("highlight")) return;
    const json& record = style_["highlight"];
    // The record is {image} or the image parameters themselves.
    highlight = context_.get<vl::VLStyle>().newImage(imageOf(record.contains("image") ? record["image"] : record));
    if (!highlight) return;
    const platform::Point at = placementOf(kind_).highlight;
    highlight->setPosition(at.x, at.y);
    highlight->setVisible(false);
    // Created only once the image exists, so tween controls imply a highlight. All tweens of the
    // highlight are started through them, which lets one call cancel the lot.
    highlightTweens_ = std::make_unique<vl::VLTransitionControls>(context_.get<vl::VLTransitionImproved>());
    insertAt(highlight, kHighlight);
}

// Makes one buy button and puts it into buyButtonsGroup, which must already exist. The position of
// 0, 0 is provisional, as layBuyButtons sets the real one; a null style means style 1.
std::shared_ptr<vl::WidgetButton> ShopCell::buyButton(const char* id, const json& style, ShopCellAction action) {
    json params{{"id", id}, {"style", style.is_null() ? json(1) : style}, {"x", 0}, {"y", 0}};
    vl::ButtonHandlers handlers;
    // The cell holds the button and the button holds this handler, so a strong pointer would close
    // a cycle and the cell would never be destroyed.
    std::weak_ptr<ShopCell> weak = std::static_pointer_cast<ShopCell>(shared_from_this());
    handlers.onRelease = [weak, action = std::move(action)](const platform::TouchEvent&) {
        auto cell = weak.lock();
        if (cell && action) action(*cell);
    };
    // Anything other than a WidgetButton becomes null here, stays out of the group, and is passed
    // over by the code that shows and lays out the buttons.
    auto button = std::dynamic_pointer_cast<vl::WidgetButton>(context_.get<vl::VLStyle>().newButton(params, handlers));
    if (button) buyButtonsGroup->insert(button);
    return button;
}

// All three buttons are made whatever the cell sells at first, so that setProducts can later show
// any of them without building anything.
void ShopCell::buildBuyButtons() {
    buyButtonsGroup = platform::Group::create();
    // The group's place is its bounding box's bottom-right corner, whatever its buttons do.
    buyButtonsGroup->setAnchorChildren(true);
    buyButtonsGroup->setAnchor(1, 1);
    buyButtonsGroup->setPosition(kBuyButtonsCorner.x, kBuyButtonsCorner.y);
    buyIAPButton = buyButton("btiAP", style_.value("buyIAPButtonStyle", json()), p_.buyIAPButtonOnRelease);
    buyCoinsButton = buyButton("btCredits", style_.value("buyCoinsButtonStyle", json()), p_.buyCoinsButtonOnRelease);
    buyFacebookButton =
        buyButton("btFacebook", style_.value("buyFacebookButtonStyle", json()), p_.buyFacebookButtonOnRelease);
    insertAt(buyButtonsGroup, kBuyButtons);
    // Comes last because it shows, labels and places the buttons made above.
    setProducts({p_.productIAP, p_.productCoin, p_.facebookProduct, p_.facebookProductKey, p_.facebookShareInfo});
}

void ShopCell::buildExtraButtons() {
    auto& style = context_.get<vl::VLStyle>();
    // The entries bring their own positions in their parameters. One that yields no button takes
    // no place in `buttons`, so indices count the buttons made: if the second of three entries
    // yields none, index 2 means the third.
    for (ShopExtraButton& entry : p_.buttons) {
        auto button = style.newButton(entry.params, entry.handlers);
        if (!button) continue;
        button->setVisible(entry.isVisible.value_or(true));
        buttons.push_back(button);
        insertAt(button, kExtraButtons);
    }
}

void ShopCell::buildCheckbox() {
    if (!p_.checkbox) return;
    const bool labelled = placementOf(kind_).checkboxLabel;
    // The states are named by JSON booleans, true for ticked and false for empty. setSelected and
    // getSelected depend on these names being booleans.
    auto state = [&](bool value, const char* styleField) {
        json record{{"state", value}, {"style", style_.value(styleField, json(1))}};
        if (labelled) record["label"] = "Use It?";
        return record;
    };
    json params{{"states", json::array({state(true, "checkboxStyle2"), state(false, "checkboxStyle1")})},
                {"initialState", p_.checkbox->selected}};
    vl::ButtonHandlers onRelease;
    std::weak_ptr<ShopCell> weak = std::static_pointer_cast<ShopCell>(shared_from_this());
    onRelease.onRelease = [weak](const platform::TouchEvent& event) {
        auto cell = weak.lock();
        // p_.checkbox can be read without a test because the control is built only when those
        // parameters are present.
        if (cell && cell->p_.checkbox->onReleaseCheckbox) cell->p_.checkbox->onReleaseCheckbox(*cell, event);
    };
    checkbox = std::dynamic_pointer_cast<vl::VLStateButton>(
        context_.get<vl::VLStyle>().newStateButton(params, {onRelease, onRelease}));
    if (!checkbox) return;
    checkbox->setAnchorChildren(true);
    // Anchored at the top left, so the placement gives the checkbox's corner rather than its
    // centre, and a longer label grows to the right.
    checkbox->setAnchor(0, 0);
    const platform::Point corner = placementOf(kind_).checkbox;
    checkbox->setPosition(corner.x, corner.y);
    checkbox->setVisible(p_.checkbox->isEnabled.value_or(true));
    insertAt(checkbox, kCheckbox);
}

void ShopCell::buildAmount() {
    if (!p_.amountCredit) return;
    json params{{"style", style_.value("amountHolderStyle", json(1))}, {"label", ""}};
    amountHolder = context_.get<vl::VLStyle>().newHolder(params);
    const platform::Point at = placementOf(kind_).amount;
    amountHolder->setPosition(at.x, at.y);
    insertAt(amountHolder, kAmount);
    // Fills in the empty label. It has to follow the assignment of amountHolder, since
    // updateAmount does nothing while that is null.
    updateAmount();
}

void ShopCell::buildLevelIndicator() {
    if (!p_.levelIndicator) return;
    if (!style_.contains("levelIndicator")) {
        throw vl::Error("ERROR : TableViews : newCell - the cell style has no levelIndicator");
    }
    const json& record = style_["levelIndicator"];
    vl::VLLevelIndicatorParams params;
    // One pair of empty and full images per marker, all alike: a maxLevel of 3 gives three pairs,
    // and currentLevel then sets the level shown at first.
    for (int i = 0; i < p_.levelIndicator->maxLevel; ++i) {
        params.levels.push_back({record.value("emptyImage", json()), record.value("fullImage", json())});
    }
    const json offset = record.value("imageOffset", json::object());
    params.offsetX = offset.value("x", 0.0), params.offsetY = offset.value("y", 0.0);
    // Width and height are passed on only when the style gives them; otherwise they stay unset
    // rather than becoming zero.
    if (offset.contains("width")) params.width = offset["width"].get<double>();
    if (offset.contains("height")) params.height = offset["height"].get<double>();
    params.initialLevel = p_.levelIndicator->currentLevel;
    levelIndicator = vl::VLLevelIndicator::newDiscreteIndicator(context_, params);
    levelIndicator->setAnchorChildren(true);
    // An upgrade cell without a title has nothing to follow, so it takes the fixed centre like the
    // other kinds.
    if (kind_ == ShopCellKind::Upgrade && title) {
        // Follows the title: its left centre just after the title's right end.
        levelIndicator->setAnchor(0, 0.5);
        // localBounds is in the title's own coordinates, and the transform carries it into the
        // cell's. A title starting at -110 and 80 wide ends at -30, which puts the indicator's
        // left edge at -25.
        const platform::Bounds titleBounds = title->localTransform().applyToBounds(title->localBounds());
        levelIndicator->setPosition(titleBounds.xMax + kUpgradeLevelGap, kUpgradeLevelY);
    } else {
        levelIndicator->setPosition(kLevelCentre.x, kLevelCentre.y);
    }
    insertAt(levelIndicator, kLevel);
}

void ShopCell::buildLock() {
    // Without lock parameters there is no lockedGroup, so later calls of setLocked do nothing and
    // locked() stays false.
    if (!p_.locked) return;
    if (!style_.contains("lockedImage")) throw vl::Error("ERROR : TableViews : newCell - the cell style has no lockedImage");
    auto& style = context_.get<vl::VLStyle>();
    lockedGroup = platform::Group::create();
    // Swallows every touch over the cell, so nothing beneath can be pressed.
    auto shield = platform::Rect::create(p_.width, p_.height);
    // Invisible objects normally take no touches, so the shield must also be made hit-testable to
    // do its work unseen.
    shield->setVisible(false);
    shield->setHitTestable(true);
    shield->addTouchListener([](const platform::TouchEvent&) { return true; });
    // The shield goes in first, so the image and the text are drawn above it.
    lockedGroup->insert(shield);
    if (auto image = style.newImage(imageOf(style_["lockedImage"]))) lockedGroup->insert(image);
    vl::StyledTextParams text;
    text.style = vl::StyleRef(style_.value("lockedTextStyle", json(1)));
    text.label = p_.locked->text;
    if (auto label = style.newText(std::move(text))) lockedGroup->insert(label);
    insertAt(lockedGroup, kLock);
    // Applies the starting state through the setter, so that visibility and locked_ agree from the
    // beginning.
    setLocked(p_.locked->isLocked);
}

// --- operations --------------------------------------------------------------

void ShopCell::setTitle(const std::string& text) {
    if (title) vl::setDisplayText(*title, text);
}

void ShopCell::setDescription(const std::string& text) {
    if (description) vl::setDisplayText(*description, text);
}

void ShopCell::setImage(const json& imageParams) {
    auto image = context_.get<vl::VLStyle>().newImage(imageOf(imageParams));
    // Tested before anything is changed: when no image can be made, the cell keeps the icon it
    // has.
    if (!image) return;
    image->setPosition(kIconCentre.x, kIconCentre.y);
    // Above everything the cell shows; an earlier icon stays beneath.
    icon = image;
    insert(icon);
}

void ShopCell::setBuyButtonsIsVisible(bool isVisible) {
    // Sets visibility alone, for all three alike, without asking which products exist;
    // layBuyButtons is where each button is matched to its product.
    for (auto* button : {buyIAPButton.get(), buyCoinsButton.get(), buyFacebookButton.get()}) {
        if (button) button->setVisible(isVisible);
    }
}

bool ShopCell::alreadyBoughtProduct() const {
    const ShopCellProducts& p = products_;
    // A cell with nothing to sell counts as bought. That is how setProducts(), called with its
    // empty default, hides the buy buttons.
    if (!p.productIAP && !p.productCoin && !p.facebookProduct) return true;
    bool socialOwned = isOwned(p.facebookProduct);
    if (p.facebookProductKey) {
        auto* settings = context_.find<vl::VLSettingsFile>();
        // When a settings key is given, it alone decides whether the social product is owned and
        // the product's own answer is dropped. Only a stored JSON true counts; a missing entry, a
        // number, a string or an absent settings module all mean not owned.
        socialOwned = settings && settings->read(*p.facebookProductKey, json(false)) == json(true);
    }
    // The products are different ways to pay for one thing, so owning any one of them is enough.
    return isOwned(p.productIAP) || isOwned(p.productCoin) || socialOwned;
}

void ShopCell::setProducts(ShopCellProducts products) {
    products_ = std::move(products);
    // Ownership is judged on the new products, so they have to be stored before this test.
    if (alreadyBoughtProduct()) {
        setBuyButtonsIsVisible(false);
        return;
    }
    layBuyButtons();
}

// Shown buttons stack from the bottom up: store, coins, social. Stacked
// buttons are drawn no taller than the step between them, so that each
// reads and answers as a button of its own; a lone button keeps its size.
void ShopCell::layBuyButtons() {
    const vl::ProductPtr& coin = products_.productCoin;
    const bool sellsForCoins = coin && coin->productIsCreditPurchaseable();
    // Listed from the bottom up. A product alone does not earn its button a place: the store
    // product must be an in-app purchase and the coin product purchasable with credits, while the
    // social one need only be present.
    const std::pair<vl::WidgetButton*, bool> stack[] = {
        {buyIAPButton.get(), products_.productIAP && products_.productIAP->productIsIAP()},
        {buyCoinsButton.get(), sellsForCoins},
        {buyFacebookButton.get(), products_.facebookProduct != nullptr}};
    if (sellsForCoins && buyCoinsButton) buyCoinsButton->setLabel(coinsPriceLabel(*coin));
    // Counted ahead of the loop because the scale of the first button already depends on whether
    // others will stand above it.
    const auto shownCount = std::count_if(std::begin(stack), std::end(stack),
                                          [](const auto& entry) { return entry.first != nullptr && entry.second; });
    // Three shown buttons stand at y 25, -12 and -49. A hidden one uses up no slot, so coins and
    // social without a store button stand at 25 and -12.
    double slotY = kFirstButtonY;
    for (const auto& [button, shown] : stack) {
        if (button == nullptr) continue;
        button->setVisible(shown);
        if (!shown) continue;
        const double height = button->localBounds().height();
        // The limit is 37 - 3 = 34: a button 50 high in a stack is scaled by 34 / 50 = 0.68, and
        // one 30 high stays at 1. The height is the unscaled local one, so laying out again does
        // not shrink a button twice.
        const double scale = shownCount > 1 && height > kStackedButtonHeight ? kStackedButtonHeight / height : 1;
        // Set even when it is 1, so a button that was shrunk in a stack regains its size when it
        // is later shown alone.
        button->setScale(scale, scale);
        button->setPosition(0, slotY);
        slotY -= kButtonStep;
    }
}

void ShopCell::setButtonsIsVisible(bool isVisible) {
    for (auto& button : buttons) button->setVisible(isVisible);
}

void ShopCell::setButtonIsVisibleAtIndex(bool isVisible, std::size_t index) {
    // With two buttons, 1 and 2 are valid; 0 and 3 are ignored.
    if (index >= 1 && index <= buttons.size()) buttons[index - 1]->setVisible(isVisible);
}

void ShopCell::setCheckboxEnabled(bool isEnabled) {
    if (checkbox) checkbox->setVisible(isEnabled);
}

// Enabled means visible here: setCheckboxEnabled hides the checkbox without touching its state. A
// cell that has no checkbox reports false.
bool ShopCell::getCheckboxEnabled() const { return checkbox && checkbox->isVisible(); }

void ShopCell::setSelected(bool selected) {
    if (checkbox) checkbox->setState(vl::VLStateName(selected));
}

// Empty when there is no checkbox, no current state, or a state whose name is not a boolean, so
// callers can tell "not selected" from "cannot say".
std::optional<bool> ShopCell::getSelected() const {
    if (!checkbox || !checkbox->currentState()) return std::nullopt;
    const auto* value = std::get_if<bool>(&*checkbox->currentState());
    return value ? std::optional<bool>(*value) : std::nullopt;
}

// Reads the credit count at the moment of the call. The cell calls this once while building and
// does not watch the credits, so whoever changes them has to call it again.
void ShopCell::updateAmount() {
    if (!p_.amountCredit || !amountHolder) return;
    const double count = context_.get<vl::VLCredits>().getCredits(*p_.amountCredit);
    amountHolder->setValue(fmt::format("{}", static_cast<long long>(std::llround(count))));
}

void ShopCell::setLevel(int level) {
    if (levelIndicator) levelIndicator->setLevel(level);
}

void ShopCell::setLocked(bool isLocked) {
    // locked_ changes only together with a real overlay, so locked() cannot report a lock that the
    // cell has no means to show.
    if (!lockedGroup) return;
    lockedGroup->setVisible(isLocked);
    locked_ = isLocked;
}

// --- purchase highlight ------------------------------------------------------

void ShopCell::playHighlight(double holdMs) {
    // Plays grow, hold, shrink and fade as overlapping tweens. With holdMs 2000, the image fades
    // in over 0 to 250 ms and grows over 0 to 500, shrinks over 2000 to 2500, fades out over 2250
    // to 2500 and is then hidden.
    if (!highlight || !highlightTweens_) return;
    auto& engine = context_.get<vl::VLTransitionImproved>();
    auto target = vl::VLDisplayTweenTarget::of(highlight);
    // Tweens of an earlier play must stop before the values are reset, or they would go on
    // overwriting alpha, scale and rotation during the new one.
    highlightTweens_->cancelAllTransitions();
    highlight->setVisible(false);
    highlight->setAlpha(1);
    highlight->setScale(1, 1);

    // The exit is set up first, so it shrinks from full size whatever the entry does.
    vl::VLTweenParams exit;
    exit.xScale = exit.yScale = 0.001;
    exit.time = kHighlightGrowMs;
    exit.delay = holdMs;
    exit.transition = "inBack";
    std::weak_ptr<ShopCell> weak = std::static_pointer_cast<ShopCell>(shared_from_this());
    // Started from the exit's own start, so the fade fills the second half of the shrinking. It
    // goes through highlightTweens_ as well, so a new play or the destructor cancels it with the
    // rest.
    exit.onStart = [weak, target](vl::VLTweenTarget&) {
        auto cell = weak.lock();
        if (!cell) return;
        vl::VLTweenParams fade;
        fade.alpha = 0;
        fade.delay = kHighlightFadeMs;
        fade.time = kHighlightFadeMs;
        cell->highlightTweens_->startTransition(cell->context_.get<vl::VLTransitionImproved>().to(target, fade));
    };
    exit.onComplete = [weak](vl::VLTweenTarget&) {
        if (auto cell = weak.lock()) cell->highlight->setVisible(false);
    };
    highlightTweens_->startTransition(engine.to(target, exit));

    // The starting values of the entry. They are set after the exit tween has been made and before
    // the two entry tweens, which run from here to full alpha and size.
    highlight->setAlpha(0);
    highlight->setScale(0.001, 0.001);
    highlight->setVisible(true);
    vl::VLTweenParams appear;
    appear.alpha = 1;
    appear.time = kHighlightFadeMs;
    highlightTweens_->startTransition(engine.to(target, appear));
    vl::VLTweenParams grow;
    grow.xScale = grow.yScale = 1;
    grow.time = kHighlightGrowMs;
    grow.transition = "outBack";
    highlightTweens_->startTransition(engine.to(target, grow));
    spinHighlight();
}

// One turn per kHighlightTurnMs until the next playHighlight cancels it.
void ShopCell::spinHighlight() {
    vl::VLTweenParams turn;
    // Counts from the present angle, so a highlight replayed at 90 degrees turns on to 450 without
    // a jump.
    turn.rotation = highlight->rotation() + 360;
    turn.time = kHighlightTurnMs;
    std::weak_ptr<ShopCell> weak = std::static_pointer_cast<ShopCell>(shared_from_this());
    // Each finished turn starts the next. The weak pointer lets this chain end with the cell
    // instead of keeping it alive.
    turn.onComplete = [weak](vl::VLTweenTarget&) {
        if (auto cell = weak.lock()) cell->spinHighlight();
    };
    auto& engine = context_.get<vl::VLTransitionImproved>();
    highlightTweens_->startTransition(engine.to(vl::VLDisplayTweenTarget::of(highlight), turn));
}

// --- lists -------------------------------------------------------------------

std::shared_ptr<vl::VLScrollList> newTableView(vl::Context& context, StyledTableViewParams params) {
    auto& style = context.get<vl::VLStyle>();
    // When the style lookup returns nothing, an empty record stands in, giving a horizontal list
    // with an empty mask name, zero offsets and no borders from the style.
    const json record =
        style.getStyle(vl::StyleRef(params.style), style.getStyleSheet({}, "tableView"), "newTableView").value_or(json::object());
    vl::VLScrollListParams list;
    list.numItems = params.numItems;
    // The list passes two arguments to its callback; only the index is handed on.
    list.itemCallback = [callback = std::move(params.itemCallback)](int index, int) { return callback(index); };
    list.centerX = params.x, list.centerY = params.y;
    list.disableFocus = params.disableFocus;
    list.scrollMaskFile = record.value("mask", "");
    list.xOffset = record.value("xOffset", 0.0), list.yOffset = record.value("yOffset", 0.0);
    // A border that is missing or not a number stays unset, which is different from a border of 0.
    auto border = [&record](const char* name) -> std::optional<double> {
        if (record.contains(name) && record[name].is_number()) return record[name].get<double>();
        return std::nullopt;
    };
    list.leftBorder = border("leftBorder"), list.rightBorder = border("rightBorder");
    list.topBorder = border("topBorder");
    // Tested for presence, not value, so a caller's 0 also replaces the style's border.
    list.bottomBorder = params.bottomBorder ? params.bottomBorder : border("bottomBorder");
    // Any orientation other than "vertical" gives a horizontal list.
    if (record.value("orientation", "horizontal") == "vertical") {
        return vl::VLScrollList::newVerticalScrollList(context, std::move(list));
    }
    return vl::VLScrollList::newHorizontalScrollList(context, std::move(list));
}

namespace {

std::shared_ptr<vl::VLScrollList> shopList(vl::Context& context, ShopCellKind kind, int defaultStyle,
                                           ShopTableViewParams params) {
    // The callback outlives this function and may be copied with its std::function, so the items
    // sit behind a shared pointer and all copies use the same vector.
    auto items = std::make_shared<std::vector<ShopCellParams>>(std::move(params.itemsParams));
    StyledTableViewParams list;
    list.style = params.style.value_or(json(defaultStyle));
    list.numItems = static_cast<int>(items->size());
    // Cells are built only when the list needs them; the parameters wait here.
    list.itemCallback = [&context, kind, items, built = std::move(params.onCellBuilt)](
                            int index) -> std::shared_ptr<platform::DisplayObject> {
        // List indices start at 1, so index 1 takes items[0]. The parameters are copied, not
        // moved, which leaves the item intact should the same cell be built again.
        auto cell = ShopCell::create(context, kind, (*items)[static_cast<std::size_t>(index - 1)]);
        // Runs on a finished cell before the list receives it, so changes made here are in place
        // when it first appears.
        if (built) built(*cell, index);
        return cell;
    };
    list.x = params.x, list.y = params.y;
    list.disableFocus = params.disableFocus;
    list.bottomBorder = params.bottomBorder;
    return newTableView(context, std::move(list));
}

}  // namespace

// The frogs list defaults to table-view style 2 and the other two builders to style 1; a style in
// the parameters takes precedence.
std::shared_ptr<vl::VLScrollList> newListTableView(vl::Context& context, ShopTableViewParams params) {
    return shopList(context, ShopCellKind::List, 2, std::move(params));
}

std::shared_ptr<vl::VLScrollList> newCellsTableView(vl::Context& context, ShopTableViewParams params) {
    return shopList(context, ShopCellKind::Cells, 1, std::move(params));
}

std::shared_ptr<vl::VLScrollList> newUpgradeTableView(vl::Context& context, ShopTableViewParams params) {
    return shopList(context, ShopCellKind::Upgrade, 1, std::move(params));
}

}  // namespace pv
