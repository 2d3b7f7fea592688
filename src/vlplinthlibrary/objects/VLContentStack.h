// VLContentStack: a stack of contents, the self-contained modal screen pieces
// (a loading splash, a rating prompt, a blocked-version notice...) laid over
// whatever the scene shows. The stack creates a content from its module, puts
// it at a position, starts it, stops it and removes it, pops contents that
// asked to be popped as soon as they come to the top, and can show the
// loading content first and push the real content when loading is over.
//
// The stack is a display group (an invisible backing rectangle covering the
// visible screen with a margin of 8, then the inner group `stack()` whose
// children are the contents, bottom first) and a game object; its creators
// start it right after creating it. Pausing it reaches only its own timers,
// tweens and game-object children, not its contents.
//
// Index rules: with n contents an index below 1 (0 meaning "absent") stands
// for index + n + 1, an index of 1 or more for itself. Peeking takes 0 as n.
//
// Content modules are found by path in the context's VLContentModules
// registry; a configuration that is no module, or a path without one, gives
// the default content ("<libPath>VLDefaultContent").
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "vlplinthlibrary/objects/VLGameObject.h"

namespace vl {

class Context;
class VLContentStack;

// A content: a display group, as a rule a game object too.
class VLContent : public platform::Group {
public:
    // The content's game-object features, or null when it has none.
    virtual VLGameObject* gameObject() { return nullptr; }
    VLContentStack* currentContentStack() const { return currentContentStack_; }
    // Ends the content the usual way: pops it when on top, else marks and stops it.
    void popOrStopSelf(const nlohmann::json& args = nullptr);

private:
    friend class VLContentStack;
    VLContentStack* currentContentStack_ = nullptr;
};

// What the push operations hand to a content module besides the stack.
struct VLContentParams {
    nlohmann::json args;             // the push arguments: an array, or null for none
    std::function<void()> callback;  // the loading content's completion action
};

// A content module: builds the content (created hidden or transparent, as a rule).
struct VLContentModule {
    std::function<std::shared_ptr<VLContent>(VLContentStack& stack, const VLContentParams& params)> create;
};
using VLContentModulePtr = std::shared_ptr<const VLContentModule>;

// A module given directly, a module path, or nothing (the default content).
using VLContentConfig = std::variant<std::monostate, VLContentModulePtr, std::string>;

// Content modules by path, and the library's module-path prefix.
class VLContentModules {
public:
    explicit VLContentModules(Context& context) : context_(&context) {}
    void registerModule(const std::string& path, VLContentModulePtr module) { modules_[path] = std::move(module); }
    // A registered module, else the module loader's module of that path when
    // the loader knows the path and it is a content module.
    VLContentModulePtr find(const std::string& path) const;
    std::string libPath = "vlplinthlibrary.";
    std::string defaultContentPath() const { return libPath + "VLDefaultContent"; }
    std::string loadingContentPath() const { return libPath + "VLContents.VLContentLoading.VLContentLoading"; }

private:
    Context* context_;
    std::map<std::string, VLContentModulePtr> modules_;
};

struct VLContentStackConfig {
    std::optional<double> width, height, anchorX, anchorY;
    struct GameObjectConfig {
        VLGameObject::Callbacks callbacks;
        VLGameObject::Notifications notifications;
    };
    std::optional<GameObjectConfig> gameObjectConfig;
};

// The loading content's parameters (`loadingTime` and the rest, a record) and
// the action to run when loading is over.
struct VLLoadingConfig {
    nlohmann::json params = nlohmann::json::object();
    std::function<void()> callback;
};

class VLContentStack : public platform::Group {
public:
    static std::shared_ptr<VLContentStack> create(Context& context, VLContentStackConfig config = {});
    VLContentStack(Context& context, VLContentStackConfig config);
    ~VLContentStack() override;

    VLGameObject& gameObject() { return *gameObject_; }
    const std::shared_ptr<VLGameObject>& gameObjectPointer() const { return gameObject_; }
    platform::Group& stack() { return *stack_; }
    const VLContentStackConfig& config() const { return config_; }

