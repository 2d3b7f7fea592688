// ContentViews: the shop's tab contents and their buying.
#include "pondvault/screens/ScreenShop/ContentViews.h"

#include <fmt/format.h>

#include "platform/Json.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/RunSounds.h"
#include "pondvault/screens/GameScreen.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/controls/VLScrollList.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLSocialContracts.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLEconomyServices.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLShop.h"
#include "vlplinthlibrary/economy/VLUpgradableItems.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace pv {

using nlohmann::json;

namespace {

// Fills the three shop tabs (frogs, packs and upgrades) from fixed tables and the upgradable
// items, and carries out what their cells' buttons ask for. build() turns each entry into cell
// parameters with its products resolved and gives them to a table view, which makes the cells. A
// release comes back through a weak pointer to the content, which starts a purchase, posts to the
// wall or changes the chosen frog. After a purchase didBuyProduct() brings the built cells up to
// date. Cells are matched to their entries by one-based position, so table order matters
// throughout.
constexpr std::string_view kSFXButton1 = "kSFXButton1";
constexpr std::string_view kSFXCheckbox = "kSFXCheckbox";

// One entry of a catalogue table: a description is a text or
// {format, purchaseCredits} (the format's one placeholder gets the quantity
// of that credit which the entry's product grants).
struct CatalogueEntry {
    std::string_view key;  // the character (frogs) or nothing
    std::string title;
    json description;
    std::string icon;
    std::string_view product;  // empty: none
};

// Only the template and the credit's name are stored; describe() fills in the number once the
// products are known.
json described(const char* format, std::string_view credit) {
    return {{"format", format}, {"purchaseCredits", std::string(credit)}};
}

// The order is the order of the cells, and characterNames() is drawn from it, so adding or moving
// a frog keeps the two in step. The first frog has no product, which ownedAtBuild() takes as owned
// from the start.
const std::vector<CatalogueEntry>& frogsCatalogue() {
    static const std::vector<CatalogueEntry> frogs{
        {kCharacterType1, "Henry", "A green frog that loves swinging around.", "icon_frog00", {}},
        {kCharacterType2, "Moriarty", "Quite flamboyant for a swamp creature.", "icon_frog01", kProductCharacterType2},
        {kCharacterType3, "Barnabus", "Afraid of fish due to a tadpolehood trauma.", "icon_frog02", kProductCharacterType3},
        {kCharacterType4, "Samuel", "Is actually a toad. But no one toad you that, ok?", "icon_frog03", kProductCharacterType4},
        {kCharacterType5, "Sebastian", "Its favorite dish is steak and flies.", "icon_frog04", kProductCharacterType5},
        {kCharacterType6, "Atkinson", "Wishes he was at home watching Star Warts.", "icon_frog05", kProductCharacterType6},
        {kCharacterType7, "Nathaniel", "It may look cute, but it\u2019s actually venomous. ", "icon_frog06", kProductCharacterType7},
        {kCharacterType8, "Carlton", "A rare specimen. His favorite color is red.", "icon_frog07", kProductCharacterType8},
        {kCharacterType9, "Zachary", "Sometimes wonders if life is just a game.", "icon_frog08", kProductCharacterType9},
        {kCharacterType10, "Harrington", "Just ran away from a biology class.", "icon_frog09", kProductCharacterType10},
        {kCharacterType11, "Charles", "Not really a frog. But it changes colors!", "icon_frogchameleon", kProductCharacterType11},
    };
    return frogs;
}

// Each pack names one product, which resolveProducts() uses for both the store and the coin side.
// The entries carry no key, as no character is chosen here.
const std::vector<CatalogueEntry>& packsCatalogue() {
    static const std::vector<CatalogueEntry> packs{
        {{}, "No ads", "Remove ads from game", "icon_noads", kProductRemoveAds},
        {{}, "Firefly jar", described("%d flies for you to spend.", kCreditCoins), "icon_flypack01", kProductCoinsPack1},
        {{}, "Big firefly jar", described("%s inside this jar. That\u2019s way brighter!", kCreditCoins), "icon_flypack02",
         kProductCoinsPack2},
        {{}, "Huge firefly jar", described("%d inside, that\u2019s a croak load of fireflies!", kCreditCoins),
         "icon_flypack03", kProductCoinsPack3},
        {{}, "Enormous firefly jar", described("%d fireflies. More than there are stars in the sky!", kCreditCoins),
         "icon_flypack04", kProductCoinsPack4},
        {{}, "Gem Bug Pack", described("%d bugs from the world-famous boutique Buggari.", kCreditTokens),
         "icon_gembugpack01", kProductTokensPack1},
        {{}, "Gem Bug Swarm", described("%d beautiful gem bugs just for you.", kCreditTokens), "icon_gembugpack02",
         kProductTokensPack2},
        {{}, "Gem Bug Cloud", described("%d gem bugs for you to spend... with class!", kCreditTokens),
         "icon_gembugpack03", kProductTokensPack3},
        {{}, "Gem Bug Colony", described("%d inside. Colony-size fun!", kCreditTokens), "icon_gembugpack04",
         kProductTokensPack4},
    };
    return packs;
}

// Built once from the frogs' keys, so that the cell at position n stands for element n - 1.
const std::vector<std::string>& characterNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const CatalogueEntry& frog : frogsCatalogue()) list.emplace_back(frog.key);
        return list;
    }();
    return names;
}

