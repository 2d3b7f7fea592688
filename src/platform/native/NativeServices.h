// NativeServices: every native substitute of one run, made together for the
// build's store and one mode (the window, headless, or a test's script):
// alerts, native views, text input, the store (with the Amazon plug-in or the
// Windows Phone native sides when the store asks for them), the game network,
// local notifications, push registration and the social network's plug-in.
#pragma once

#include <memory>
#include <string>

#include "platform/Device.h"
#include "platform/native/NativeMode.h"

namespace platform {

class Alerts;
class Files;
class LocalNotifications;
class NativeUi;
class PluginRegistry;
class Push;
class Runtime;
class TextInput;

namespace vendors {
class AmazonIapPlugin;
class GameNetwork;
class SocialNetwork;
class Store;
class WindowsPhoneServicesSide;
class WindowsPhoneStoreSide;
}  // namespace vendors

struct NativeServicesParams {
    NativeMode mode = NativeMode::Desktop;
    TargetStore store = TargetStore::Google;
    std::string locale = "en_US";
    int headlessAlertButton = 1;  // Headless mode: the button every alert answers
};

class NativeServices {
public:
    NativeServices(Runtime& runtime, const Files& files, NativeServicesParams params = {});
    NativeServices(const NativeServices&) = delete;
    NativeServices& operator=(const NativeServices&) = delete;
    ~NativeServices();

    Alerts& alerts() { return *alerts_; }
    NativeUi& ui() { return *ui_; }
    TextInput& textInput() { return *textInput_; }
    vendors::Store& store() { return *store_; }
    vendors::GameNetwork& gameNetwork() { return *gameNetwork_; }
    LocalNotifications& localNotifications() { return *localNotifications_; }
    Push& push() { return *push_; }
    // The second platform's service side on a microsoft build, null otherwise.
    vendors::WindowsPhoneServicesSide* windowsPhoneServices() { return windowsPhoneServices_.get(); }
    // The "VLNAmazonIAP" plug-in for an amazon build (to register with the
    // plug-in registry), null otherwise.
    std::shared_ptr<vendors::AmazonIapPlugin> amazonPlugin() const { return amazon_; }
    // The social network's plug-in ("plugin.facebook.v4").
    vendors::SocialNetwork& socialNetwork() { return *social_; }
    // Registers the plug-ins this build has (the social network's; the
    // Amazon store's, on amazon).
    void registerPlugins(PluginRegistry& registry) const;

private:
    std::unique_ptr<Alerts> alerts_;
    std::unique_ptr<NativeUi> ui_;
    std::unique_ptr<TextInput> textInput_;
    std::unique_ptr<vendors::Store> store_;
    std::unique_ptr<vendors::GameNetwork> gameNetwork_;
    std::unique_ptr<LocalNotifications> localNotifications_;
    std::unique_ptr<Push> push_;
    std::shared_ptr<vendors::AmazonIapPlugin> amazon_;
    std::shared_ptr<vendors::SocialNetwork> social_;
    std::unique_ptr<vendors::WindowsPhoneStoreSide> windowsPhoneStore_;
    std::unique_ptr<vendors::WindowsPhoneServicesSide> windowsPhoneServices_;
};

}  // namespace platform
