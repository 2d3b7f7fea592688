// VLFBInstall: install registration through the maker's native social-network
// plug-in "VLNFacebook", with the application id of the configuration VLFBConfig.
#pragma once

#include "vlplinthlibrary/analytics/VLNativeCalls.h"

namespace vl {

class Context;

class VLFBInstall {
public:
    static constexpr const char* kPluginName = "VLNFacebook";

    explicit VLFBInstall(Context& context);
    void registerInstall();

private:
    Context& context_;
    NativePlugin plugin_;
};

}  // namespace vl
