// VLPresentationModules: registration of the presentation modules. Each is a
// service of the context, set up on its first load.
#include "vlplinthlibrary/presentation/VLPresentationModules.h"

#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/presentation/VLBitmapText.h"
#include "vlplinthlibrary/presentation/VLI18n.h"
#include "vlplinthlibrary/presentation/VLI18nJsonBackend.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "vlplinthlibrary/presentation/VLText.h"

namespace vl {

namespace {

std::string libConfigPath(Context& context) {
    const auto* root = context.find<VLConfigRoot>();
    return root ? root->configVL.libConfigPath : "VLConfig.";
}

// What lower modules (the shop's texts) see of VLI18n: a key in, its text out.
class I18nTranslator : public contract::Translator {
public:
    explicit I18nTranslator(Context& context) : context_(context) {}
    std::string t(const std::string& key) override { return context_.get<VLI18n>().t(key); }

private:
    Context& context_;
};

// Reads VLI18nConfig (absent: the defaults), picks the backend and sets up.
Module loadI18n(ModuleLoad& load) {
    Module module = serviceModule<VLI18n>(load.context);
    VLRequire& loader = load.context.get<VLRequire>();
    Module config = loader.require(libConfigPath(load.context) + "VLI18nConfig");
    VLI18nConfig settings = VLI18nConfig::fromJson(config.json() ? *config.json() : nlohmann::json());
    std::shared_ptr<VLI18nBackend> backend;
    if (!settings.backend.empty()) backend = loader.require(settings.backend).as<VLI18nBackend>();
    VLI18n& i18n = load.context.get<VLI18n>();
    i18n.configure(std::move(settings), backend);
    i18n.setup();
    return module.with<contract::Translator>(std::make_shared<I18nTranslator>(load.context));
}

}  // namespace

void registerPresentationModules(VLModuleRegistry& registry, const std::string& libPath) {
    registry.add(libPath + "VLI18nJsonBackend", [](ModuleLoad& load) {
        auto backend = std::make_shared<VLI18nJsonBackend>(load.context);
        return Module::of(backend).with<VLI18nBackend>(backend);
    });
    registry.add(libPath + "VLI18n", loadI18n);
    registry.add(libPath + "VLBitmapText", [](ModuleLoad& load) {
        Module module = serviceModule<VLBitmapText>(load.context);
        return module.with<contract::NativeReplacement>(load.context.findShared<VLBitmapText>());
    });
    // Class modules: their objects are made with create() of their C++ class.
    for (const char* name : {"VLAnimatedLabel", "VLTextBox", "VLTextField", "VLTextField.VLTextField",
                             "VLTextField.VLTextFieldHighlighted", "VLTextField.VLTextFieldInputHighlightPopup"}) {
        registry.add(libPath + name, [name](ModuleLoad&) { return Module::marker(name); });
    }
    registry.add(libPath + "VLText", [](ModuleLoad& load) { return serviceModule<VLText>(load.context); });
    registry.add(libPath + "VLStyle", [](ModuleLoad& load) {
        Module module = serviceModule<VLStyle>(load.context);
        load.context.get<VLStyle>().load();
        return module;
    });
}

}  // namespace vl
