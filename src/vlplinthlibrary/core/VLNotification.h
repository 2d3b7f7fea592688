// VLNotification: the library's in-process publish/subscribe bus.
//
// Listeners hang under a signal: a name, or a path of names ("crumbs"). Posting
// a path delivers synchronously, on the event thread, first to the listeners of
// the top crumb, then to those of each deeper node along the path; within a
// node the latest registration is called first. Delivery is re-entrant: a
// listener may post, register and deregister, also on the node being walked.
//
// The shared center is the context's service (`ctx.get<VLNotification>()`);
// `std::make_shared<VLNotification>(ctx)` makes a private one sharing nothing.
//
// Listener kinds:
//  - function listeners (center, payload), removed by the token they return;
//    a function listener that throws ends the delivery and the error reaches
//    the poster;
//  - observer entries (observer, center, payload) under a method name; the
//    observer is held weakly and an entry whose observer is gone is skipped and
//    dropped; an observer entry that throws is caught and reported as the
//    runtime event "unhandledError", and delivery goes on.
//
// A payload is one json value; posters with several values post an array
// (the observable data store posts [value, key]).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vl {

class Context;
class VLNotification;

// Posted with no payload just before something takes over the screen.
inline constexpr std::string_view kVLWillBlockUI = "kVLWillBlockUI";

using SignalPath = std::vector<std::string>;

// A signal as the operations read it: one name, one number (its decimal text),
// or a path of crumbs. It only views its crumbs: pass it as an argument.
class SignalRef {
public:
    SignalRef(std::string_view name) : single_(name), count_(1) {}
    SignalRef(const char* name) : single_(name), count_(1) {}
    SignalRef(const std::string& name) : single_(name), count_(1) {}
    SignalRef(long long number);
    SignalRef(int number) : SignalRef(static_cast<long long>(number)) {}
    SignalRef(const SignalPath& path) : path_(path.data()), count_(path.size()) {}
    SignalRef(std::initializer_list<std::string_view> path) : list_(path), count_(path.size()) {}
    SignalRef(const SignalRef&) = delete;
    SignalRef& operator=(const SignalRef&) = delete;

    std::size_t size() const { return count_; }
    std::string_view operator[](std::size_t index) const;
    SignalPath toPath() const;

private:
    std::string_view single_;
    const std::string* path_ = nullptr;
    std::initializer_list<std::string_view> list_;
    std::size_t count_ = 0;
    char number_[24] = {};
};

// Names one function listener for deregister(); empty when nothing was registered.
struct NotificationToken {
    SignalPath path;
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class VLNotification;

// An observer whose notification methods are found by name when they are called.
class VLNotificationObserver {
public:
    using NotificationMethod = std::function<void(VLNotification& center, const nlohmann::json& payload)>;
    virtual ~VLNotificationObserver() = default;
    // The method called `name` at this moment, or an empty function.
    virtual NotificationMethod notificationMethod(std::string_view name) = 0;
};

class VLNotification {
public:
    using Listener = std::function<void(VLNotification& center, const nlohmann::json& payload)>;
    // A listener whose non-null answer joins the results of notify().
    using AnsweringListener = std::function<nlohmann::json(VLNotification& center, const nlohmann::json& payload)>;
    template <class T>
    using Method = std::function<void(T& observer, VLNotification& center, const nlohmann::json& payload)>;
    using Results = std::vector<nlohmann::json>;

    explicit VLNotification(Context& context);
    ~VLNotification();
    VLNotification(const VLNotification&) = delete;
    VLNotification& operator=(const VLNotification&) = delete;

    // --- function listeners ---
    // An empty function registers nothing: a debug build prints a warning
    // with the stack and throws vl::Error, a release build answers an empty token.
    NotificationToken registerListener(const SignalRef& signal, Listener listener);
    NotificationToken registerAnswering(const SignalRef& signal, AnsweringListener listener);
    // Removes the listener of `token`; false when it is already gone.
    bool deregister(const NotificationToken& token);
    // Deprecated: removes every listener of `name` and everything under it,
    // whoever registered them, as deregisterAll(name) does, after the
    // deprecation warnings of a debug build. A path removes nothing.
    void deregister(const SignalRef& name);

    // One function by identity (its shared_ptr): it may fill several slots,
    // a posting calls it once per node, and one deregisterFunction removes
    // every slot it fills under exactly `signal`.
    using SharedListener = std::shared_ptr<const Listener>;
    NotificationToken registerFunction(const SignalRef& signal, SharedListener listener);
    void deregisterFunction(const SignalRef& signal, const SharedListener& listener);

