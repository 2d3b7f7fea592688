// VLContentsModules: the standard contents under their module paths
// ("<lib>VLContents.<Name>.<Name>", with "<Name>DefaultData" and
// "<Name>Stylesheet" beside them), the default content, child mode, the
// interaction engine and the rating rules.
#include "vlplinthlibrary/contents/VLContentsModules.h"

#include <memory>

#include "vlplinthlibrary/contents/VLChildMode.h"
#include "vlplinthlibrary/contents/VLContentBlockedVersion.h"
#include "vlplinthlibrary/contents/VLContentLoading.h"
#include "vlplinthlibrary/contents/VLContentParentalGate.h"
#include "vlplinthlibrary/contents/VLInteractionManager.h"
#include "vlplinthlibrary/contents/VLInteractionUsageData.h"
#include "vlplinthlibrary/contents/VLMail.h"
#include "vlplinthlibrary/contents/VLRate.h"
#include "vlplinthlibrary/contents/VLRating.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"

namespace vl {

namespace {

Module contentModule(const VLContentModulePtr& module) {
    return Module::of(std::const_pointer_cast<VLContentModule>(module));
}

// The version gate lives below the content stacks: it reaches the content
// through this presenter, which makes the stack the content needs.
struct BlockedVersionPresenter : contract::ContentOnNewStack {
    explicit BlockedVersionPresenter(Context& context) : context(context) {}
    bool present(const nlohmann::json& params, std::function<void(const nlohmann::json&)> callback) override {
        VLContentBlockedVersionParams content = VLContentBlockedVersionParams::fromJson(params);
        content.callback = [callback = std::move(callback)](const std::string& button) {
            if (callback) callback(button);
        };
        return VLContentBlockedVersion::presentOnNewStack(context, std::move(content));
    }
    Context& context;
};

// `new(config)` of the mail dialogue, for the interactions' actions.
struct MailDialogueConstructor : contract::Constructor {
    explicit MailDialogueConstructor(Context& context) : context(context) {}
    Module create(const nlohmann::json& params) override {
        VLMailDialogue::show(context, params);
        return {};
    }
    Context& context;
};

// `new(args)` of the rate action: the rating redirect, its arguments ignored.
struct RateActionConstructor : contract::Constructor {
    explicit RateActionConstructor(Context& context) : context(context) {}
    Module create(const nlohmann::json&) override {
        context.get<VLRate>().rate();
        return {};
    }
    Context& context;
};

using DataMaker = nlohmann::json (*)(Context&);

// The content's default data and style sheet beside its module.
void addContentData(VLModuleRegistry& registry, const std::string& folder, const std::string& name,
                    DataMaker defaultData, DataMaker stylesheet) {
    const std::string base = folder + name + ".";
    registry.add(base + name + "DefaultData",
                 [defaultData](ModuleLoad& load) { return Module::ofJson(defaultData(load.context)); });
    registry.add(base + name + "Stylesheet",
                 [stylesheet](ModuleLoad& load) { return Module::ofJson(stylesheet(load.context)); });
}

nlohmann::json parentalGateData(Context& context) {
    return {{"stylesheet", VLContentParentalGate::defaultStylesheet(context)}};
}

}  // namespace

void registerContentsModules(VLModuleRegistry& registry, const std::string& libPath) {
    const std::string folder = libPath + "VLContents.";
    registry.add(libPath + "VLDefaultContent", [](ModuleLoad&) { return contentModule(defaultContentModule()); });
    addContentData(registry, folder, "VLContentBlockedVersion", &VLContentBlockedVersion::defaultData,
                   &VLContentBlockedVersion::defaultStylesheet);
    registry.add(folder + "VLContentBlockedVersion.VLContentBlockedVersion", [](ModuleLoad& load) {
        return contentModule(VLContentBlockedVersion::module())
            .with<contract::ContentOnNewStack>(std::make_shared<BlockedVersionPresenter>(load.context));
    });
    registry.add(folder + "VLContentLoading.VLContentLoading",
                 [](ModuleLoad&) { return contentModule(VLContentLoading::module()); });
    registry.add(folder + "VLContentParentalGate.VLContentParentalGate",
                 [](ModuleLoad&) { return contentModule(VLContentParentalGate::module()); });
    addContentData(registry, folder, "VLContentParentalGate", &parentalGateData,
                   &VLContentParentalGate::defaultStylesheet);
    registry.add(libPath + "VLChildMode", [](ModuleLoad& load) { return serviceModule<VLChildMode>(load.context); });
    registry.add(libPath + "VLInteraction.VLInteractionManager",
                 [](ModuleLoad& load) { return serviceModule<VLInteractionManager>(load.context); });
    registry.add(libPath + "VLInteraction.VLInteractionUsageData",
                 [](ModuleLoad& load) { return serviceModule<VLInteractionUsageData>(load.context); });
    registry.add(libPath + "VLMail", [](ModuleLoad& load) { return serviceModule<VLMail>(load.context); });
    registry.add(libPath + "VLMailDialogue", [](ModuleLoad& load) {
        auto dialogue = std::make_shared<MailDialogueConstructor>(load.context);
        return Module::of(dialogue).with<contract::Constructor>(dialogue);
    });
    registry.add(libPath + "VLRate", [](ModuleLoad& load) { return serviceModule<VLRate>(load.context); });
    registry.add(libPath + "VLRateAction", [](ModuleLoad& load) {
        auto action = std::make_shared<RateActionConstructor>(load.context);
        return Module::of(action).with<contract::Constructor>(action);
    });
    registry.add(libPath + "VLRating", [](ModuleLoad& load) { return serviceModule<VLRating>(load.context); });
}

}  // namespace vl
