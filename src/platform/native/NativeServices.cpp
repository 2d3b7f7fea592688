// NativeServices: builds the native substitutes of one run.
#include "platform/native/NativeServices.h"

#include "platform/Plugins.h"
#include "platform/native/Alerts.h"
#include "platform/native/LocalNotifications.h"
#include "platform/native/NativeUi.h"
#include "platform/native/Push.h"
#include "platform/native/TextInput.h"
#include "platform/vendors/AmazonIapPlugin.h"
#include "platform/vendors/GameNetwork.h"
#include "platform/vendors/SocialNetwork.h"
#include "platform/vendors/Store.h"
#include "platform/vendors/WindowsPhoneServicesSide.h"
#include "platform/vendors/WindowsPhoneStoreSide.h"

namespace platform {

namespace {

// The text of one shared item: a text, or a file record's name.
std::string itemText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_object() && value.contains("filename") && value["filename"].is_string()) {
        return "image " + value["filename"].get<std::string>();
    }
    // Of a list only the first element counts, at any depth: [["a"], "b"] gives "a".
    if (value.is_array() && !value.empty()) return itemText(value[0]);
    // Empty text stands for a value with nothing to name; the share sheet leaves such values out.
    return {};
}

// The desktop's share sheet: an alert drawn in the window naming what would
// be shared (no sharing service exists here).
ShareSheetPresenter shareSheetPresenter(Alerts& alerts) {
    // The presenter keeps a reference to the alerts, so it must not be called once they are gone.
    // It is stored in the native views object, which is declared after the alerts and therefore
    // destroyed before them.
    return [&alerts](const std::string& popup, const nlohmann::json& options, PopupListener done) {
        std::vector<std::string> lines;
        auto add = [&lines](const nlohmann::json& value) {
            const std::string text = itemText(value);
            if (!text.empty()) lines.push_back(text);
        };
        if (options.is_object()) {
            // The fixed order of keys decides the order of lines, whatever order the caller wrote
            // them in. {"image": {"filename": "a.png"}, "message": "Hi"} lists "Hi" first, then
            // "image a.png".
            for (const char* key : {"message", "url", "image"}) {
                if (options.contains(key)) add(options[key]);
            }
            if (options.contains("items") && options["items"].is_array()) {
                for (const auto& item : options["items"]) {
                    if (item.is_object() && item.contains("value")) add(item["value"]);
                }
            }
        }
        std::string message = "This would be shared:";
        for (const auto& line : lines) message += "\n" + line;
        // The answer may come after this call has returned, so the popup's name and the listener
        // are held by the closure itself. Whichever way the alert ends, the event says
        // "cancelled", since nothing was shared.
        alerts.show("Share", message, {"Close"}, [popup, done = std::move(done)](const AlertAnswer&) {
            if (done) done({{"name", "popup"}, {"type", popup}, {"action", "cancelled"}});
        });
    };
}

// A desktop without a browser: the same panel names the page that could not
// be opened, so the button that asked for it is seen to answer.
UnopenedAddressPresenter unopenedAddressPresenter(Alerts& alerts) {
    return [&alerts](const std::string& url) {
        alerts.show("Web page", "No web browser could be started here to open:\n" + url, {"Close"});
    };
}

}  // namespace

// The order of construction follows the dependencies: the store and the social network take the
// alerts, the store's platform sides take the store, and the Windows Phone services take the
// notifications. The members are declared in an order that destroys each user before what it uses,
// except where a plug-in is shared; keep both orders in step when adding a service.
NativeServices::NativeServices(Runtime& runtime, const Files& files, NativeServicesParams params) {
    AlertsParams alerts;
    alerts.mode = params.mode;
    alerts.headlessButton = params.headlessAlertButton;
    alerts_ = std::make_unique<Alerts>(runtime, alerts);

    NativeUiParams ui;
    ui.mode = params.mode;
    ui_ = std::make_unique<NativeUi>(runtime, files, ui);
    textInput_ = std::make_unique<TextInput>();

    vendors::StoreParams store;
    store.kind = params.store;
    store.mode = params.mode;
    store.locale = params.locale;
    store_ = std::make_unique<vendors::Store>(runtime, files, alerts_.get(), store);
    // Held by shared pointer because the plug-in registry is handed the same instance in
    // registerPlugins. It works on this object's store.
    if (params.store == TargetStore::Amazon) amazon_ = std::make_shared<vendors::AmazonIapPlugin>(*store_);
    if (params.store == TargetStore::Microsoft) windowsPhoneStore_ = std::make_unique<vendors::WindowsPhoneStoreSide>(runtime, *store_);

    vendors::GameNetworkParams network;
    network.mode = params.mode;
    gameNetwork_ = std::make_unique<vendors::GameNetwork>(runtime, files, network);

    LocalNotificationsParams notifications;
    notifications.mode = params.mode;
    localNotifications_ = std::make_unique<LocalNotifications>(runtime, files, notifications);

    PushParams push;
    push.mode = params.mode;
    push_ = std::make_unique<Push>(runtime, files, push);

    vendors::SocialNetworkParams social;
    social.mode = params.mode;
    social_ = std::make_shared<vendors::SocialNetwork>(runtime, files, alerts_.get(), social);
    // Until this presenter is set, canShowPopup answers false for the share sheets outside
    // Scripted mode.
    ui_->setShareSheetPresenter(shareSheetPresenter(*alerts_));
    ui_->setUnopenedAddressPresenter(unopenedAddressPresenter(*alerts_));
    if (params.store == TargetStore::Microsoft) {
        vendors::WindowsPhoneServicesParams services;
        // A borrowed pointer: the notifications remain owned here.
        services.notifications = localNotifications_.get();
        windowsPhoneServices_ = std::make_unique<vendors::WindowsPhoneServicesSide>(runtime, std::move(services));
    }
}

// Defined here because the header only declares the service classes, and a unique_ptr needs the
// complete type to delete its object.
NativeServices::~NativeServices() = default;

void NativeServices::registerPlugins(PluginRegistry& registry) const {
    // The social network is registered for every store, the other plug-in only when the
    // constructor made it.
    registry.registerInstance(vendors::SocialNetwork::kName, social_);
    if (amazon_) registry.registerInstance(vendors::AmazonIapPlugin::kName, amazon_);
}

}  // namespace platform
