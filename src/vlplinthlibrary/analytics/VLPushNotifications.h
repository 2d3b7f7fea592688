// VLPushNotifications: asks the system to register the device for push
// notifications: on iOS through the platform's notifications plug-in, on
// Android through the maker's push plug-in; when the build has neither, the
// platform's push substitute (platform::Push in the context) registers. The
// device token arrives later as the runtime event "notification" of type
// "remoteRegistration".
#pragma once

namespace vl {

class Context;

class VLPushNotifications {
public:
    static constexpr const char* kIosPlugin = "plugin.notifications";
    static constexpr const char* kAndroidPlugin = "plugin.vlnpushnotifications";

    explicit VLPushNotifications(Context& context) : context_(context) {}

    // Throws vl::Error unless the build settings list the feature "push".
    void registerForPush();

private:
    Context& context_;
};

}  // namespace vl