// The order fixes which cell an upgrade gets, and refreshUpgrades() goes back from a cell's
// position to a name through this same list.
const std::vector<std::string>& upgradableItemNames() {
    static const std::vector<std::string> names{"kUpgradableItemMagnet", "kUpgradableItemBubble", "kUpgradableItemTurbo"};
    return names;
}

json shopIcon(const std::string& frame) {
    return imageInResources({{"name", frame},
                        {"imageSheet", std::string(shopResourcesFolder) + "Shop-sheet.png"},
                        {"sheetInfo", std::string(shopResourcesPath) + "Shop-sheet"}});
}

// Anything but a string, such as the null used for a missing field, gives no product, so callers
// can pass optional fields without testing them.
vl::ProductPtr productNamed(vl::Context& context, const json& name) {
    return name.is_string() ? context.get<vl::VLProducts>().getProduct(name.get<std::string>()) : nullptr;
}

// A product reference: a name (one product sold both ways) or {coin, iAP}.
void resolveProducts(vl::Context& context, const json& reference, ShopCellParams& params) {
    // In the object form either side may be left out, and that way of buying then has no product.
    if (reference.is_object()) {
        params.productIAP = productNamed(context, reference.value("iAP", json()));
        params.productCoin = productNamed(context, reference.value("coin", json()));
    } else {
        params.productIAP = params.productCoin = productNamed(context, reference);
    }
}

// A social reference: a product name, or {product, key, shareInfo}.
void resolveSocial(vl::Context& context, const json& reference, ShopCellParams& params) {
    // All three fields are cleared first, so a reference that is neither a string nor an object
    // leaves no social offer, whatever params held before.
    params.facebookProduct = nullptr;
    params.facebookProductKey.reset();
    params.facebookShareInfo = nullptr;
    if (reference.is_string()) {
        params.facebookProduct = productNamed(context, reference);
    } else if (reference.is_object()) {
        params.facebookProduct = productNamed(context, reference.value("product", json()));
        if (reference.contains("key") && reference["key"].is_string()) params.facebookProductKey = reference["key"].get<std::string>();
        params.facebookShareInfo = reference.value("shareInfo", json());
    }
}

bool productOwned(const vl::ProductPtr& product) {
    // A consumable can be bought again and so does not count as owned, however often it was
    // bought.
    return product && !product->consumable && product->alreadyBoughtProduct();
}

bool socialOwned(vl::Context& context, const ShopCellParams& params) {
    // When there is a key, the stored flag alone decides and the product is not asked. The value
    // must be the boolean true: a number 1 or a text does not match. shared() writes this flag
    // after a successful post.
    if (params.facebookProductKey) {
        auto* settings = context.find<vl::VLSettingsFile>();
        return settings && settings->read(*params.facebookProductKey, json(false)) == json(true);
    }
    return productOwned(params.facebookProduct);
}

