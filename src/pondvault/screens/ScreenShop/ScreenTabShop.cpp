// ScreenTabShop: the tabbed shop scene.
#include "pondvault/screens/ScreenShop/ScreenTabShop.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "pondvault/config/Constants.h"
#include "pondvault/screens/ScreenShop/ContentViews.h"
#include "vlplinthlibrary/controls/VLTabView.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLShop.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace pv {

using nlohmann::json;

namespace {

constexpr std::string_view kSFXButtonIn = "kSFXButtonIn";
constexpr std::string_view kSFXButtonOut = "kSFXButtonOut";
constexpr std::string_view kSFXButtonPlay = "kSFXButtonPlay";
constexpr double kPlayPitch = 1.1;

// Where the scene's parts sit, in content units from the screen's edges.
struct ShopLayout {
    static constexpr double kTabGap = 6, kContentY = 60;
    static constexpr double kCountersRight = 40, kCountersTop = 77;
    static constexpr double kCoinsX = -12, kCoinsY = -55;
    static constexpr double kButtonInset = 50, kButtonsBottom = 35;
    static constexpr double kMargin = 2;  // kept free along the screen's edges and between neighbours
};

std::string creditText(vl::Context& context, std::string_view credit) {
    return fmt::format("{}", static_cast<long long>(context.get<vl::VLCredits>().getCredits(std::string(credit))));
}

// The coins counter stands above the tokens counter at their given points;
// where their plates would overlap, both are drawn smaller about their
// points until a margin parts them.
void fitCountersApart(platform::DisplayObject& above, platform::DisplayObject& below) {
    const double reachDown = above.contentBounds().yMax - above.y();
    const double reachUp = below.y() - below.contentBounds().yMin;
    const double room = below.y() - above.y() - ShopLayout::kMargin;
    if (reachDown + reachUp <= room || reachDown + reachUp <= 0) return;
    const double fit = room / (reachDown + reachUp);
    for (platform::DisplayObject* counter : {&above, &below}) counter->setScale(fit * counter->xScale(), fit * counter->yScale());
}

int initialTabOf(const json& params) {
    if (params.is_object() && params.contains("initialTab") && params["initialTab"].is_number()) {
        return params["initialTab"].get<int>();
    }
    return 1;
}

}  // namespace

void ScreenTabShop::create(const platform::SceneEvent& event) {
    addBackground(1);
    // Made first, since the tab contents measure them, and raised above
    // everything else once the tabs and counters are in.
    auto buttons = platform::Group::create();
    buildButtons(*buttons);
    buildTabView(initialTabOf(event.params));
    buildCounters();
    view()->insert(buttons);
}

// The list's end stops above Back and Play, and the list is cut there and
// at its own top, so that neither they nor the tabs and counters above ever
// cover a cell: the last cell's buttons can always be scrolled clear.
static std::optional<double> shopListBottom(const vl::ScreenGeometry& screen, const std::shared_ptr<platform::Group>& back,
                                            const std::shared_ptr<platform::Group>& play) {
    double top = screen.screenBottom;
    for (const auto& button : {back, play}) {
        if (button) top = std::min(top, button->contentBounds().yMin);
    }
    return top - ShopLayout::kMargin;
}

void ScreenTabShop::buildTabView(int initialTab) {
    vl::VLTabViewParams params;
    auto tab = [](const char* label, int style, int selected) {
        vl::VLTabRecord record;
        record.label = label, record.defaultStyle = style, record.selectedStyle = selected;
        record.sound = std::string(kSFXButtonIn);
        return record;
    };
    params.buttons = {tab("Frogs", 21, 22), tab("Upgrade", 23, 24), tab("Shop", 25, 26)};
    params.buttonOffsetX = ShopLayout::kTabGap;
    params.contentViewParams = {0, ShopLayout::kContentY, 1, nullptr};
    params.initialContentIndex = initialTab;
    vl::Context& context = context_;
    const vl::ScreenGeometry screen = context_.get<vl::VLScreenDimensions>().geometry();
    const std::optional<double> bottom = shopListBottom(screen, backButton_, playButton_);
    const double contentTop = screen.screenTop + ShopLayout::kContentY;
    params.contentCallback = [&context, bottom, contentTop](int index) -> std::shared_ptr<platform::DisplayObject> {
        std::shared_ptr<ShopContentView> content;
        switch (index) {
            case 1: content = listContentView(context, bottom); break;
            case 2: content = upgradeContentView(context, bottom); break;
            case 3: content = cellsContentView(context, bottom); break;
            default: return nullptr;
        }
        if (content && bottom) {
            auto clip = std::make_shared<platform::Mask>();
            const double far = 1e6;
            clip->shownArea = platform::Bounds::of(-far, 0, far, *bottom - contentTop);
            content->setMask(std::move(clip));
        }
        return content;
    };
    tabView_ = vl::VLTabView::create(context_, std::move(params));
    tabView_->setPosition(0, context_.get<vl::VLScreenDimensions>().geometry().screenTop);
    view()->insert(tabView_);
}

