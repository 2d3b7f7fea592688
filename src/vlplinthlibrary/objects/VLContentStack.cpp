// VLContentStack: push, pop, auto-pop and the loading push (see the header).
#include "vlplinthlibrary/objects/VLContentStack.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/Device.h"
#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLTimer.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"

namespace vl {

namespace {

constexpr double kScreenMargin = 8;

}  // namespace

// --- contents and modules ---

void VLContent::popOrStopSelf(const nlohmann::json& args) {
    // The pointer is set by createAt after insertion and cleared at the end of popContentAtIndex,
    // so outside that span the call does nothing.
    if (currentContentStack_ == nullptr) return;
    auto self = std::static_pointer_cast<VLContent>(shared_from_this());
    currentContentStack_->popOrStopContent(self, args);
}

VLContentModulePtr VLContentModules::find(const std::string& path) const {
    // Modules held here win over the registry. The registry is asked with has() before require(),
    // so an empty or unknown path gives null and the caller can fall back.
    if (auto it = modules_.find(path); it != modules_.end()) return it->second;
    if (path.empty() || !context_->get<VLModuleRegistry>().has(path)) return nullptr;
    return context_->get<VLRequire>().require<const VLContentModule>(path);
}

// --- the stack ---

std::shared_ptr<VLContentStack> VLContentStack::create(Context& context, VLContentStackConfig config) {
    // Shared ownership is required: the loading push and the default content both call
    // shared_from_this() on the stack.
    return std::make_shared<VLContentStack>(context, std::move(config));
}

VLContentStack::VLContentStack(Context& context, VLContentStackConfig config)
    : context_(context), config_(std::move(config)) {
    const platform::Bounds screen = visibleScreen(context_);
    // The default backing exceeds the visible screen by the margin on both sides: a 320 wide
    // screen gives 320 + 2 * 8 = 336.
    const double width = config_.width.value_or(screen.width() + 2 * kScreenMargin);
    const double height = config_.height.value_or(screen.height() + 2 * kScreenMargin);
    auto backing = platform::Rect::create(width, height);
    backing->setPosition(0, 0);
    // The backing stays at position 0, and the anchor shifts it over the screen. With xMin 0 and
    // width 336 the anchor is 8 / 336, which puts the left edge at -8 and the right edge at 328.
    backing->setAnchor(config_.anchorX.value_or(-(screen.xMin - kScreenMargin) / width),
                       config_.anchorY.value_or(-(screen.yMin - kScreenMargin) / height));
    backing->setVisible(false);
    backing->name = "contentStackBacking";
    insert(backing);
    // Contents go into a group of their own, so its child indices are the content indices and the
    // backing is never counted.
    stack_ = platform::Group::create();
    stack_->name = "contentStackInner";
    insert(stack_);

    VLGameObject::Callbacks callbacks;
    VLGameObject::Notifications notifications;
    if (config_.gameObjectConfig) {
        callbacks = config_.gameObjectConfig->callbacks;
        notifications = config_.gameObjectConfig->notifications;
    }
    auto userStart = callbacks.onStart;
    auto userStop = callbacks.onStop;
    callbacks.onStart = [this, userStart](const nlohmann::json& args) {
        // The auto-pop list exists before the user's start callback runs, so contents can already
        // be marked from inside it.
        willAutoPop_.emplace();
        if (userStart) userStart(args);
    };
    callbacks.onStop = [this, userStop](const nlohmann::json& args) {
        // The user's stop callback still finds the contents in place. The reset has to come last
        // because popAllContents creates a fresh list; after it, marks are ignored until the next
        // start.
        if (userStop) userStop(args);
        popAllContents(args);
        willAutoPop_.reset();
    };
    gameObject_ = VLGameObject::create(context_, std::move(callbacks), std::move(notifications));
}

VLContentStack::~VLContentStack() = default;

// Indices below 1 count from the top. With three contents, 0 gives 4 (a new place on top), -1
// gives 3 (the present top) and -2 gives 2.
int VLContentStack::applyIndexRule(int index) const { return index < 1 ? index + getAmountContents() + 1 : index; }

std::optional<int> VLContentStack::getIndexOfContent(const VLContent& content) const {
    for (int index = getAmountContents(); index >= 1; --index) {
        if (stack_->child(index).get() == &content) return index;
    }
    return std::nullopt;
}

std::optional<std::string> VLContentStack::getPathOfContent(const VLContent& content) const {
    for (const auto& [weak, path] : pathByContent_) {
        // An expired entry locks to null and so cannot equal the address of a live content.
        // Contents pushed as a module object have no entry here and give an empty result.
        if (weak.lock().get() == &content) return path;
    }
    return std::nullopt;
}

VLContentModulePtr VLContentStack::resolve(const VLContentConfig& contentConfig,
                                           std::optional<std::string>& path) const {
    // Candidates are tried in order: the given module, the module at the given path, the module at
    // the default path, then the built-in placeholder. Each needs a create function to be
    // accepted, and path stays empty only for a module given directly.
    if (const auto* module = std::get_if<VLContentModulePtr>(&contentConfig); module && *module && (*module)->create) {
        return *module;
    }
    const auto& modules = context_.get<VLContentModules>();
    if (const auto* modulePath = std::get_if<std::string>(&contentConfig)) {
        if (auto found = modules.find(*modulePath); found && found->create) {
            path = *modulePath;
            return found;
        }
    }
    path = modules.defaultContentPath();
    auto fallback = modules.find(*path);
    return fallback && fallback->create ? fallback : defaultContentModule();
}

std::shared_ptr<VLContent> VLContentStack::createAt(int position, const VLContentConfig& contentConfig,
                                                    const nlohmann::json& args, std::function<void()> callback) {
    std::optional<std::string> path;
    VLContentModulePtr module = resolve(contentConfig, path);
    std::shared_ptr<VLContent> content = module->create(*this, VLContentParams{args, std::move(callback)});
    // A module may decline by returning null; nothing is inserted or recorded then, and the push
    // functions pass the null on.
    if (!content) return nullptr;
    stack_->insert(position, content);
    if (path) {
        // Entries of destroyed contents are purged before a new one is added, which keeps the list
        // from growing with every push over a long session.
        pathByContent_.erase(std::remove_if(pathByContent_.begin(), pathByContent_.end(),
                                            [](const auto& entry) { return entry.first.expired(); }),
                             pathByContent_.end());
        pathByContent_.emplace_back(content, *path);
    }
    // The link is set only after create has returned, so popOrStopSelf has no effect while a
    // content is being built. Starting comes later, when the link is in place.
    content->currentContentStack_ = this;
    return content;
}

void VLContentStack::startContent(const std::shared_ptr<VLContent>& content, const nlohmann::json& args) {
    // A null from a failed push is accepted here, which lets the push-and-start functions call
    // this without a check. A content without a game object is left unstarted.
    if (content == nullptr) return;
    if (VLGameObject* features = content->gameObject()) features->start(args);
}

std::shared_ptr<VLContent> VLContentStack::pushContentAtIndex(int index, const VLContentConfig& contentConfig,
                                                              const nlohmann::json& args) {
    return createAt(applyIndexRule(index), contentConfig, args);
}

std::shared_ptr<VLContent> VLContentStack::pushContent(const VLContentConfig& contentConfig,
                                                       const nlohmann::json& args) {
    return pushContentAtIndex(0, contentConfig, args);
}

std::shared_ptr<VLContent> VLContentStack::pushContentAndStart(const VLContentConfig& contentConfig,
                                                               const nlohmann::json& args) {
    auto content = pushContent(contentConfig, args);
    startContent(content, args);
    return content;
}

std::shared_ptr<VLContent> VLContentStack::pushUnderContent(const VLContent& oldContent,
                                                            const VLContentConfig& contentConfig,
                                                            const nlohmann::json& args) {
    auto index = getIndexOfContent(oldContent);
    // When the old content is not on this stack, nothing is created.
    if (!index) return nullptr;
    // The new content takes the old one's index and thereby lies directly beneath it: an old
    // content at 2 moves up to 3.
    return createAt(*index, contentConfig, args);
}

std::shared_ptr<VLContent> VLContentStack::pushUnderContentAndStart(const VLContent& oldContent,
                                                                    const VLContentConfig& contentConfig,
                                                                    const nlohmann::json& args) {
    auto content = pushUnderContent(oldContent, contentConfig, args);
    startContent(content, args);
    return content;
}

void VLContentStack::pushContentAndStartWithConfigurableLoading(VLLoadingConfig loadingConfig,
                                                                VLContentConfig contentConfig, nlohmann::json args) {
    // The completion may run long after this call, so it holds the stack weakly. If the stack is
    // gone by then, the user's callback still runs and the push is dropped.
    std::weak_ptr<VLContentStack> weakSelf = std::static_pointer_cast<VLContentStack>(shared_from_this());
    auto userCallback = loadingConfig.callback;
    auto completion = [weakSelf, userCallback, contentConfig = std::move(contentConfig), args]() {
        if (userCallback) userCallback();
        if (auto self = weakSelf.lock()) self->pushContentAndStart(contentConfig, args);
    };
    const auto* device = context_.find<platform::DeviceInfo>();
    if (device != nullptr && device->isSimulator) {
        // On the simulator no loading content is shown, but the completion still goes through the
        // timer with delay 0 instead of being called from here.
        context_.get<VLTimer>().performWithDelay(0, [completion](const TimerFiring&) { completion(); });
        return;
    }
    const auto& modules = context_.get<VLContentModules>();
    const std::string loadingPath = modules.loadingContentPath();
    VLContentConfig loading = modules.find(loadingPath) ? VLContentConfig{loadingPath}
                                                        : VLContentConfig{basicLoadingContentModule()};
    // The params are wrapped in an array because the loading content reads its options from
    // args[0]: {"loadingTime": 2000} travels as [{"loadingTime": 2000}].
    const nlohmann::json loadingArgs = nlohmann::json::array({loadingConfig.params});
    // createAt is called directly because the public push functions take no callback. The loading
    // content receives the completion in its params and has to call it for the real content to
    // appear.
    auto content = createAt(applyIndexRule(0), loading, loadingArgs, completion);
    startContent(content, loadingArgs);
}

void VLContentStack::pushContentAndStartWithLoading(VLContentConfig contentConfig, nlohmann::json args) {
    pushContentAndStartWithConfigurableLoading({}, std::move(contentConfig), std::move(args));
}

std::shared_ptr<VLContent> VLContentStack::peekContent(int index) const {
    const int count = getAmountContents();
    if (count == 0) return nullptr;
    // Index 0 means the top here, unlike in applyIndexRule, where it is the free place above it.
    // With three contents both 0 and -1 therefore look at position 3.
    const int position = applyIndexRule(index == 0 ? count : index);
    return std::static_pointer_cast<VLContent>(stack_->child(position));
}

std::shared_ptr<VLContent> VLContentStack::stopContent(const std::shared_ptr<VLContent>& content,
                                                       const nlohmann::json& args) {
    if (content == nullptr) return content;
    if (VLGameObject* features = content->gameObject()) features->stop(args);
    return content;
}

std::shared_ptr<VLContent> VLContentStack::popContentAtIndex(int index, const nlohmann::json& args) {
    // Popping from an empty stack is tolerated with a printed warning and a null result, whereas a
    // missing content on a filled stack throws.
    if (isEmpty()) {
        std::puts("WARNING : VLContentStack : attempting to popContent on an empty contentStack .");
        return nullptr;
    }
    const int adjusted = applyIndexRule(index);
    std::shared_ptr<VLContent> content = peekContent(adjusted);
    if (content == nullptr) {
        throw std::out_of_range(
            fmt::format("WARNING : VLContentStack : popContentAtIndex : there is no content at index {} .", adjusted));
    }
    // The content is stopped while it is still in the group and linked to the stack, so its stop
    // handler can use both.
    stopContent(content, args);
    content->removeSelf();
    // Removal may uncover a content marked for auto-pop, and the nested call takes that down as
    // well, and so on. With A, B (marked), C (marked) and D, popping D also pops C and B and
    // leaves A; the caller gets D back.
    if (auto top = peekContent(); top && willAutoPop(*top)) popContent(args);
    content->currentContentStack_ = nullptr;
    return content;
}

std::shared_ptr<VLContent> VLContentStack::popContent(const nlohmann::json& args) { return popContentAtIndex(-1, args); }

void VLContentStack::popAllContents(const nlohmann::json& args) {
    while (!isEmpty()) popContent(args);
    // A fresh list drops the marks of the contents just popped.
    willAutoPop_.emplace();
}

void VLContentStack::setWillPopContent(const std::shared_ptr<VLContent>& content) {
    // A mark is ignored when there is no list, when the content is null, or when it is marked
    // already, so a content appears in the list at most once.
    if (!willAutoPop_ || !content || willAutoPop(*content)) return;
    willAutoPop_->push_back(content);
}

bool VLContentStack::willAutoPop(const VLContent& content) const {
    if (!willAutoPop_) return false;
    return std::any_of(willAutoPop_->begin(), willAutoPop_->end(),
                       [&content](const std::weak_ptr<VLContent>& marked) { return marked.lock().get() == &content; });
}

std::shared_ptr<VLContent> VLContentStack::popOrStopContent(const std::shared_ptr<VLContent>& content,
                                                            const nlohmann::json& args) {
    // Only the top content can leave at once. One lying deeper is marked and stopped but stays in
    // the group until those above it are popped and popContentAtIndex reaches it.
    if (content && peekContent() == content) return popContent(args);
    setWillPopContent(content);
    return stopContent(content, args);
}

// --- the built-in contents ---

namespace {

// A content whose game object is a member.
class GameObjectContent : public VLContent {
public:
    VLGameObject* gameObject() override { return features.get(); }
    std::shared_ptr<VLGameObject> features;
};

// The placeholder shown for a content the stack cannot build: a square with
// a caption that fades in and, touched, fades out and leaves the stack. Its
// fades take the tween facility's default time and curve.
class DefaultContent : public GameObjectContent {
public:
    static std::shared_ptr<VLContent> make(VLContentStack& stack) {
        Context& context = stack.context();
        auto content = std::make_shared<DefaultContent>();
        content->stack_ = std::static_pointer_cast<VLContentStack>(stack.shared_from_this());
        const platform::Bounds screen = visibleScreen(context);
        const double cx = (screen.xMin + screen.xMax) / 2, cy = (screen.yMin + screen.yMax) / 2;
        auto square = platform::Rect::create(100, 100);
        square->setPosition(cx, cy);
        square->setFillColor(platform::Color{0.75, 0.25, 1, 0.75});
        content->insert(square);
        // The caption needs a display service in the context; without one the placeholder is just
        // the square.
        if (auto* display = context.find<platform::Display>()) {
            platform::TextParams text;
            text.text = "ContentStack\nDefault Content";
            text.font = "Helvetica";
            text.fontSize = 10;
            text.width = 100;
            text.align = platform::TextAlign::Center;
            display->newText(content.get(), text, cx, cy);
        }
        // The content stays hidden until onStart shows it and fades it in.
        content->setVisible(false);
        content->setAlpha(0);
        // The content owns its game object, which holds these callbacks; a strong pointer in them
        // would form a cycle and keep both alive.
        std::weak_ptr<DefaultContent> weak = content;
        VLGameObject::Callbacks callbacks;
        callbacks.onStart = [weak](const nlohmann::json&) {
            if (auto self = weak.lock()) self->onStart();
        };
        callbacks.onStop = [weak](const nlohmann::json&) {
            if (auto self = weak.lock()) self->onStop();
        };
        content->features = VLGameObject::create(context, std::move(callbacks));
        return content;
    }