// Owning through any one of the three ways is enough. nothingToSellIsOwned settles the case with
// no product at all: frogs pass true, so the free frog can be chosen, while upgrades pass false,
// so a level without an offer is not taken as bought.
bool ownedAtBuild(vl::Context& context, const ShopCellParams& params, bool nothingToSellIsOwned) {
    if (nothingToSellIsOwned && !params.productIAP && !params.productCoin && !params.facebookProduct) return true;
    return productOwned(params.productIAP) || productOwned(params.productCoin) || socialOwned(context, params);
}

double grantedQuantity(const ShopCellParams& params, const std::string& credit) {
    for (const vl::ProductPtr& product : {params.productIAP, params.productCoin, params.facebookProduct}) {
        // The first product present answers, in the order store, coins, social, even if it grants
        // none of this credit; the quantities are not added up.
        if (product) return product->purchasedCreditsOfType(credit);
    }
    return 0;
}

std::string describe(const json& description, const ShopCellParams& params) {
    if (description.is_string()) return description.get<std::string>();
    if (!description.is_object()) return {};
    std::string text = description.value("format", "");
    const std::string quantity =
        fmt::format("{}", static_cast<long long>(grantedQuantity(params, description.value("purchaseCredits", ""))));
    for (const char* placeholder : {"%d", "%s"}) {
        const auto at = text.find(placeholder);
        // Only the first placeholder found is replaced, and both spellings are two characters
        // long, hence the 2. The text is not run through a formatter, so other percent signs in it
        // stay as they are.
        if (at != std::string::npos) return text.replace(at, 2, quantity);
    }
    return text;
}

// The fallback for posts whose product brings no share info of its own; a missing configuration
// gives an empty object.
json shareInfoDefault(vl::Context& context) {
    const json config = vl::configurationModule(context, "VLFBConfig");
    return config.is_object() ? config.value("shareInfo", json::object()) : json::object();
}

// The prefix put before a library module's name when it is required; the default serves when no
// configuration root is registered.
std::string libraryPath(vl::Context& context) {
    const auto* root = context.find<vl::VLConfigRoot>();
    return root ? root->configVL.libPath : "vlplinthlibrary.";
}

}  // namespace

// --- building ----------------------------------------------------------------

std::shared_ptr<ShopContentView> ShopContentView::create(vl::Context& context, ShopContentKind kind,
                                                         std::optional<double> listBottom) {
    // Building is a second step because build() calls shared_from_this(), which works only once a
    // shared_ptr owns the object and so cannot be used in the constructor.
    auto content = std::make_shared<ShopContentView>(Private{}, context, kind, listBottom);
    content->build();
    return content;
}

std::shared_ptr<ShopContentView> listContentView(vl::Context& context, std::optional<double> listBottom) {
    return ShopContentView::create(context, ShopContentKind::Frogs, listBottom);
}

std::shared_ptr<ShopContentView> upgradeContentView(vl::Context& context, std::optional<double> listBottom) {
    return ShopContentView::create(context, ShopContentKind::Upgrades, listBottom);
}

std::shared_ptr<ShopContentView> cellsContentView(vl::Context& context, std::optional<double> listBottom) {
    return ShopContentView::create(context, ShopContentKind::Packs, listBottom);
}

const std::vector<std::string>& ShopContentView::characterOrder() const { return characterNames(); }
const std::vector<std::string>& ShopContentView::upgradeItems() const { return upgradableItemNames(); }

