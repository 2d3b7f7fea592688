// VLAdsOverlay: the dimmed overlay with its advertisement and buttons.
#include "vlplinthlibrary/ads/VLAdsOverlay.h"

#include "platform/display/Shapes.h"
#include "vlplinthlibrary/controls/WidgetButton.h"
#include "vlplinthlibrary/controls/WidgetKit.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLShop.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"

namespace vl {

namespace {

constexpr double kEdgeInset = 5;
constexpr double kAdFrameSize = 320;

// Returned by value, so that a default configuration can stand in when the context has no
// configuration root.
ConfigVL configVL(Context& context) {
    const auto* root = context.find<VLConfigRoot>();
    return root != nullptr ? root->configVL : ConfigVL{};
}

}  // namespace

VLAdsOverlay::VLAdsOverlay(Context& context) : context_(context) {}

// The purchase listeners hold a plain pointer to this scene; one left registered would call into a
// destroyed object.
VLAdsOverlay::~VLAdsOverlay() { stopListening(); }

// A second call with the same name changes nothing. The stored function keeps a reference to the
// context, which must therefore outlive the scene's registration, and builds a new overlay
// whenever it is run.
void VLAdsOverlay::registerScene(Context& context, const std::string& name) {
    auto* scenes = context.find<platform::SceneManager>();
    if (scenes == nullptr || scenes->hasScene(name)) return;
    scenes->registerScene(name, [&context] { return std::make_shared<VLAdsOverlay>(context); });
}

void VLAdsOverlay::create(const platform::SceneEvent&) {
    // The backdrop is inserted first so that the buttons lie above it.
    addBackdrop();
    addCloseButton();
    addRemoveAdsButton();
}

void VLAdsOverlay::didShow(const platform::SceneEvent&) {
    // The advertisement is asked for once the overlay is on screen, not while its objects are
    // being built. Whether one really appears is decided by the facade.
    if (auto ads = facade()) ads->showFullScreenWebAd(0, 0, kAdFrameSize, kAdFrameSize);
}

// Reached from the close button and from any purchase outcome. Listening ends first, so a later
// outcome cannot close the overlay a second time, and the web popup is taken down before the scene
// below it goes.
void VLAdsOverlay::close() {
    stopListening();
    if (auto ads = facade()) ads->hideFullScreenWebAd();
    if (platform::SceneManager* scenes = manager()) scenes->hideOverlay();
}

void VLAdsOverlay::addBackdrop() {
    const platform::Bounds screen = visibleScreen(context_);
    auto backdrop = platform::Rect::create(screen.width(), screen.height());
    // A rectangle is placed by its centre, and the visible area need not start at 0. With xMin -20
    // and a width of 360 the centre is at 160, so the backdrop covers -20 to 340.
    backdrop->setPosition(screen.xMin + screen.width() / 2, screen.yMin + screen.height() / 2);
    backdrop->setFillColor(platform::Color{0, 0, 0, 190.0f / 255.0f});
    view()->insert(backdrop);
}

void VLAdsOverlay::addCloseButton() {
    const platform::Bounds screen = visibleScreen(context_);
    WidgetButtonOptions options;
    options.id = kCloseButtonId;
    options.defaultFile = configVL(context_).libAssetsFolder + kCloseImage;
    options.width = 26;
    options.height = 26;
    options.emboss = true;
    // The button is placed by its left and top edges, so its own size is taken off as well as the
    // inset. With xMax 320 it starts at 289 and ends at 315, 5 units from the edge.
    options.left = screen.xMax - kEdgeInset - 26;
    options.top = screen.yMax - kEdgeInset - 26;
    options.onRelease = [this](const WidgetButtonEvent&) { close(); };
    closeButton_ = context_.get<WidgetKit>().newButton(options);
    view()->insert(closeButton_);
}

// The button appears only when a product is named, the products are configured, and the product
// exists and has not been bought yet. Otherwise the overlay just goes without it.
void VLAdsOverlay::addRemoveAdsButton() {
    const nlohmann::json config = configurationModule(context_, "VLAdsConfig");
    // The order of the checks matters: indexing a constant JSON object with a key it does not have
    // is undefined, so contains has to come before the type test.
    if (!config.is_object() || !config.contains("removeAdsProductName") || !config["removeAdsProductName"].is_string()) return;
    auto& products = context_.get<VLProducts>();
    if (!products.hasConfiguration()) return;
    const ProductPtr product = products.getProduct(config["removeAdsProductName"]);
    if (!product || product->alreadyBoughtProduct()) return;
    const platform::Bounds screen = visibleScreen(context_);
    WidgetButtonOptions options;
    options.id = kRemoveAdsButtonId;
    options.label = "Remove Ads";
    options.font = "HelveticaNeue-Bold";
    options.fontSize = 14;
    options.labelYOffset = -2;
    options.width = 100;
    options.height = 25;
    options.emboss = true;
    options.shape = "roundedRect";
    options.fillColor = WidgetColorRecord{platform::Color{0.2f, 0.2f, 0.22f, 1}, platform::Color{0.35f, 0.35f, 0.38f, 1}};
    options.labelColor = WidgetColorRecord{platform::Color{1, 1, 1, 1}, platform::Color{0.85f, 0.85f, 0.85f, 1}};
    options.left = screen.xMin + kEdgeInset;
    options.top = screen.yMax - kEdgeInset - 25;
    // Releasing the button starts the purchase but leaves the overlay open until an outcome is
    // posted.
    options.onRelease = [this](const WidgetButtonEvent&) { buyRemoveAds(); };
    removeAdsButton_ = context_.get<WidgetKit>().newButton(options);
    view()->insert(removeAdsButton_);
}

// The first outcome of the purchase, whatever it is, ends the overlay. The
// listeners come first, so an outcome posted at once is heard too.
void VLAdsOverlay::buyRemoveAds() {
    const nlohmann::json config = configurationModule(context_, "VLAdsConfig");
    // The product is looked up again on the tap instead of being kept from the button's creation.
    // If it is gone by now, nothing is bought and the overlay stays open.
    const ProductPtr product = context_.get<VLProducts>().getProduct(config.value("removeAdsProductName", ""));
    if (!product) return;
    // A second tap before an outcome would otherwise add three more listeners to the three already
    // held.
    stopListening();
    auto& center = context_.get<VLNotification>();
    for (const char* outcome : {kNotificationProductNotAvailable, kNotificationDidBuy, kNotificationDidNotBuy}) {
        purchaseListeners_.push_back(center.registerListener(outcome, [this](VLNotification&, const nlohmann::json&) { close(); }));
    }
    context_.get<VLShop>().buy(product, true);
}

void VLAdsOverlay::stopListening() {
    // The notification centre is only looked up, not created, since this also runs from the
    // destructor.
    auto* center = context_.find<VLNotification>();
    for (const NotificationToken& token : purchaseListeners_) {
        if (center != nullptr) center->deregister(token);
    }
    // Emptying the list makes a repeated call harmless, as happens when close is followed by the
    // destructor.
    purchaseListeners_.clear();
}

// The module is required anew at each use and reached through its contract, so the overlay does
// not depend on the VLAds class. Callers check the result for null.
std::shared_ptr<contract::FullScreenWebAd> VLAdsOverlay::facade() const {
    return context_.get<VLRequire>().require<contract::FullScreenWebAd>(configVL(context_).libPath + "VLAds");
}

}  // namespace vl
