// ScreenTabShop: the tabbed shop scene.
#include "pondvault/screens/ScreenShop/ScreenTabShop.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "pondvault/config/Constants.h"
#include "pondvault/run/RunSounds.h"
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
};

std::string creditText(vl::Context& context, std::string_view credit) {
    return fmt::format("{}", static_cast<long long>(context.get<vl::VLCredits>().getCredits(std::string(credit))));
}

int initialTabOf(const json& params) {
    if (params.is_object() && params.contains("initialTab") && params["initialTab"].is_number()) {
        return params["initialTab"].get<int>();
    }
    return 1;
}

}  // namespace

ScreenTabShop::~ScreenTabShop() { stopListening(); }

void ScreenTabShop::create(const platform::SceneEvent& event) {
    const vl::ScreenGeometry screen = context_.get<vl::VLScreenDimensions>().geometry();
    json background{{"style", 1}, {"width", screen.screenWidth}, {"height", screen.screenHeight}};
    if (auto image = context_.get<vl::VLStyle>().newBackground(background)) {
        image->setPosition(screen.centerX, screen.centerY);
        view()->insert(image);
    }
    buildTabView(initialTabOf(event.params));
    buildCounters();
    buildButtons();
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
    params.contentCallback = [&context](int index) -> std::shared_ptr<platform::DisplayObject> {
        switch (index) {
            case 1: return listContentView(context);
            case 2: return upgradeContentView(context);
            case 3: return cellsContentView(context);
            default: return nullptr;
        }
    };
    tabView_ = vl::VLTabView::create(context_, std::move(params));
    tabView_->setPosition(0, context_.get<vl::VLScreenDimensions>().geometry().screenTop);
    view()->insert(tabView_);
}

void ScreenTabShop::buildCounters() {
    const vl::ScreenGeometry screen = context_.get<vl::VLScreenDimensions>().geometry();
    auto& style = context_.get<vl::VLStyle>();
    auto counters = platform::Group::create();
    counters->setPosition(screen.screenRight - ShopLayout::kCountersRight, screen.screenTop + ShopLayout::kCountersTop);
    json tokens{{"style", 4}, {"label", creditText(context_, kCreditTokens)}, {"x", 0}, {"y", 0}};
    tokenHolder_ = style.newHolder(tokens);
    json coins{{"style", 2}, {"label", creditText(context_, kCreditCoins)}, {"x", ShopLayout::kCoinsX}, {"y", ShopLayout::kCoinsY}};
    coinsHolder_ = style.newHolder(coins);
    counters->insert(tokenHolder_);
    counters->insert(coinsHolder_);
    view()->insert(counters);
}

void ScreenTabShop::buildButtons() {
    const vl::ScreenGeometry screen = context_.get<vl::VLScreenDimensions>().geometry();
    auto& style = context_.get<vl::VLStyle>();
    auto button = [&](const char* id, const char* label, int styleId, double x, void (ScreenTabShop::*action)()) {
        json params{{"id", id}, {"label", label}, {"style", styleId}, {"x", x}, {"y", screen.screenBottom - ShopLayout::kButtonsBottom}};
        vl::ButtonHandlers handlers;
        handlers.onRelease = [this, action](const platform::TouchEvent&) { (this->*action)(); };
        auto made = style.newButton(params, handlers);
        if (made) view()->insert(made);
        return made;
    };
    backButton_ = button("btBack", "Back", 34, screen.screenLeft + ShopLayout::kButtonInset, &ScreenTabShop::backButtonEvent);
    playButton_ = button("btPlay", "Play", 1, screen.screenRight - ShopLayout::kButtonInset, &ScreenTabShop::playButtonEvent);
}

void ScreenTabShop::didShow(const platform::SceneEvent&) {
    backKeyListener_ = vl::makeBackKeyListener([this] { backButtonEvent(); });
    context_.get<vl::VLBackKeyListeners>().addBackKeyListener(backKeyListener_);
    auto& center = context_.get<vl::VLNotification>();
    tokens_.push_back(center.registerListener(vl::kNotificationDidBuy,
                                              [this](vl::VLNotification&, const json&) { purchaseRefresh(); }));
    tokens_.push_back(center.registerListener(kDidBuyFacebookProductNotification,
                                              [this](vl::VLNotification&, const json&) { coinRefresh(); }));
}

void ScreenTabShop::willHide(const platform::SceneEvent&) { stopListening(); }

void ScreenTabShop::stopListening() {
    if (backKeyListener_) {
        if (auto* backKey = context_.find<vl::VLBackKeyListeners>()) backKey->removeBackKeyListener();
        backKeyListener_.reset();
    }
    if (auto* center = context_.find<vl::VLNotification>()) {
        for (const auto& token : tokens_) center->deregister(token);
    }
    tokens_.clear();
}

void ScreenTabShop::backButtonEvent() {
    RunSounds::play(context_, kSFXButtonOut);
    if (manager() != nullptr) manager()->gotoScene(std::string(homeScreenVeskFile), {"crossFade", -1, nullptr});
}

void ScreenTabShop::playButtonEvent() {
    RunSounds::playWith(context_, kSFXButtonPlay, 1, kPlayPitch);
    if (manager() != nullptr) manager()->gotoScene(std::string(achievementsScreenVeskFile), {"crossFade", -1, nullptr});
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