void ShopContentView::build() {
    ShopTableViewParams list;
    list.style = ShopContentLayout::kListStyle;
    list.x = ShopContentLayout::kListX, list.y = ShopContentLayout::kListY;
    list.disableFocus = true;
    list.bottomBorder = listBottom_;
    switch (kind_) {
        case ShopContentKind::Frogs: {
            list.itemsParams = frogsEntries();
            // The content holds the table, so a strong pointer in the table's callback could keep
            // both alive for good. The weak one makes the callback do nothing once the content has
            // gone.
            std::weak_ptr<ShopContentView> weak = std::static_pointer_cast<ShopContentView>(shared_from_this());
            list.onCellBuilt = [weak](ShopCell& cell, int index) {
                if (auto self = weak.lock()) self->frogCellBuilt(cell, index);
            };
            tableView_ = newListTableView(context_, std::move(list));
            break;
        }
        case ShopContentKind::Packs:
            list.itemsParams = packsEntries();
            tableView_ = newCellsTableView(context_, std::move(list));
            break;
        case ShopContentKind::Upgrades:
            list.itemsParams = upgradesEntries();
            tableView_ = newUpgradeTableView(context_, std::move(list));
            break;
    }
    insert(tableView_);
}

// Each entry starts from these shared sizes and buy handlers, and the tab's own builder adds what
// differs.
ShopCellParams ShopContentView::cellParams() {
    ShopCellParams params;
    params.cellStyle = ShopContentLayout::kCellStyle;
    params.width = ShopContentLayout::kCellWidth, params.height = ShopContentLayout::kCellHeight;
    bindBuyCallbacks(params);
    return params;
}

// The cells call back into the content while it exists.
void ShopContentView::bindBuyCallbacks(ShopCellParams& params) {
    std::weak_ptr<ShopContentView> weak = std::static_pointer_cast<ShopContentView>(shared_from_this());
    // The handlers receive the cell and read its products at the moment of release, so a cell
    // given new products by refreshUpgrades() sells the new ones without being bound again.
    params.buyIAPButtonOnRelease = [weak](ShopCell& cell) {
        if (auto self = weak.lock()) self->buyIAPButtonEvent(cell);
    };
    params.buyCoinsButtonOnRelease = [weak](ShopCell& cell) {
        if (auto self = weak.lock()) self->buyCoinsButtonEvent(cell);
    };
    params.buyFacebookButtonOnRelease = [weak](ShopCell& cell) {
        if (auto self = weak.lock()) self->facebookButtonEvent(cell);
    };
}

std::vector<ShopCellParams> ShopContentView::frogsEntries() {
    auto* settings = context_.find<vl::VLSettingsFile>();
    const json current = settings ? settings->read(std::string(kCurrentCharacter), json(std::string(kCharacterType1)))
                                  : json(std::string(kCharacterType1));
    // A stored value that is not a string falls back to the first character. currentCharacter_
    // then stays the record that frogCellBuilt() goes by.
    currentCharacter_ = current.is_string() ? current.get<std::string>() : std::string(kCharacterType1);
    std::weak_ptr<ShopContentView> weak = std::static_pointer_cast<ShopContentView>(shared_from_this());
    std::vector<ShopCellParams> entries;
    for (const CatalogueEntry& frog : frogsCatalogue()) {
        ShopCellParams params = cellParams();
        params.titleLabel = frog.title;
        params.descriptionLabel = frog.description.get<std::string>();
        params.image = shopIcon(frog.icon);
        if (!frog.product.empty()) resolveProducts(context_, std::string(frog.product), params);
        ShopCheckboxParams checkbox;
        checkbox.selected = current == json(std::string(frog.key));
        // The checkbox can be used only for an owned frog. This is the state at building time;
        // frogCellBuilt() and refreshFrogs() bring it up to date later.
        checkbox.isEnabled = ownedAtBuild(context_, params, true);
        checkbox.onReleaseCheckbox = [weak](ShopCell& cell, const platform::TouchEvent& event) {
            if (auto self = weak.lock()) self->onReleaseCheckbox(cell, event);
        };
        params.checkbox = std::move(checkbox);
        entries.push_back(std::move(params));
    }
    return entries;
}

std::vector<ShopCellParams> ShopContentView::packsEntries() {
    std::vector<ShopCellParams> entries;
    for (const CatalogueEntry& pack : packsCatalogue()) {
        ShopCellParams params = cellParams();
        params.titleLabel = pack.title;
        params.image = shopIcon(pack.icon);
        resolveProducts(context_, std::string(pack.product), params);
        // Must follow resolveProducts(), as the number in the text is read from the resolved
        // product; before that the quantity would come out as 0.
        params.descriptionLabel = describe(pack.description, params);
        entries.push_back(std::move(params));
    }
    return entries;
}