// The two counters keep their places in their group; the group stands at its
// point near the top right corner and is drawn smaller where the corner
// beside the tabs and above the content area leaves less room than it needs,
// moved only as far as it must to stay in that room.
void ScreenTabShop::buildCounters() {
    const vl::ScreenGeometry screen = context_.get<vl::VLScreenDimensions>().geometry();
    auto& style = context_.get<vl::VLStyle>();
    auto counters = platform::Group::create();
    json tokens{{"style", 4}, {"label", creditText(context_, kCreditTokens)}, {"x", 0}, {"y", 0}};
    tokenHolder_ = style.newHolder(tokens);
    json coins{{"style", 2}, {"label", creditText(context_, kCreditCoins)}, {"x", ShopLayout::kCoinsX}, {"y", ShopLayout::kCoinsY}};
    coinsHolder_ = style.newHolder(coins);
    counters->insert(tokenHolder_);
    counters->insert(coinsHolder_);
    fitCountersApart(*coinsHolder_, *tokenHolder_);
    const platform::Bounds block = counters->contentBounds();  // around the group's origin, at full size

    double tabsRight = screen.screenLeft;
    for (const auto& tab : tabView_->buttons()) {
        if (tab) tabsRight = std::max(tabsRight, tab->contentBounds().xMax);
    }
    const double m = ShopLayout::kMargin;
    const platform::Bounds room = platform::Bounds::of(tabsRight + ShopLayout::kTabGap, screen.screenTop + m,
                                                       screen.screenRight - m, screen.screenTop + ShopLayout::kContentY - m);
    const double scale = std::min({1.0, room.width() / block.width(), room.height() / block.height()});
    auto keepInRoom = [scale](double at, double low, double high, double blockLow, double blockHigh) {
        return std::clamp(at, low - scale * blockLow, std::max(low - scale * blockLow, high - scale * blockHigh));
    };
    counters->setScale(scale, scale);
    counters->setPosition(keepInRoom(screen.screenRight - ShopLayout::kCountersRight, room.xMin, room.xMax, block.xMin, block.xMax),
                          keepInRoom(screen.screenTop + ShopLayout::kCountersTop, room.yMin, room.yMax, block.yMin, block.yMax));
    view()->insert(counters);
}

void ScreenTabShop::buildButtons(platform::Group& layer) {
    const vl::ScreenGeometry screen = this->screen();
    auto button = [&](const char* id, const char* label, int styleId, double x, void (ScreenTabShop::*action)()) {
        json params{{"id", id}, {"label", label}, {"style", styleId}, {"x", x}, {"y", screen.screenBottom - ShopLayout::kButtonsBottom}};
        return addButton(params, [this, action] { (this->*action)(); }, &layer);
    };
    backButton_ = button("btBack", "Back", 34, screen.screenLeft + ShopLayout::kButtonInset, &ScreenTabShop::backButtonEvent);
    playButton_ = button("btPlay", "Play", 1, screen.screenRight - ShopLayout::kButtonInset, &ScreenTabShop::playButtonEvent);
}

void ScreenTabShop::didShow(const platform::SceneEvent&) {
    makeOnlyBackKeyListener([this] { backButtonEvent(); });
    listen(vl::kNotificationDidBuy, [this](const json&) { purchaseRefresh(); });
    listen(kDidBuyFacebookProductNotification, [this](const json&) { coinRefresh(); });
}

void ScreenTabShop::willHide(const platform::SceneEvent&) {
    stopListening();
    clearBackKeyChain();
}

void ScreenTabShop::backButtonEvent() {
    playSound(kSFXButtonOut);
    goTo(homeScreenVeskFile, -1);
}

void ScreenTabShop::playButtonEvent() {
    playSound(kSFXButtonPlay, kPlayPitch);
    goTo(achievementsScreenVeskFile, -1);
}

void ScreenTabShop::purchaseRefresh() {
    auto* shop = context_.find<vl::VLShop>();
    if (auto content = std::dynamic_pointer_cast<ShopContentView>(tabView_->getContent())) {
        content->didBuyProduct(shop ? shop->announcedProduct() : nullptr);
    }
    coinsHolder_->setValue(creditText(context_, kCreditCoins));
    tokenHolder_->setValue(creditText(context_, kCreditTokens));
}

void ScreenTabShop::coinRefresh() { coinsHolder_->setValue(creditText(context_, kCreditCoins)); }

void registerShopScenes(vl::Context& context, platform::SceneManager& scenes) {
    if (scenes.hasScene(std::string(tabShopScreenVeskFile))) return;  // a scene put in place first keeps its name
    scenes.registerScene(std::string(tabShopScreenVeskFile), [&context] { return std::make_shared<ScreenTabShop>(context); });
}

}  // namespace pv
