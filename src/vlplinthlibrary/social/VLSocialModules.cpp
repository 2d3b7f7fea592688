// VLSocialModules: factories of the social modules.
#include "vlplinthlibrary/social/VLSocialModules.h"

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLScreenContracts.h"
#include "vlplinthlibrary/core/VLSocialContracts.h"
#include "vlplinthlibrary/social/DummyFacebook.h"
#include "vlplinthlibrary/social/DummyVLParse.h"
#include "vlplinthlibrary/social/VLFB.h"
#include "vlplinthlibrary/social/VLFBService.h"
#include "vlplinthlibrary/social/VLGooglePlus.h"
#include "vlplinthlibrary/social/VLParse.h"
#include "vlplinthlibrary/social/VLShare.h"
#include "vlplinthlibrary/social/VLTwitter.h"

namespace vl {

namespace {

// The feed post as the screens (results, shop) call it. A post record the
// client refuses (a text missing) is reported and answered as a failed post
// on the next frame, so a screen's button never takes the game down.
class WallPostContract : public contract::WallPost {
public:
    WallPostContract(Context& context, std::weak_ptr<VLFB> client) : context_(context), client_(std::move(client)) {}
    void postToWall(const nlohmann::json& requestParams, std::function<void(const nlohmann::json&)> callback) override {
        auto client = client_.lock();
        if (!client) return;
        VLFB::PostParams params;
        params.requestParams = requestParams;
        params.callback = callback;
        try {
            client->postToWall(params);
        } catch (const Error& refused) {
            context_.get<VLLogger>().printLine(std::string("WARNING : ") + refused.what());
            if (!callback) return;
            context_.runtime().performWithDelay(0, [callback](const platform::TimerEvent&) {
                callback(VLFB::failureEvent());
            });
        }
    }

private:
    Context& context_;
    std::weak_ptr<VLFB> client_;
};

// What the home screen's page button sees of the client.
class SocialPageContract : public contract::SocialPage {
public:
    explicit SocialPageContract(std::shared_ptr<VLFB> client) : client_(std::move(client)) {}
    void openVelmoFBPage() override { client_->openVelmoFBPage(); }

private:
    std::shared_ptr<VLFB> client_;
};

Module clientModule(ModuleLoad& load) {
    auto client = load.context.findShared<VLFB>();
    if (!client) {
        client = std::make_shared<VLFB>(load.context);
        load.context.set(client);
        client->load();
    }
    return Module::of(client)
        .with<SocialAchievements>(client)
        .with<contract::WallPost>(std::make_shared<WallPostContract>(load.context, client))
        .with<contract::SocialPage>(std::make_shared<SocialPageContract>(client));
}

}  // namespace

void registerSocialModules(VLModuleRegistry& registry, const std::string& libPath) {
    registry.add(libPath + "VLFB", clientModule);
    registry.add(libPath + "VLPluginWrappers.DummyFacebook", [](ModuleLoad& load) {
        auto dummy = std::make_shared<DummyFacebook>(load.context);
        return Module::of(dummy).with<platform::vendors::SocialNetworkPlugin>(dummy);
    });
    // A class module: services are made with VLFBService::create.
    registry.add(libPath + "VLFBService", [](ModuleLoad&) { return Module::marker("VLFBService"); });
    registry.add(libPath + "VLShare", [](ModuleLoad& load) { return serviceModule<VLShare>(load.context); });
    registry.add(libPath + "VLTwitter", [](ModuleLoad& load) { return serviceModule<VLTwitter>(load.context); });
    registry.add(libPath + "VLNatives.VLGooglePlus", [](ModuleLoad& load) {
        Module module = serviceModule<VLGooglePlus>(load.context);
        load.context.get<VLGooglePlus>().load();
        return module;
    });
    registry.add(libPath + "VLPluginWrappers.DummyVLParse", [](ModuleLoad& load) {
        auto dummy = std::make_shared<DummyVLParse>(load.context);
        return Module::of(dummy).with<ParsePlugin>(dummy);
    });
    registry.add(libPath + "VLParse", [](ModuleLoad& load) {
        auto parse = std::make_shared<VLParse>(load.context);
        parse->load();
        load.context.set(parse);
        return Module::of(parse);
    });
    registry.add(libPath + "VLFBServiceSingleton", [](ModuleLoad& load) {
        auto service = load.context.findShared<VLFBService>();
        if (!service) {
            service = VLFBService::create(load.context);
            load.context.set(service);
            service->start();
        }
        return Module::of(service);
    });
}

}  // namespace vl
