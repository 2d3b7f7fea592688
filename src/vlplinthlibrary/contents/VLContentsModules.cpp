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
#include "vlplinthlibrary/contents/VLContentFeedback.h"
#include "vlplinthlibrary/contents/VLContentRating.h"
#include "vlplinthlibrary/contents/VLContentScreening.h"
#include "vlplinthlibrary/contents/VLContentWebview.h"
#include "vlplinthlibrary/contents/VLFeedbackDialogue.h"
#include "vlplinthlibrary/contents/VLRateDialogue.h"
#include "vlplinthlibrary/contents/VLContentYearPicker.h"
#include "vlplinthlibrary/contents/VLLegalLinks.h"
#include "vlplinthlibrary/core/VLScreenContracts.h"
#include "vlplinthlibrary/core/VLWebPageContract.h"
#include "vlplinthlibrary/contents/VLInteractionManager.h"
#include "vlplinthlibrary/contents/VLInteractionUsageData.h"
#include "vlplinthlibrary/contents/VLMail.h"
#include "vlplinthlibrary/contents/VLRate.h"
#include "vlplinthlibrary/contents/VLRating.h"
#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"

namespace vl {

namespace {

// What the game's settings screen sees of the legal links: the two links on
// one line in its own style sheet's link style.
class LegalLinksForScreens : public contract::LegalLinks {
public:
    explicit LegalLinksForScreens(Context& context) : context_(context) {}
    std::shared_ptr<platform::Group> newPrivacyPolicyAndTermsOfService(const nlohmann::json& styleSheet) override {
        VLLegalLinksParams params;
        // An empty record or a value of another type counts as no sheet, so the links keep the
        // default of their parameters.
        if (styleSheet.is_object() && !styleSheet.empty()) params.stylesheet = styleSheet;
        return context_.get<VLLegalLinks>().newPrivacyPolicyAndTermsOfService(std::move(params));
    }

private:
    Context& context_;
};

// The module holder takes a pointer to a non-const object, while the contents hand out const ones.
// The cast only bridges the types: these objects are shared, so users must not change them through
// it.
Module contentModule(const VLContentModulePtr& module) {
    return Module::of(std::const_pointer_cast<VLContentModule>(module));
}

// The version gate lives below the content stacks: it reaches the content
// through this presenter, which makes the stack the content needs.
struct BlockedVersionPresenter : contract::ContentOnNewStack {
    explicit BlockedVersionPresenter(Context& context) : context(context) {}
    bool present(const nlohmann::json& params, std::function<void(const nlohmann::json&)> callback) override {
        // The record is parsed before the callback is set, because JSON can't carry a function.
        VLContentBlockedVersionParams content = VLContentBlockedVersionParams::fromJson(params);
        // The content reports the pressed button as text and the contract expects JSON, so this
        // wrapper converts it. An empty callback is allowed and simply not called.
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
    // The dialogue is shown at once and the returned module is empty, so a caller gets nothing to
    // hold or close. The rate, feedback and rate dialogue constructors below answer in the same
    // way.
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

// `new(ignored, config)` of the web view from a record {title, link,
// stylesheet}: the view, hidden; the caller starts it and removes it.
struct WebviewConstructor : contract::Constructor {
    explicit WebviewConstructor(Context& context) : context(context) {}
    // The record must be an object, since `value` throws on anything else. A missing title becomes
    // empty, but a missing sheet, or a link that isn't a string, makes `VLContentWebview::create`
    // throw.
    Module create(const nlohmann::json& params) override {
        VLContentWebviewConfig config;
        config.title = params.value("title", std::string());
        if (params.contains("link") && params["link"].is_string()) config.link = params["link"].get<std::string>();
        config.stylesheet = params.value("stylesheet", nlohmann::json());
        // The view takes itself off the display when it closes, so the caller's part is to start
        // it.
        config.onClose = [](VLContentWebview& view) { view.removeSelf(); };
        return Module::of(VLContentWebview::create(context, std::move(config)));
    }
    Context& context;
};

// The web view for services below the contents: started at once, taken
// off the display when it closes.
struct WebviewPage : contract::WebPage {
    // The handle doesn't own the view. Dropping the handle leaves the page open, and closing
    // through it after the view is gone does nothing.
    explicit WebviewPage(std::weak_ptr<VLContentWebview> view) : view(std::move(view)) {}
    void close() override {
        if (auto open = view.lock()) open->finish();
    }
    // Tells whether the view object still exists, not whether its page shows. While the request's
    // `onClose` runs, the view is still held, so the answer is still true.
    bool isOpen() const override { return !view.expired(); }
    std::weak_ptr<VLContentWebview> view;
};

// Adapts the web view to a contract that knows nothing of it: requests come in as plain fields and
// functions, and the caller gets a small handle back.
struct WebviewPages : contract::WebPages {
    explicit WebviewPages(Context& context) : context(context) {}
    std::shared_ptr<contract::WebPage> openWebPage(contract::WebPageRequest request) override {
        VLContentWebviewConfig config;
        config.title = std::move(request.title);
        config.link = std::move(request.link);
        config.stylesheet = std::move(request.stylesheet);
        // Without a filter the listener stays unset, so the view's own default accepts the
        // requests. Wrapping an empty function instead would throw at the first call.
        if (request.urlRequest) {
            config.urlRequestListener = [filter = std::move(request.urlRequest)](VLContentWebview&,
                                                                                 const nlohmann::json& event) {
                return filter(event);
            };
        }
        config.onClose = [done = std::move(request.onClose)](VLContentWebview& view) {
            // Removal may drop the display's reference to the view, and this very function lives
            // in the view's configuration. The extra pointer keeps both alive until `done` has
            // returned.
            auto keep = std::static_pointer_cast<VLContentWebview>(view.shared_from_this());
            view.removeSelf();
            if (done) done();
        };
        auto view = VLContentWebview::create(context, std::move(config));
        auto page = std::make_shared<WebviewPage>(view);
        // Started only after the handle exists. Once this function returns, its own strong pointer
        // is gone, and the display's top layer is what keeps the view.
        view->start();
        return page;
    }
    Context& context;
};

// The newer start's loading content, on the shared content stack
// (ContentStackSingleton); it leaves the stack from its own place.
class StartLoadingContent : public contract::LoadingContent {
public:
    StartLoadingContent(std::shared_ptr<VLContentStack> stack, std::shared_ptr<VLContentLoading> content)
        : stack_(std::move(stack)), content_(std::move(content)) {}
    // Dropping the handle takes the loading content off the stack, so an owner who forgets to pop
    // it doesn't leave it there.
    ~StartLoadingContent() override { popFromStack(); }
    void loadExtraContent() override { content_->loadExtraContent(); }
    TaskCoroutine loadExtraContentWithYield() override { return content_->loadExtraContentWithYield(); }
    void start() override {
        // The content may have no game object, in which case there is nothing to start.
        if (auto* features = content_->gameObject()) features->start();
    }
    void popFromStack() override {
        // The stack pointer doubles as the mark that the content is still to be popped, so a
        // second call, or the destructor after an explicit pop, does nothing.
        if (!stack_) return;
        // The index is looked up at this moment because other contents may have come or gone since
        // the push. If the content has already left the stack, nothing is popped.
        if (auto index = stack_->getIndexOfContent(*content_)) stack_->popContentAtIndex(*index);
        // Only the stack is released; the content stays held, so the loading calls above can still
        // reach it.
        stack_.reset();
    }

private:
    std::shared_ptr<VLContentStack> stack_;
    std::shared_ptr<VLContentLoading> content_;
};

// The one content stack every loader of "ContentStackSingleton" shares,
// made and started on the display's top layer when the module first loads.
std::shared_ptr<VLContentStack> makeSharedContentStack(Context& context) {
    auto stack = VLContentStack::create(context);
    // Without a display the stack is still made and started, just not attached to a layer.
    if (auto* display = context.find<platform::Display>()) display->topLayer()->insert(stack);
    stack->gameObject().start();
    return stack;
}

// Pushes a loading content for callers that know only the contract. It keeps the path of the
// shared stack rather than the stack itself, so making the factory doesn't create one.
struct StartLoadingFactory : contract::LoadingContentFactory {
    StartLoadingFactory(Context& context, std::string stackPath) : context(context), stackPath(std::move(stackPath)) {}
    std::shared_ptr<contract::LoadingContent> push(const nlohmann::json& config) override {
        // Resolved at each push, so the shared stack comes into being when it is first needed.
        auto stack = context.get<VLRequire>().require(stackPath).as<VLContentStack>();
        // The typed lookup gives null when the path holds something other than a content stack.
        if (!stack) throw Error("VLContentLoading: no shared content stack (" + stackPath + ")");
        // The cast is unchecked and relies on this module making a `VLContentLoading`; pushing
        // another module here would break it. The record is wrapped in a list because a push takes
        // a list of arguments: {"a": 1} goes in as [{"a": 1}].
        auto content = std::static_pointer_cast<VLContentLoading>(
            stack->pushContent(VLContentLoading::module(), nlohmann::json::array({config})));
        return std::make_shared<StartLoadingContent>(std::move(stack), std::move(content));
    }
    Context& context;
    std::string stackPath;
};

// `new(config)` of the feedback dialogue, from a record whose actions name modules.
struct FeedbackDialogueConstructor : contract::Constructor {
    explicit FeedbackDialogueConstructor(Context& context) : context(context) {}
    Module create(const nlohmann::json& params) override {
        // The parsing comes first, so a record it refuses throws before a dialogue is shown.
        VLFeedbackDialogue::show(context, VLFeedbackDialogueConfig::fromJson(params));
        return {};
    }
    Context& context;
};

// `new(config)` of the rate dialogue.
struct RateDialogueConstructor : contract::Constructor {
    explicit RateDialogueConstructor(Context& context) : context(context) {}
    Module create(const nlohmann::json& params) override {
        context.get<VLRateDialogue>().show(params);
        return {};
    }
    Context& context;
};

// T must derive from `contract::Constructor` and be constructible from the context. The object is
// held as the base type, so the module offers the contract and not T itself.
template <class T>
Module constructorModule(Context& context) {
    std::shared_ptr<contract::Constructor> constructor = std::make_shared<T>(context);
    return Module::of(constructor).with<contract::Constructor>(constructor);
}

using DataMaker = nlohmann::json (*)(Context&);

// The content's default data and style sheet beside its module.
void addContentData(VLModuleRegistry& registry, const std::string& folder, const std::string& name,
                    DataMaker defaultData, DataMaker stylesheet) {
    // The name appears twice in the path: folder "lib.VLContents." and name "VLContentRating" give
    // "lib.VLContents.VLContentRating.VLContentRatingDefaultData".
    const std::string base = folder + name + ".";
    // The makers run when the module is loaded, not at registration, since they need the context
    // that comes with the load. The function pointers are captured by value because the loader
    // outlives this call.
    registry.add(base + name + "DefaultData",
                 [defaultData](ModuleLoad& load) { return Module::ofJson(defaultData(load.context)); });
    registry.add(base + name + "Stylesheet",
                 [stylesheet](ModuleLoad& load) { return Module::ofJson(stylesheet(load.context)); });
}

// Wraps the sheet under the key `stylesheet`, so the data module gives a record and the style
// sheet module beside it gives the bare sheet.
nlohmann::json parentalGateData(Context& context) {
    return {{"stylesheet", VLContentParentalGate::defaultStylesheet(context)}};
}

// Besides the sheet, the record carries the game's "VLRatingConfig" configuration as `rateAlert`,
// read when the data module loads.
nlohmann::json ratingData(Context& context) {
    return {{"stylesheet", VLContentRating::defaultStylesheet(context)},
            {"rateAlert", configurationModule(context, "VLRatingConfig")}};
}

// The screening data is the feedback content's whole record. The screening style sheet module is
// registered with a maker of its own, so the two needn't hold the same sheet.
nlohmann::json screeningData(Context& context) { return VLContentFeedback::defaultDataRecord(context); }

// The record has the form the year picker's module reads, so it can be pushed as it is; it names
// no target age, which leaves that at 15.
nlohmann::json yearPickerData(Context& context) {
    return {{"stylesheet", VLContentYearPicker::defaultStylesheet(context)}};
}

}  // namespace

// Fills the registry with loaders only: no content, service or stack is made until its path is
// loaded. `libPath` is put straight before the names, so it must already end with its separator,
// as "lib." does. Other code finds these modules by the exact text, so renaming a path breaks its
// users without a compile error.
void registerContentsModules(VLModuleRegistry& registry, const std::string& libPath) {
    const std::string folder = libPath + "VLContents.";
    registry.add(libPath + "VLDefaultContent", [](ModuleLoad&) { return contentModule(defaultContentModule()); });
    addContentData(registry, folder, "VLContentBlockedVersion", &VLContentBlockedVersion::defaultData,
                   &VLContentBlockedVersion::defaultStylesheet);
    // The module has two faces: the content for a stack that already exists, and the presenter
    // that makes a stack for callers who have none.
    registry.add(folder + "VLContentBlockedVersion.VLContentBlockedVersion", [](ModuleLoad& load) {
        return contentModule(VLContentBlockedVersion::module())
            .with<contract::ContentOnNewStack>(std::make_shared<BlockedVersionPresenter>(load.context));
    });
    // The loading content's factory requires this same path, so the two must change together.
    registry.add(libPath + "ContentStackSingleton",
                 [](ModuleLoad& load) { return Module::of(makeSharedContentStack(load.context)); });
    // The path is captured by value because the loader runs after this function has returned, when
    // the reference would no longer be valid.
    registry.add(folder + "VLContentLoading.VLContentLoading", [libPath](ModuleLoad& load) {
        return contentModule(VLContentLoading::module())
            .with<contract::LoadingContentFactory>(
                std::make_shared<StartLoadingFactory>(load.context, libPath + "ContentStackSingleton"));
    });
    // Registered by itself because this content has a style sheet but no default data, while
    // `addContentData` adds both.
    registry.add(folder + "VLContentLoading.VLContentLoadingStylesheet",
                 [](ModuleLoad& load) { return Module::ofJson(VLContentLoading::defaultStylesheet(load.context)); });
    registry.add(folder + "VLContentParentalGate.VLContentParentalGate",
                 [](ModuleLoad&) { return contentModule(VLContentParentalGate::module()); });
    addContentData(registry, folder, "VLContentParentalGate", &parentalGateData,
                   &VLContentParentalGate::defaultStylesheet);
    registry.add(folder + "VLContentWebview.VLContentWebview",
                 [](ModuleLoad& load) {
                     // One path serves two kinds of caller: the constructor returns a hidden view
                     // for the caller to start, and `WebviewPages` opens a page at once and
                     // returns a handle.
                     return constructorModule<WebviewConstructor>(load.context)
                         .with<contract::WebPages>(std::make_shared<WebviewPages>(load.context));
                 });
    registry.add(folder + "VLContentYearPicker.VLContentYearPicker",
                 [](ModuleLoad&) { return contentModule(VLContentYearPicker::module()); });
    // The same sheet maker serves both modules here, once wrapped in a record and once bare.
    addContentData(registry, folder, "VLContentYearPicker", &yearPickerData, &VLContentYearPicker::defaultStylesheet);
    registry.add(folder + "VLContentFeedback.VLContentFeedback",
                 [](ModuleLoad&) { return contentModule(VLContentFeedback::module()); });
    addContentData(registry, folder, "VLContentFeedback", &VLContentFeedback::defaultDataRecord,
                   &VLContentFeedback::defaultStylesheet);
    registry.add(folder + "VLContentRating.VLContentRating",
                 [](ModuleLoad&) { return contentModule(VLContentRating::module()); });
    addContentData(registry, folder, "VLContentRating", &ratingData, &VLContentRating::defaultStylesheet);
    registry.add(folder + "VLContentScreening.VLContentScreening",
                 [](ModuleLoad&) { return contentModule(VLContentScreening::module()); });
    addContentData(registry, folder, "VLContentScreening", &screeningData, &VLContentScreening::screeningStylesheet);
    // Loading this path only gives a constructor; the dialogue shows when its `create` is called,
    // and again at each further call.
    registry.add(libPath + "VLFeedbackDialogue",
                 [](ModuleLoad& load) { return constructorModule<FeedbackDialogueConstructor>(load.context); });
    registry.add(libPath + "VLRateDialogue",
                 [](ModuleLoad& load) { return constructorModule<RateDialogueConstructor>(load.context); });
    // Code that knows the service gets it directly, while screens that know only the contract go
    // through the adapter, which takes a plain style sheet.
    registry.add(libPath + "VLLegalLinks", [](ModuleLoad& load) {
        return serviceModule<VLLegalLinks>(load.context)
            .with<contract::LegalLinks>(std::make_shared<LegalLinksForScreens>(load.context));
    });
    registry.add(libPath + "VLChildMode", [](ModuleLoad& load) { return serviceModule<VLChildMode>(load.context); });
    // The two interaction modules stand under "VLInteraction." and not in the contents folder, so
    // they are built from `libPath`.
    registry.add(libPath + "VLInteraction.VLInteractionManager",
                 [](ModuleLoad& load) { return serviceModule<VLInteractionManager>(load.context); });
    registry.add(libPath + "VLInteraction.VLInteractionUsageData",
                 [](ModuleLoad& load) { return serviceModule<VLInteractionUsageData>(load.context); });
    registry.add(libPath + "VLMail", [](ModuleLoad& load) { return serviceModule<VLMail>(load.context); });
    registry.add(libPath + "VLMailDialogue",
                 [](ModuleLoad& load) { return constructorModule<MailDialogueConstructor>(load.context); });
    registry.add(libPath + "VLRate", [](ModuleLoad& load) { return serviceModule<VLRate>(load.context); });
    // Separate from "VLRate", which gives the service itself: this one wraps its `rate` call as a
    // constructor, so an action that names a module can trigger it.
    registry.add(libPath + "VLRateAction",
                 [](ModuleLoad& load) { return constructorModule<RateActionConstructor>(load.context); });
    registry.add(libPath + "VLRating", [](ModuleLoad& load) { return serviceModule<VLRating>(load.context); });
}

}  // namespace vl