    // True from the start until it finishes; empty once stopped.
    std::optional<bool> active() const { return active_; }

private:
    void onStart() {
        active_ = true;
        stopped_ = false;
        // Each lockStack is followed by a fade whose done callback unlocks again, here and in
        // finish. Keep the two together when changing either.
        lockStack();
        setVisible(true);
        fade(1, [this] { unlockStack(); });
        std::weak_ptr<DefaultContent> weak = std::static_pointer_cast<DefaultContent>(shared_from_this());
        touchListener_ = addTouchListener([weak](const platform::TouchEvent& event) {
            auto self = weak.lock();
            if (self && event.phase == platform::TouchPhase::Began) self->finish();
            return true;
        });
    }

    void onStop() {
        // deactivate removes the touch listener only while active_ is true, so it has to run
        // before the reset.
        deactivate();
        active_.reset();
        stopped_ = true;
    }

    void deactivate() {
        // This covers both the empty and the false state, so a stop that follows finish does not
        // remove the listener a second time.
        if (active_ != true) return;
        active_ = false;
        if (touchListener_ != 0) removeListener(touchListener_);
        touchListener_ = 0;
    }

    void finish() {
        // The listener goes before the fade begins, so a further touch cannot start a second
        // fade-out.
        deactivate();
        lockStack();
        fade(0, [this] {
            setVisible(false);
            unlockStack();
            // Stopped from outside meanwhile: the stack is removing it already.
            if (stopped_) return;
            if (auto stack = stack_.lock()) stack->popOrStopContent(std::static_pointer_cast<VLContent>(shared_from_this()));
        });
    }

