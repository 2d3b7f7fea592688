// VLRegister: publishes the install through the social network's platform
// plug-in ("plugin.facebook"), one frame after `registerInstall`.
#pragma once

#include <memory>

#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace vl {

class Context;

class VLRegister : public contract::InstallRegistration {
public:
    static constexpr const char* kPluginName = "plugin.facebook";

    explicit VLRegister(Context& context) : context_(context) {}
    ~VLRegister() override { *alive_ = false; }

    void registerInstall() override;

private:
    Context& context_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
