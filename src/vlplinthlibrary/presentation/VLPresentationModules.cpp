// VLPresentationModules: registration of the presentation modules. Each is a
// service of the context, set up on its first load.
#include "vlplinthlibrary/presentation/VLPresentationModules.h"

#include <utility>

#include "vlplinthlibrary/controls/VLControlsStyle.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/presentation/VLAudio.h"
#include "vlplinthlibrary/presentation/VLBitmapText.h"
#include "vlplinthlibrary/presentation/VLI18n.h"
#include "vlplinthlibrary/presentation/VLI18nJsonBackend.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "vlplinthlibrary/presentation/VLText.h"

namespace vl {

namespace {

// Factories here run when their module is loaded: they take a service from the context, attach the
// narrow contracts other modules use, and return the result as a Module. The contracts are small
// adapters that keep only a reference to the context and look up VLStyle or VLI18n at each call,
// turning JSON parameters into typed ones on the way. The controls are reached the other way
// round: they receive providers that require a module by name when first asked. Path prefixes come
// from VLConfigRoot when the context has one, otherwise from the fixed defaults.
std::string libConfigPath(Context& context) {
    const auto* root = context.find<VLConfigRoot>();
    return root ? root->configVL.libConfigPath : "VLConfig.";
}

// The trailing dot belongs to the prefix, because callers append the module name directly:
// "vlplinthlibrary." and "VLStyle" give "vlplinthlibrary.VLStyle".
std::string controlsLibPath(Context& context) {
    const auto* root = context.find<VLConfigRoot>();
    return root ? root->configVL.libPath : "vlplinthlibrary.";
}

// What lower modules (the shop's texts) see of VLI18n: a key in, its text out.
class I18nTranslator : public contract::Translator {
public:
    // Only a reference is kept, so the context has to outlive every translator handed out.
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
    // A config module without JSON is passed on as a null value, which stands for the defaults.
    VLI18nConfig settings = VLI18nConfig::fromJson(config.json() ? *config.json() : nlohmann::json());
    std::shared_ptr<VLI18nBackend> backend;
    // The backend name has to be read before settings is moved into configure() below. With no
    // name, the backend stays null and configure() is given that null.
    if (!settings.backend.empty()) backend = loader.require(settings.backend).as<VLI18nBackend>();
    VLI18n& i18n = load.context.get<VLI18n>();
    i18n.configure(std::move(settings), backend);
    i18n.setup();
    return module.with<contract::Translator>(std::make_shared<I18nTranslator>(load.context));
}

// What the labelled life bar asks of VLStyle: a counting text.
class CountingLabelOfStyle : public contract::CountingLabel {
public:
    // The label shares ownership, so the counting text lives at least as long as the label that
    // drives it.
    explicit CountingLabelOfStyle(std::shared_ptr<VLCountingText> text) : text_(std::move(text)) {}
    std::shared_ptr<platform::DisplayObject> displayObject() override { return text_; }
    void countTo(double value, double timeMs, double tickMs) override { text_->setValue(value, timeMs, tickMs); }
    void pause() override { text_->pause(); }
    void resume() override { text_->resume(); }
    void stop() override { text_->stop(); }

private:
    std::shared_ptr<VLCountingText> text_;
};

class CountingTextsFacet : public contract::CountingTexts {
public:
    explicit CountingTextsFacet(Context& context) : context_(context) {}
    std::shared_ptr<contract::CountingLabel> newUpdatableText(const nlohmann::json& params) override {
        StyledCountingTextParams text;
        // An absent or null style leaves the StyleRef empty, which VLStyle::findStyle treats as no
        // style at all, not as an id to look up.
        if (auto style = params.find("style"); style != params.end() && !style->is_null()) text.style = StyleRef(*style);
        // value() falls back only when the key is absent; a key present with the wrong type, null
        // included, makes the JSON library throw. Parameters that are not an object throw here
        // too.
        text.value = params.value("value", 0.0);
        text.stringFormat = params.value("stringFormat", std::string("%d"));
        text.x = params.value("x", 0.0), text.y = params.value("y", 0.0);
        text.anchorX = params.value("anchorX", 0.5), text.anchorY = params.value("anchorY", 0.5);
        auto counting = context_.get<VLStyle>().newUpdatableText(std::move(text));
        // A null text must stay null and not be wrapped, since every method of the label
        // dereferences it.
        return counting ? std::make_shared<CountingLabelOfStyle>(counting) : nullptr;
    }

private:
    Context& context_;
};

// What the controls' older buttons ask of VLStyle: images from image
// parameters and texts from a plain text-style record.
class StyleFactoriesFacet : public contract::StyleFactories {
public:
    explicit StyleFactoriesFacet(Context& context) : context_(context) {}
    std::shared_ptr<platform::DisplayObject> newImage(const nlohmann::json& params) override {
        return context_.get<VLStyle>().newImage(ImageParams::fromJson(params));
    }
    std::shared_ptr<platform::DisplayObject> newText(const nlohmann::json& params) override {
        StyledTextParams text;
        if (auto style = params.find("style"); style != params.end() && !style->is_null()) text.style = StyleRef(*style);
        // The label stays JSON, so a number is accepted as well: VLStyle's labelText turns 12 into
        // "12".
        text.label = params.value("label", nlohmann::json(""));
        // Width and align are type-checked first, so a value of another type is ignored here,
        // where value() would throw. Parameters other than the four read here keep their defaults.
        if (auto width = params.find("width"); width != params.end() && width->is_number()) text.width = width->get<double>();
        if (auto align = params.find("align"); align != params.end() && align->is_string()) text.align = align->get<std::string>();
        return context_.get<VLStyle>().newText(std::move(text));
    }

private:
    Context& context_;
};

// What the controls' tab view and radio buttons ask of VLStyle: a state
// button of style buttons, one release action per state.
class StyleStateButtonsFacet : public contract::StyleStateButtons {
public:
    explicit StyleStateButtonsFacet(Context& context) : context_(context) {}
    std::shared_ptr<platform::Group> newStateButton(const std::vector<contract::StyleStateRequest>& states,
                                                    const nlohmann::json& initialState) override {
        // "states" starts as an explicit empty array, so an empty request still sends an array and
        // not null.
        nlohmann::json params{{"states", nlohmann::json::array()}, {"initialState", initialState}};
        std::vector<ButtonHandlers> handlers;
        for (const contract::StyleStateRequest& state : states) {
            // The parameters and the handler of a state are joined by position alone: states[1]
            // releases through handlers[1]. Each pass must therefore append exactly one entry to
            // both lists.
            params["states"].push_back(state.params);
            ButtonHandlers handler;
            handler.onRelease = state.onRelease;
            handlers.push_back(std::move(handler));
        }
        return context_.get<VLStyle>().newStateButton(params, handlers);
    }

private:
    Context& context_;
};

// Starts the player on its first load and declares the game's sounds by name.
Module loadAudio(ModuleLoad& load) {
    Module module = serviceModule<VLAudio>(load.context);
    VLAudio& audio = load.context.get<VLAudio>();
    // The player is started before the configured sounds are declared to it.
    audio.start();
    audio.declareFromConfig(configurationModule(load.context, VLAudio::kConfigName));
    // The SoundPlayer contract is the shared VLAudio service itself, not a wrapper, so both views
    // act on one player.
    return module.with<contract::SoundPlayer>(load.context.findShared<VLAudio>());
}

}  // namespace

void handPresentationToControls(Context& context) {
    using Handed = VLControlsStyle::Handed;
    VLControlsStyle& controls = context.get<VLControlsStyle>();
    const std::pair<Handed, const char*> modules[] = {
        {Handed::style, "VLStyle"}, {Handed::bitmapTexts, "VLBitmapText"}, {Handed::soundPlayer, "VLAudio"}};
    for (const auto& [what, name] : modules) {
        // A provider already installed is kept, so calling this twice, or after a test has set its
        // own, changes nothing.
        if (controls.hasProvider(what)) continue;
        const char* module = name;  // clang 14 cannot capture a structured binding
        // The library path is worked out when the provider runs, so it follows configVL as it is
        // at that moment. The context is captured by reference and must outlive the controls'
        // providers; the name points to a string literal, which lives for the whole program.
        controls.setProvider(what, [&context, module] {
            return context.get<VLRequire>().require(controlsLibPath(context) + module);
        });
    }
}

void registerPresentationModules(VLModuleRegistry& registry, const std::string& libPath) {
    // The providers ask under configVL's library path, not under libPath, so the two must agree
    // for the controls to reach the modules added below.
    handPresentationToControls(registry.context());
    registry.add(libPath + "VLI18nJsonBackend", [](ModuleLoad& load) {
        auto backend = std::make_shared<VLI18nJsonBackend>(load.context);
        // The backend is also attached under its interface, which is what loadI18n asks for with
        // as<VLI18nBackend>().
        return Module::of(backend).with<VLI18nBackend>(backend);
    });
    registry.add(libPath + "VLI18n", loadI18n);
    registry.add(libPath + "VLBitmapText", [](ModuleLoad& load) {
        Module module = serviceModule<VLBitmapText>(load.context);
        auto texts = load.context.findShared<VLBitmapText>();
        // One shared service answers for both contracts, so they see the same state.
        return module.with<contract::NativeReplacement>(texts).with<contract::BitmapTexts>(texts);
    });
    // Class modules: their objects are made with create() of their C++ class.
    for (const char* name : {"VLAnimatedLabel", "VLTextBox", "VLTextField", "VLTextField.VLTextField",
                             "VLTextField.VLTextFieldHighlighted", "VLTextField.VLTextFieldInputHighlightPopup"}) {
        // Capturing the pointer by value is enough: it points to a string literal, which outlasts
        // the loop and the registry entry.
        registry.add(libPath + name, [name](ModuleLoad&) { return Module::marker(name); });
    }
    registry.add(libPath + "VLAudio", loadAudio);
    registry.add(libPath + "VLText", [](ModuleLoad& load) { return serviceModule<VLText>(load.context); });
    registry.add(libPath + "VLStyle", [](ModuleLoad& load) {
        Module module = serviceModule<VLStyle>(load.context);
        // The counting texts are attached before load(), which requires further library modules;
        // the other two contracts are added once it has returned.
        module.with<contract::CountingTexts>(std::make_shared<CountingTextsFacet>(load.context));
        load.context.get<VLStyle>().load();
        return module.with<contract::StyleFactories>(std::make_shared<StyleFactoriesFacet>(load.context))
            .with<contract::StyleStateButtons>(std::make_shared<StyleStateButtonsFacet>(load.context));
    });
}

}  // namespace vl