    // The alpha tween; `done` runs on its completion and on its cancellation,
    // so a stop during a fade never leaves the stack locked.
    void fade(double alpha, std::function<void()> done) {
        // Without a tween facility no completion would ever arrive, so done runs at once and the
        // lock taken just before is released.
        if (features->transitions().tweens() == nullptr) return done();
        platform::TweenParams params;
        params.values = {{"alpha", alpha}};
        // onComplete must take its copy before done is moved into onCancel; in the reverse order
        // it would receive an emptied function.
        params.onComplete = done;
        params.onCancel = std::move(done);
        features->transitions().transitionTo(shared_from_this(), std::move(params));
    }

    void lockStack() {
        // The stack object itself is the key for both lock and unlock, so the two calls must name
        // the same one. If the stack no longer exists, both do nothing.
        if (auto stack = stack_.lock()) stack->context().get<VLTouchLocker>().lockGlobalTouch(*stack, kScreenMargin);
    }
    void unlockStack() {
        if (auto stack = stack_.lock()) stack->context().get<VLTouchLocker>().unlockTouch(*stack);
    }

    std::weak_ptr<VLContentStack> stack_;
    std::optional<bool> active_;
    bool stopped_ = false;
    platform::ListenerId touchListener_ = 0;
};

// Draws nothing of its own: it locks touch on start, waits for the loading time, then leaves the
// stack and runs the callback it was created with.
class BasicLoadingContent : public GameObjectContent {
public:
    static std::shared_ptr<VLContent> make(VLContentStack& stack, const VLContentParams& params) {
        Context& context = stack.context();
        auto content = std::make_shared<BasicLoadingContent>();
        content->callback_ = params.callback;
        std::weak_ptr<BasicLoadingContent> weak = content;
        VLGameObject::Callbacks callbacks;
        // The context is captured by reference and must outlive this callback.
        callbacks.onStart = [weak, &context](const nlohmann::json& args) {
            if (auto self = weak.lock()) self->begin(context, args);
        };
        content->features = VLGameObject::create(context, std::move(callbacks));
        return content;
    }

private:
    void begin(Context& context, const nlohmann::json& args) {
        context.get<VLTouchLocker>().lockGlobalTouch(*this, kScreenMargin);
        // Arguments that are not an array, or an empty one, count as no options, and the time
        // falls back to 5000 ms, as it does when "loadingTime" is absent.
        const nlohmann::json options = args.is_array() && !args.empty() ? args[0] : nlohmann::json::object();
        const nlohmann::json loadingTime = options.is_object() ? options.value("loadingTime", nlohmann::json(5000))
                                                               : nlohmann::json(5000);
        if (!loadingTime.is_number()) return;  // false: never finishes by itself
        std::weak_ptr<BasicLoadingContent> weak =
            std::static_pointer_cast<BasicLoadingContent>(shared_from_this());
        features->timers().startTimer("loading", loadingTime.get<double>(), [weak](const TimerFiring&) {
            auto self = weak.lock();
            if (!self) return;
            auto callback = self->callback_;
            // Leaving comes before the callback, which usually pushes the next content. In the
            // reverse order this content would no longer be on top, so popOrStopSelf would only
            // mark and stop it beneath the new one. The strong self keeps it alive through both
            // steps.
            self->popOrStopSelf();
            if (callback) callback();
        });
    }

    std::function<void()> callback_;
};

}  // namespace

VLContentModulePtr defaultContentModule() {
    // The module is built on the first call and shared by all stacks. It ignores the content
    // params, so a callback passed to the placeholder is never called.
    static const VLContentModulePtr module = std::make_shared<const VLContentModule>(
        VLContentModule{[](VLContentStack& stack, const VLContentParams&) { return DefaultContent::make(stack); }});
    return module;
}

VLContentModulePtr basicLoadingContentModule() {
    // Unlike the placeholder, this one is given the params, because the callback in them continues
    // the loading push.
    static const VLContentModulePtr module = std::make_shared<const VLContentModule>(VLContentModule{
        [](VLContentStack& stack, const VLContentParams& params) { return BasicLoadingContent::make(stack, params); }});
    return module;
}

}  // namespace vl