std::vector<ShopCellParams> ShopContentView::upgradesEntries() {
    auto& upgradables = context_.get<vl::VLUpgradableItems>();
    std::vector<ShopCellParams> entries;
    for (const std::string& name : upgradeItems()) {
        const auto item = upgradables.getItem(upgradables.item(name));
        if (!item) continue;
        ShopCellParams params = cellParams();
        const json& level = item->entry;
        params.titleLabel = level.value("title", "");
        params.descriptionLabel = level.value("description", "");
        params.image = imageInResources(level.value("image", json()));
        if (level.contains("amountCredit") && level["amountCredit"].is_string()) params.amountCredit = level["amountCredit"].get<std::string>();
        bool owned = true;
        // What is for sale is the step to the next level: an item at level 2 of 6 offers the
        // product of level 3. At the highest level nothing is looked up and owned stays true.
        if (item->currentLevel < item->maxLevel) {
            if (const auto next = upgradables.getItemLevel(item->item, item->currentLevel + 1)) {
                resolveProducts(context_, next->entry.value("product", json()), params);
                resolveSocial(context_, next->entry.value("facebookProduct", json()), params);
            }
            owned = ownedAtBuild(context_, params, false);
        } else {
            // An item at its highest level has nothing left to buy, so the handlers bound by
            // cellParams() are taken off again.
            params.buyIAPButtonOnRelease = params.buyCoinsButtonOnRelease = params.buyFacebookButtonOnRelease = nullptr;
        }
        // Both numbers leave out the first level, which counts as no upgrade yet: level 1 of 6
        // shows 0 of 5, and level 6 shows 5 of 5.
        params.levelIndicator = ShopLevelParams{item->currentLevel - 1, item->maxLevel - 1};
        // The checkbox has no release handler and is not selected; it is there to show whether the
        // item is complete or its offer owned, not to choose anything.
        if (level.contains("checkbox")) params.checkbox = ShopCheckboxParams{false, owned, nullptr};
        entries.push_back(std::move(params));
    }
    return entries;
}

// Gives the cells the table holds at this moment, passing over items of other kinds. Since cells
// are built as the list scrolls, an entry not yet reached may be missing here and takes its state
// when it is built.
std::vector<std::shared_ptr<ShopCell>> ShopContentView::cells() const {
    std::vector<std::shared_ptr<ShopCell>> cells;
    if (!tableView_) return cells;
    for (const auto& item : tableView_->getItems()) {
        if (auto cell = std::dynamic_pointer_cast<ShopCell>(item)) cells.push_back(cell);
    }
    return cells;
}

// --- handlers ----------------------------------------------------------------

// Short of coins, the shop offers this same product from the store when it has a store id.
void ShopContentView::buyCoinsButtonEvent(ShopCell& cell) {
    RunSounds::play(context_, kSFXButton1);
    context_.get<vl::VLShop>().buy(cell.products().productCoin, false, std::nullopt);
}

void ShopContentView::buyIAPButtonEvent(ShopCell& cell) {
    RunSounds::play(context_, kSFXButton1);
    // Differs from the coin purchase in the product passed and in the true flag, which asks for
    // the store.
    context_.get<vl::VLShop>().buy(cell.products().productIAP, true, std::nullopt);
}

void ShopContentView::facebookButtonEvent(ShopCell& cell) {
    RunSounds::play(context_, kSFXButton1);
    auto social = context_.get<vl::VLRequire>().require<vl::contract::WallPost>(libraryPath(context_) + "VLFB");
    if (!social) return;
    const json& info = cell.products().facebookShareInfo;
    // The answer arrives later, when the player may have left the shop or the cell may be gone.
    // Both are held weakly and both must still exist for shared() to run.
    std::weak_ptr<ShopContentView> weak = std::static_pointer_cast<ShopContentView>(shared_from_this());
    std::weak_ptr<ShopCell> weakCell = std::static_pointer_cast<ShopCell>(cell.shared_from_this());
    social->postToWall(info.is_object() ? info : shareInfoDefault(context_), [weak, weakCell](const json& response) {
        auto self = weak.lock();
        auto cell = weakCell.lock();
        if (self && cell) self->shared(response, *cell);
    });
}