    // --- observer entries (the observer is held weakly) ---
    // Every call adds a new entry, even for the same observer and method name.
    // `callable` is called as callable(T& observer, center, payload).
    // Without an observer nothing is registered (a debug build warns).
    template <class T, class F>
    void registerObserver(const SignalRef& signal, const std::shared_ptr<T>& observer, std::string method,
                          F callable) {
        if (!observer) return warnNoObserver();
        addObserverEntry(signal, std::static_pointer_cast<const void>(observer), observer.get(), std::move(method),
                         [callable = std::move(callable)](const void* target, VLNotification& center,
                                                          const nlohmann::json& payload) {
                             callable(*static_cast<T*>(const_cast<void*>(target)), center, payload);
                         });
    }
    // An entry whose method is looked up by name on the observer at each
    // delivery (VLNotificationObserver::notificationMethod), so replacing the
    // observer's method changes what is called; a missing method is reported
    // as an error of the entry and delivery goes on.
    template <class T>
    void registerObserver(const SignalRef& signal, const std::shared_ptr<T>& observer, std::string method) {
        static_assert(std::is_base_of_v<VLNotificationObserver, T>, "an observer that finds its methods by name");
        if (!observer) return warnNoObserver();
        const std::string name = method;
        addObserverEntry(signal, std::static_pointer_cast<const void>(observer), observer.get(), std::move(method),
                         [name](const void* target, VLNotification& center, const nlohmann::json& payload) {
                             auto& self = *static_cast<T*>(const_cast<void*>(target));
                             callByName(static_cast<VLNotificationObserver&>(self), name, center, payload);
                         });
    }
    // Removes the entries of `observer` with that method name under exactly `signal`.
    void deregisterObserver(const SignalRef& signal, const void* observer, std::string_view method);
    // Removes every entry of `observer` under `signal` and under the paths below
    // it; other observers' listeners stay.
    void deregisterObserver(const SignalRef& signal, const void* observer);

    // A listener definition: leaves (a signal path, a method name and its
    // callable) registered or deregistered for one observer in one call.
    template <class T>
    struct DefinitionLeaf {
        SignalPath path;
        std::string method;
        Method<T> callable;
    };
    template <class T>
    void registerDefinition(const std::vector<DefinitionLeaf<T>>& definition, const std::shared_ptr<T>& observer) {
        for (const auto& leaf : definition) registerObserver(leaf.path, observer, leaf.method, leaf.callable);
    }
    template <class T>
    void deregisterDefinition(const std::vector<DefinitionLeaf<T>>& definition, const T* observer) {
        for (const auto& leaf : definition) deregisterObserver(leaf.path, observer, leaf.method);
    }

    // Drops the top-level node `name` with everything under it.
    void deregisterAll(std::string_view name);

    // --- delivery ---
    Results notify(const SignalRef& signal);
    Results notify(const SignalRef& signal, const nlohmann::json& payload);
    // A function that posts `signal` with its argument as payload.
    std::function<Results(const nlohmann::json&)> poster(const SignalRef& signal);

    // Debug builds (`debug` of configVL, unless set here) print the warnings
    // of registration and the order-dependence warnings of a delivery.
    void setDebug(bool debug) { debug_ = debug; }
    bool isDebug() const;
    // Listener slots under exactly `signal` (dead observer entries included).
    std::size_t listenerCount(const SignalRef& signal) const;

private:
    static void callByName(VLNotificationObserver& observer, const std::string& method, VLNotification& center,
                           const nlohmann::json& payload);
    void warnNoObserver() const;
    void warnNoCallable() const;
    void warnWithTraceback(const char* text) const;
    using ObserverCall = std::function<void(const void*, VLNotification&, const nlohmann::json&)>;
    struct Entry;
    struct Node;

    void addObserverEntry(const SignalRef& signal, std::shared_ptr<const void> observer, const void* identity,
                          std::string method, ObserverCall call);
    NotificationToken addEntry(const SignalRef& signal, std::shared_ptr<Entry> entry);
    Node& nodeFor(const SignalRef& signal);
    Node* findNode(const SignalRef& signal) const;
    void pruneEmpty(const SignalRef& signal);
    void walkNode(Node& node, const SignalRef& signal, std::size_t crumbIndex, const nlohmann::json& payload,
                  Results& results, std::size_t depth);
    bool callEntry(Entry& entry, const nlohmann::json& payload, Results& results);
    void reportObserverError(const char* message);

    Context& context_;
    std::shared_ptr<Node> root_;
    std::uint64_t nextId_ = 1;
    // One reusable list of called entries per nesting depth of delivery.
    std::vector<std::vector<std::uint64_t>> seenByDepth_;
    std::size_t depth_ = 0;
    std::optional<bool> debug_;
};

// Deregisters its function listener when destroyed; for objects that listen
// for their lifetime. Holds the center weakly: a center already gone is fine.
class ScopedNotification {
public:
    ScopedNotification() = default;
    ScopedNotification(const std::shared_ptr<VLNotification>& center, NotificationToken token)
        : center_(center), token_(std::move(token)) {}
    ScopedNotification(ScopedNotification&& other) noexcept
        : center_(std::move(other.center_)), token_(std::move(other.token_)) {
        other.token_ = {};
    }
    ScopedNotification& operator=(ScopedNotification&& other) noexcept {
        if (this != &other) {
            reset();
            center_ = std::move(other.center_);
            token_ = std::move(other.token_);
            other.token_ = {};
        }
        return *this;
    }
    ~ScopedNotification() { reset(); }
    void reset() {
        if (auto center = center_.lock(); center && token_) center->deregister(token_);
        token_ = {};
    }

private:
    std::weak_ptr<VLNotification> center_;
    NotificationToken token_;
};

}  // namespace vl
