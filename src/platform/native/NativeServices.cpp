// NativeServices: builds the native substitutes of one run.
#include "platform/native/NativeServices.h"

#include "platform/Plugins.h"
#include "platform/native/Alerts.h"
#include "platform/native/AmazonIapPlugin.h"
#include "platform/native/GameNetwork.h"
#include "platform/native/LocalNotifications.h"
#include "platform/native/NativeUi.h"
#include "platform/native/Push.h"
#include "platform/native/Store.h"
#include "platform/native/TextInput.h"
#include "platform/native/WindowsPhoneServicesSide.h"
#include "platform/native/WindowsPhoneStoreSide.h"

namespace platform {

NativeServices::NativeServices(Runtime& runtime, const Files& files, NativeServicesParams params) {
    AlertsParams alerts;
    alerts.mode = params.mode;
    alerts.headlessButton = params.headlessAlertButton;
    alerts_ = std::make_unique<Alerts>(runtime, alerts);

    NativeUiParams ui;
    ui.mode = params.mode;
    ui_ = std::make_unique<NativeUi>(runtime, files, ui);
    textInput_ = std::make_unique<TextInput>();

    StoreParams store;
    store.kind = params.store;
    store.mode = params.mode;
    store.locale = params.locale;
    store_ = std::make_unique<Store>(runtime, files, alerts_.get(), store);
    if (params.store == TargetStore::Amazon) amazon_ = std::make_shared<AmazonIapPlugin>(*store_);
    if (params.store == TargetStore::Microsoft) windowsPhoneStore_ = std::make_unique<WindowsPhoneStoreSide>(runtime, *store_);

    GameNetworkParams network;
    network.mode = params.mode;
    gameNetwork_ = std::make_unique<GameNetwork>(runtime, files, network);

    LocalNotificationsParams notifications;
    notifications.mode = params.mode;
    localNotifications_ = std::make_unique<LocalNotifications>(runtime, files, notifications);

    PushParams push;
    push.mode = params.mode;
    push_ = std::make_unique<Push>(runtime, files, push);

    if (params.store == TargetStore::Microsoft) {
        WindowsPhoneServicesParams services;
        services.notifications = localNotifications_.get();
        windowsPhoneServices_ = std::make_unique<WindowsPhoneServicesSide>(runtime, std::move(services));
    }
}

NativeServices::~NativeServices() = default;

void NativeServices::registerPlugins(PluginRegistry& registry) const {
    if (amazon_) registry.registerInstance(AmazonIapPlugin::kName, amazon_);
}

}  // namespace platform