void ShopContentView::shared(const json& response, ShopCell& cell) {
    // A failed post ends here: the player is told, the detail goes to analytics if there is any,
    // and no credits or flag are given.
    if (response.value("isError", false)) {
        vl::showAlert(context_, "Share on Facebook", "Error posting message.", {"Ok"});
        const json detail = response.value("response", json());
        if (auto* analytics = context_.find<vl::VLAnalytics>()) {
            analytics->sendErrorHit("Failed Facebook Share: " + (detail.is_string() ? detail.get<std::string>() : platform::encodeJson(detail)));
        }
        return;
    }
    vl::showAlert(context_, "Share on Facebook", "Message posted!", {"Ok"});
    const vl::ProductPtr product = cell.products().facebookProduct;
    // A product without a list of credits grants nothing at this point but still passes through
    // the refresh and the notification below.
    if (product && product->purchaseCredits) {
        for (const vl::CreditAmount& credit : *product->purchaseCredits) {
            // A credit without a quantity counts as one, and an entry without a name is passed
            // over.
            if (!credit.name.empty()) context_.get<vl::VLCredits>().addCredits(credit.name, credit.quantity.value_or(1));
        }
    }
    // Records the reward under the key that socialOwned() reads, so the offer counts as taken the
    // next time the tab is built.
    if (cell.products().facebookProductKey) {
        if (auto* settings = context_.find<vl::VLSettingsFile>()) settings->write(*cell.products().facebookProductKey, true);
    }
    // The refresh comes after the credits and the flag are stored, so the cells are redrawn from
    // the new state. Observers are told last, with a null payload when the cell has no product.
    didBuyProduct(product);
    context_.get<vl::VLNotification>().notify(kDidBuyFacebookProductNotification,
                                              product ? json{{"name", product->name}} : json());
}

void ShopContentView::onReleaseCheckbox(ShopCell& cell, const platform::TouchEvent&) {
    RunSounds::play(context_, kSFXCheckbox);
    // Clearing every built cell before setting this one keeps a single choice without having to
    // know which cell was chosen before.
    for (const auto& other : cells()) other->setSelected(false);
    cell.setSelected(true);
    if (kind_ != ShopContentKind::Frogs) return;
    const int index = tableView_->indexOf(cell);
    // Positions start at 1 and vector elements at 0, so position 3 means element 2, which is
    // kCharacterType3. A cell that is not in the table or lies beyond the list changes nothing
    // stored.
    if (index < 1 || index > static_cast<int>(characterOrder().size())) return;
    // The member is updated even without a settings file, so cells built later in this session
    // still show the right choice.
    currentCharacter_ = characterOrder()[static_cast<std::size_t>(index - 1)];
    if (auto* settings = context_.find<vl::VLSettingsFile>()) settings->write(std::string(kCurrentCharacter), currentCharacter_);
}

// Cells are built as the list scrolls: one built after another frog was
// chosen, or after its frog was bought elsewhere (a restore), shows that,
// never a second chosen frog or a frog owned without its checkbox.
void ShopContentView::frogCellBuilt(ShopCell& cell, int index) {
    if (index < 1 || index > static_cast<int>(characterOrder().size())) return;
    cell.setSelected(characterOrder()[static_cast<std::size_t>(index - 1)] == currentCharacter_);
    // Ownership is asked for again but only ever turns the checkbox on, so the free frog, which
    // has no product to be bought, keeps the enabled box it was built with.
    if (cell.alreadyBoughtProduct()) cell.setCheckboxEnabled(true);
}

// --- refresh after a purchase -------------------------------------------------