    int getAmountContents() const { return stack_->numChildren(); }
    bool isEmpty() const { return getAmountContents() < 1; }
    // 1-based, searched from the top down.
    std::optional<int> getIndexOfContent(const VLContent& content) const;
    std::optional<std::string> getPathOfContent(const VLContent& content) const;

    std::shared_ptr<VLContent> pushContentAtIndex(int index, const VLContentConfig& contentConfig,
                                                  const nlohmann::json& args = nullptr);
    std::shared_ptr<VLContent> pushContent(const VLContentConfig& contentConfig, const nlohmann::json& args = nullptr);
    std::shared_ptr<VLContent> pushContentAndStart(const VLContentConfig& contentConfig,
                                                   const nlohmann::json& args = nullptr);
    // Directly below `oldContent`; nothing when it is not on the stack.
    std::shared_ptr<VLContent> pushUnderContent(const VLContent& oldContent, const VLContentConfig& contentConfig,
                                                const nlohmann::json& args = nullptr);
    std::shared_ptr<VLContent> pushUnderContentAndStart(const VLContent& oldContent,
                                                        const VLContentConfig& contentConfig,
                                                        const nlohmann::json& args = nullptr);
    // Shows the loading content first; the real content is pushed and
    // started once it has gone. On the simulator a 0 ms timer runs that instead.
    void pushContentAndStartWithConfigurableLoading(VLLoadingConfig loadingConfig, VLContentConfig contentConfig,
                                                    nlohmann::json args = nullptr);
    void pushContentAndStartWithLoading(VLContentConfig contentConfig, nlohmann::json args = nullptr);

    std::shared_ptr<VLContent> peekContent(int index = 0) const;
    std::shared_ptr<VLContent> stopContent(const std::shared_ptr<VLContent>& content,
                                           const nlohmann::json& args = nullptr);
    // Throws std::out_of_range ("WARNING : VLContentStack : popContentAtIndex :
    // there is no content at index N .") for a position without a content.
    std::shared_ptr<VLContent> popContentAtIndex(int index, const nlohmann::json& args = nullptr);
    std::shared_ptr<VLContent> popContent(const nlohmann::json& args = nullptr);
    void popAllContents(const nlohmann::json& args = nullptr);
    void setWillPopContent(const std::shared_ptr<VLContent>& content);
    std::shared_ptr<VLContent> popOrStopContent(const std::shared_ptr<VLContent>& content,
                                                const nlohmann::json& args = nullptr);
    bool willAutoPop(const VLContent& content) const;
    bool hasAutoPopSet() const { return willAutoPop_.has_value(); }

    Context& context() const { return context_; }

private:
    int applyIndexRule(int index) const;
    VLContentModulePtr resolve(const VLContentConfig& contentConfig, std::optional<std::string>& path) const;
    std::shared_ptr<VLContent> createAt(int position, const VLContentConfig& contentConfig, const nlohmann::json& args,
                                        std::function<void()> callback = nullptr);
    void startContent(const std::shared_ptr<VLContent>& content, const nlohmann::json& args);

    Context& context_;
    VLContentStackConfig config_;
    std::shared_ptr<VLGameObject> gameObject_;
    std::shared_ptr<platform::Group> stack_;
    std::vector<std::pair<std::weak_ptr<VLContent>, std::string>> pathByContent_;
    std::optional<std::vector<std::weak_ptr<VLContent>>> willAutoPop_;
};

// The content used when no module is found: a 100 by 100 square with the
// text "ContentStack\nDefault Content" at the screen centre, shown when
// started; a touch on it pops it.
VLContentModulePtr defaultContentModule();
// The loading content used when no other is registered: it swallows every
// touch over the screen (margin 8) and, after `loadingTime` ms of its params
// (default 5000; false: never), pops itself and then runs the callback.
VLContentModulePtr basicLoadingContentModule();

}  // namespace vl