void ShopContentView::didBuyProduct(const vl::ProductPtr& product) {
    switch (kind_) {
        case ShopContentKind::Frogs: refreshFrogs(); break;
        case ShopContentKind::Packs: refreshPacks(product); break;
        case ShopContentKind::Upgrades: refreshUpgrades(product); break;
    }
}

void ShopContentView::refreshFrogs() {
    const auto built = cells();
    for (const auto& cell : built) {
        // Cells already enabled are skipped, so only newly owned frogs change and light up. A
        // restore that brings back several frogs at once is covered by the same pass.
        if (cell->getCheckboxEnabled() || !cell->alreadyBoughtProduct()) continue;
        cell->setBuyButtonsIsVisible(false);
        cell->setCheckboxEnabled(true);
        cell->setButtonsIsVisible(true);
        cell->playHighlight(ShopContentLayout::kHighlightHoldMs);
    }
    // Runs over every built cell, not just the changed ones, because a purchase may alter a
    // balance that the others show too.
    for (const auto& cell : built) cell->updateAmount();
}

void ShopContentView::refreshPacks(const vl::ProductPtr& product) {
    const auto built = cells();
    for (const auto& cell : built) {
        if (cell->alreadyBoughtProduct()) {
            cell->setBuyButtonsIsVisible(false);
            cell->setCheckboxEnabled(true);
            cell->setButtonsIsVisible(true);
        }
        // The highlight goes by the product bought and not by ownership, so a firefly jar, which
        // can be bought again, lights up while its buttons stay. Without a product no pack is
        // highlighted.
        if (product && (cell->products().productIAP == product || cell->products().productCoin == product)) {
            cell->playHighlight(ShopContentLayout::kHighlightHoldMs);
        }
    }
    for (const auto& cell : built) cell->updateAmount();
}

void ShopContentView::refreshUpgrades(const vl::ProductPtr& product) {
    // Upgrade cells are found by the product just sold, so without one there is nothing to match.
    if (!product) return;
    auto& upgradables = context_.get<vl::VLUpgradableItems>();
    for (const auto& cell : cells()) {
        const ShopCellProducts& sold = cell->products();
        // The cell still holds the product of the step just bought, since its products are
        // replaced only further down. This test therefore has to come before setProducts().
        if (sold.productIAP != product && sold.productCoin != product && sold.facebookProduct != product) continue;
        const int index = tableView_->indexOf(*cell);
        if (index < 1 || index > static_cast<int>(upgradeItems().size())) continue;
        // The item is read again after the purchase, so its entry and current level supply the new
        // title, description, picture and level mark.
        const auto item = upgradables.getItem(upgradables.item(upgradeItems()[static_cast<std::size_t>(index - 1)]));
        if (!item) continue;
        cell->setTitle(item->entry.value("title", ""));
        cell->setDescription(item->entry.value("description", ""));
        if (item->entry.contains("image")) cell->setImage(imageInResources(item->entry["image"]));
        cell->setLevel(item->currentLevel - 1);
        // Offers the step after the present level, as upgradesEntries() does: an item now at level
        // 3 of 6 goes on to sell level 4, and one at level 6 has no next step.
        const auto next = item->currentLevel < item->maxLevel
                              ? upgradables.getItemLevel(item->item, item->currentLevel + 1)
                              : std::nullopt;
        if (next) {
            // A scratch set of parameters, used only so that the two resolve functions can serve
            // here as they do at building time; the five product fields are then copied to the
            // cell.
            ShopCellParams resolved;
            resolveProducts(context_, next->entry.value("product", json()), resolved);
            resolveSocial(context_, next->entry.value("facebookProduct", json()), resolved);
            cell->setProducts({resolved.productIAP, resolved.productCoin, resolved.facebookProduct,
                               resolved.facebookProductKey, resolved.facebookShareInfo});
        } else {
            // Called without arguments it leaves the cell without products, so a finished item no
            // longer matches a later purchase.
            cell->setProducts();
        }
        cell->playHighlight(ShopContentLayout::kHighlightHoldMs);
    }
}

}  // namespace pv
