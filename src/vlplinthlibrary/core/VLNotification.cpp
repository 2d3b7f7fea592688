// VLNotification: the listener tree, registration and delivery.
#include "vlplinthlibrary/core/VLNotification.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLTraceback.h"

namespace vl {

namespace {

// Keeps listeners in a tree with one node per part of a signal path, and delivers a notification
// to each node along the posted path, outermost first. Registration creates the nodes and returns
// a token with path and id; deregistration removes slots and prunes nodes left empty. Listeners
// may register, deregister or post again while they are being called, so delivery relies on shared
// ownership of nodes and entries, a removal counter per node, and a list of already called
// listeners per nesting depth.
struct StringHash {
    using is_transparent = void;
    // Together with is_transparent and std::equal_to<> this lets the children be looked up by
    // string_view without building a string.
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Gives { "a", "b" } for a path of a and b, for use in warnings.
std::string describe(const SignalRef& signal) {
    std::string text = "{";
    for (std::size_t i = 0; i < signal.size(); ++i) {
        text += (i == 0 ? " \"" : ", \"") + std::string(signal[i]) + "\"";
    }
    return text + " }";
}

// Keeps the delivery depth right when a function listener throws.
struct DepthGuard {
    // Refers to the center's own counter, so a notify made from within a listener sees a higher
    // depth than the walk that called it.
    std::size_t& depth;
    explicit DepthGuard(std::size_t& value) : depth(value) { ++depth; }
    ~DepthGuard() { --depth; }
};

}  // namespace

SignalRef::SignalRef(long long number) : count_(1) {
    // The number becomes its decimal text, so 42 and "42" name the same signal. The view points
    // into this object's own buffer.
    const int length = std::snprintf(number_, sizeof number_, "%lld", number);
    single_ = std::string_view(number_, static_cast<std::size_t>(length));
}

std::string_view SignalRef::operator[](std::size_t index) const {
    // A signal refers to a path, a list or a single text, tried in that order. The index is not
    // checked and must be below size().
    if (path_ != nullptr) return path_[index];
    if (list_.size() != 0) return list_.begin()[index];
    return single_;
}

SignalPath SignalRef::toPath() const {
    SignalPath path;
    // Copies the texts, since a SignalRef only views them; whatever outlives the call, such as a
    // token or a poster, needs this copy.
    path.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) path.emplace_back((*this)[i]);
    return path;
}

// One registered listener. The register functions fill one of plain, shared and answering, while
// addObserverEntry fills the observer fields, and callEntry chooses by what is set.
struct VLNotification::Entry {
    std::uint64_t id = 0;
    Listener plain;
    SharedListener shared;  // a function by identity
    const void* function = nullptr;
    AnsweringListener answering;
    // Observer entries only.
    bool isObserver = false;
    // Held weakly, so registering does not keep an observer alive; the first delivery that finds
    // it gone removes the entry.
    std::weak_ptr<const void> observer;
    // The address is kept apart from the weak pointer so that deregisterObserver can match it
    // without locking, even when the observer has already expired.
    const void* identity = nullptr;
    std::string method;
    ObserverCall call;
};

struct VLNotification::Node {
    // Children are shared so that notify can hold a node which a listener detaches from the tree
    // during the walk.
    std::unordered_map<std::string, std::shared_ptr<Node>, StringHash, std::equal_to<>> children;
    std::vector<std::shared_ptr<Entry>> slots;
    // Counts removals, so a walk knows when a called listener may have moved
    // into a slot it has still to visit.
    std::uint64_t removals = 0;

    bool isEmpty() const { return slots.empty() && children.empty(); }
    // Removing a slot moves the last listener into it.
    void removeSlot(std::size_t index) {
        // Constant-time removal at the price of order: taking A out of A, B, C leaves C, B. The
        // test avoids moving the last slot onto itself.
        if (index + 1 != slots.size()) slots[index] = std::move(slots.back());
        slots.pop_back();
        ++removals;
    }
};

VLNotification::VLNotification(Context& context) : context_(context), root_(std::make_shared<Node>()) {
    // Room for four nested deliveries of 32 listeners each is set aside up front; walkNode adds
    // depths beyond that, and the lists grow as needed.
    seenByDepth_.resize(4);
    for (auto& seen : seenByDepth_) seen.reserve(32);
}

VLNotification::~VLNotification() = default;

// --- registration ---

VLNotification::Node& VLNotification::nodeFor(const SignalRef& signal) {
    if (signal.size() == 0) {
        throw Error(
            "VLNotification :: register / deregister :: Error :: second parameter must be either a signal string or a "
            "listener definition table.");
    }
    Node* node = root_.get();
    for (std::size_t i = 0; i < signal.size(); ++i) {
        auto it = node->children.find(signal[i]);
        if (it == node->children.end()) {
            // Missing nodes are created on the way down, so this is for registration only; lookups
            // go through findNode, which leaves the tree as it is.
            it = node->children.emplace(std::string(signal[i]), std::make_shared<Node>()).first;
        }
        node = it->second.get();
    }
    return *node;
}

VLNotification::Node* VLNotification::findNode(const SignalRef& signal) const {
    Node* node = root_.get();
    for (std::size_t i = 0; i < signal.size() && node != nullptr; ++i) {
        auto it = node->children.find(signal[i]);
        node = it == node->children.end() ? nullptr : it->second.get();
    }
    // An empty signal gives null rather than the root, which therefore never holds listeners.
    return signal.size() == 0 ? nullptr : node;
}

NotificationToken VLNotification::addEntry(const SignalRef& signal, std::shared_ptr<Entry> entry) {
    Node& node = nodeFor(signal);
    // The id identifies this registration, even for a function registered twice, and is what
    // deregister() searches for.
    entry->id = nextId_++;
    NotificationToken token{signal.toPath(), entry->id};
    node.slots.push_back(std::move(entry));
    return token;
}

bool VLNotification::isDebug() const {
    // A value set on this center wins over the configuration; with neither, debug is off.
    if (debug_) return *debug_;
    const auto* root = context_.find<VLConfigRoot>();
    return root != nullptr && root->configVL.debug;
}

// Debug builds only: the warning with the stack of the call that earned it.
void VLNotification::warnWithTraceback(const char* text) const {
    if (isDebug()) fmt::print(stderr, "{}\n", cppTraceback(text, 2));
}

void VLNotification::warnNoCallable() const {
    warnWithTraceback("VLNotification :: Warning :: registration or deregistration parameters without a callable method");
}

void VLNotification::warnNoObserver() const {
    warnWithTraceback("VLNotification :: Warning :: When registering without an observer, method has to be a function");
}

namespace {

NotificationToken refusedRegistration(bool debug) {
    // Debug mode turns a registration without a callable into an exception; otherwise the caller
    // gets a default token and nothing is registered.
    if (debug) throw Error("VLNotification :: Error :: Trying to register without a signal nor listener definition.");
    return {};
}

}  // namespace

NotificationToken VLNotification::registerListener(const SignalRef& signal, Listener listener) {
    if (!listener) {
        warnNoCallable();
        return refusedRegistration(isDebug());
    }
    auto entry = std::make_shared<Entry>();
    entry->plain = std::move(listener);
    return addEntry(signal, std::move(entry));
}

NotificationToken VLNotification::registerAnswering(const SignalRef& signal, AnsweringListener listener) {
    if (!listener) {
        warnNoCallable();
        return refusedRegistration(isDebug());
    }
    auto entry = std::make_shared<Entry>();
    entry->answering = std::move(listener);
    return addEntry(signal, std::move(entry));
}

NotificationToken VLNotification::registerFunction(const SignalRef& signal, SharedListener listener) {
    // Both an absent pointer and a pointer to an empty function are refused.
    if (!listener || !*listener) {
        warnNoCallable();
        return refusedRegistration(isDebug());
    }
    auto entry = std::make_shared<Entry>();
    // The address serves as the identity: the same shared function registered twice on a signal
    // fills two slots, yet walkNode calls it once per delivery to that node, and
    // deregisterFunction removes both.
    entry->function = listener.get();
    entry->shared = std::move(listener);
    return addEntry(signal, std::move(entry));
}

void VLNotification::deregisterFunction(const SignalRef& signal, const SharedListener& listener) {
    Node* node = findNode(signal);
    if (node == nullptr || !listener) return;
    // Runs from the back because removeSlot moves the last entry into the gap: that entry has
    // already been examined, so none is skipped.
    for (std::size_t slot = node->slots.size(); slot > 0; --slot) {
        if (node->slots[slot - 1]->function == listener.get()) node->removeSlot(slot - 1);
    }
    pruneEmpty(signal);
}

void VLNotification::callByName(VLNotificationObserver& observer, const std::string& method, VLNotification& center,
                                const nlohmann::json& payload) {
    // The method is looked up at the time of the call, so a name the observer does not know raises
    // here and not at registration.
    const VLNotificationObserver::NotificationMethod found = observer.notificationMethod(method);
    if (!found) throw Error("VLNotification : notify - the observer has no method " + method);
    found(center, payload);
}

void VLNotification::addObserverEntry(const SignalRef& signal, std::shared_ptr<const void> observer,
                                      const void* identity, std::string method, ObserverCall call) {
    auto entry = std::make_shared<Entry>();
    entry->isObserver = true;
    entry->observer = observer;
    entry->identity = identity;
    entry->method = std::move(method);
    entry->call = std::move(call);
    addEntry(signal, std::move(entry));
}

// --- deregistration ---

void VLNotification::pruneEmpty(const SignalRef& signal) {
    // From the deepest node up: a node left with neither listeners nor
    // children leaves its parent.
    for (std::size_t length = signal.size(); length > 0; --length) {
        // Each round walks to the parent of the current prefix. For a, b the first round may drop
        // b from a, and the second drops a from the root only if a now has no children or
        // listeners left.
        Node* parent = root_.get();
        for (std::size_t i = 0; i + 1 < length && parent != nullptr; ++i) {
            auto it = parent->children.find(signal[i]);
            parent = it == parent->children.end() ? nullptr : it->second.get();
        }
        if (parent == nullptr) continue;
        auto it = parent->children.find(signal[length - 1]);
        if (it != parent->children.end() && it->second->isEmpty()) parent->children.erase(it);
    }
}

bool VLNotification::deregister(const NotificationToken& token) {
    // Returns true only when a listener was actually removed; a token used a second time finds no
    // matching id and gives false.
    if (!token) return false;
    const SignalRef signal(token.path);
    Node* node = findNode(signal);
    if (node == nullptr) return false;
    for (std::size_t slot = node->slots.size(); slot > 0; --slot) {
        if (node->slots[slot - 1]->id == token.id) {
            node->removeSlot(slot - 1);
            pruneEmpty(signal);
            return true;
        }
    }
    return false;
}

void VLNotification::deregisterObserver(const SignalRef& signal, const void* observer, std::string_view method) {
    Node* node = findNode(signal);
    if (node == nullptr) return;
    for (std::size_t slot = node->slots.size(); slot > 0; --slot) {
        const Entry& entry = *node->slots[slot - 1];
        // Matches observer and method together, on this exact node; the overload without a method
        // also clears the nodes below.
        if (entry.isObserver && entry.identity == observer && entry.method == method) node->removeSlot(slot - 1);
    }
    pruneEmpty(signal);
}

void VLNotification::deregisterObserver(const SignalRef& signal, const void* observer) {
    Node* top = findNode(signal);
    if (top == nullptr) return;
    // Held in a std::function so that the lambda can call itself for the child nodes.
    std::function<void(Node&)> removeFrom = [&](Node& node) {
        for (std::size_t slot = node.slots.size(); slot > 0; --slot) {
            const Entry& entry = *node.slots[slot - 1];
            if (entry.isObserver && entry.identity == observer) node.removeSlot(slot - 1);
        }
        for (auto it = node.children.begin(); it != node.children.end();) {
            removeFrom(*it->second);
            // A child is judged after its own subtree has been cleared, so whole empty branches
            // disappear in one pass. erase() returns the next iterator, which keeps the loop
            // valid.
            it = it->second->isEmpty() ? node.children.erase(it) : std::next(it);
        }
    };
    removeFrom(*top);
    pruneEmpty(signal);
}

void VLNotification::deregister(const SignalRef& name) {
    warnNoCallable();
    const std::string text = name.size() == 1 ? std::string(name[0]) : describe(name);
    if (isDebug()) {
        fmt::print(stderr, "{}\n",
                   cppTraceback(fmt::format("VLNotification :: Warning :: You are deregistering all listeners of "
                                            "signal {0} via a call to :deregister({0}). This is deprecated. Use "
                                            ":deregisterAll({0}) instead.",
                                            text),
                                0));
    }
    // Only a name of one part removes anything; a longer path ends with the warnings.
    if (name.size() == 1) deregisterAll(name[0]);
}

void VLNotification::deregisterAll(std::string_view name) {
    auto it = root_->children.find(name);
    // Drops the whole branch, including listeners on longer paths that begin with this name. A
    // delivery already inside the branch holds its node and goes on through the slots there.
    if (it != root_->children.end()) root_->children.erase(it);
}

std::size_t VLNotification::listenerCount(const SignalRef& signal) const {
    const Node* node = findNode(signal);
    // Counts this node alone, neither parents nor children, and includes observers that have died
    // but not yet been met by a delivery.
    return node == nullptr ? 0 : node->slots.size();
}

// --- delivery ---

VLNotification::Results VLNotification::notify(const SignalRef& signal) {
    // Listeners take the payload by reference, so one null value serves for calls without a
    // payload.
    static const nlohmann::json kNoPayload;
    return notify(signal, kNoPayload);
}

VLNotification::Results VLNotification::notify(const SignalRef& signal, const nlohmann::json& payload) {
    if (signal.size() == 0) {
        throw Error("ERROR : VLNotification notify: posting needs a signal");
    }
    Results results;
    // Posting a, b calls the listeners of a first and then those of a, b; listeners of a, b, c are
    // not reached. Answers are collected in that order.
    std::shared_ptr<Node> node = root_;
    for (std::size_t index = 0; index < signal.size(); ++index) {
        // Looked up only now, so listeners added below during the walk count.
        auto it = node->children.find(signal[index]);
        // Without a node for this part nothing deeper can exist, so the walk ends with the answers
        // gathered so far.
        if (it == node->children.end()) break;
        std::shared_ptr<Node> child = it->second;  // survives deregisterAll during the walk
        // The depth is passed as it stands before walkNode raises it: an outermost notify uses
        // list 0, one posted from within a listener list 1, so a nested delivery does not clear
        // the list its caller still needs.
        walkNode(*child, signal, index, payload, results, depth_);
        node = std::move(child);
    }
    return results;
}

void VLNotification::walkNode(Node& node, const SignalRef& signal, std::size_t crumbIndex,
                              const nlohmann::json& payload, Results& results, std::size_t depth) {
    DepthGuard guard(depth_);
    if (seenByDepth_.size() <= depth) seenByDepth_.resize(depth + 1);
    seenByDepth_[depth].clear();
    const std::uint64_t removalsAtStart = node.removals;
    // Goes from the newest slot down. A listener appended meanwhile lies behind the walk and is
    // not reached, unless a removal moves it into a lower slot.
    for (std::size_t slot = node.slots.size(); slot > 0; --slot) {
        // Called listeners may have shortened the list: if the one in slot 3 removes itself and
        // another, one slot is left, and slot 2 is passed over.
        if (slot > node.slots.size()) {
            if (isDebug()) {
                fmt::print(stderr,
                           "VLNotification :: Warning :: notify tried to call a listener that does not exist. This "
                           "probably means the following signal is order-dependent at index \t{}\n{}\n",
                           crumbIndex + 1, describe(signal));
            }
            continue;
        }
        std::shared_ptr<Entry> entry = node.slots[slot - 1];  // alive while it runs
        // Fetched anew for each slot, because a nested notify may resize seenByDepth_ and
        // invalidate an earlier reference.
        auto& seen = seenByDepth_[depth];
        // A function by identity is one listener however many slots it fills.
        const std::uint64_t key =
            entry->function != nullptr ? reinterpret_cast<std::uintptr_t>(entry->function) : entry->id;
        // The search is needed only for shared functions, which may fill several slots, or once a
        // removal has moved entries. With A, B, C, if C removes A, the slots become C, B: B runs
        // next, then C turns up again in the first slot and is skipped.
        if ((entry->function != nullptr || node.removals != removalsAtStart) &&
            std::find(seen.begin(), seen.end(), key) != seen.end()) {
            if (isDebug()) {
                fmt::print(stderr,
                           "VLNotification :: Warning :: notify tried to call a listener twice in the same loop. "
                           "This probably means the following signal is order-dependent at index {}\n{}\n",
                           crumbIndex + 1, describe(signal));
            }
            continue;
        }
        // Recorded even when the search was skipped, since a removal later in this walk makes the
        // earlier calls matter.
        seen.push_back(key);
        if (!callEntry(*entry, payload, results)) {
            // No listener ran for this entry, so the slot number is still right, and the entry
            // moved into it was already visited. The node stays in the tree even if it is now
            // empty, until a deregistration prunes it.
            node.removeSlot(slot - 1);  // a dead observer entry
        }
    }
}

// Calls one listener; answers false for an observer entry whose observer is gone.
bool VLNotification::callEntry(Entry& entry, const nlohmann::json& payload, Results& results) {
    if (!entry.isObserver) {
        if (entry.answering) {
            nlohmann::json answer = entry.answering(*this, payload);
            // A null answer means no answer and is left out, so results can be shorter than the
            // number of listeners called.
            if (!answer.is_null()) results.push_back(std::move(answer));
        } else if (entry.plain) {
            // Exceptions from listeners that are not observers are not caught here: they end the
            // delivery and reach the caller of notify.
            entry.plain(*this, payload);
        } else if (entry.shared) {
            (*entry.shared)(*this, payload);
        }
        return true;
    }
    // The lock keeps the observer alive for the length of the call, even if its last other owner
    // lets go meanwhile.
    std::shared_ptr<const void> observer = entry.observer.lock();
    if (!observer) return false;
    // An observer that throws is reported and still counts as alive, so its entry stays and the
    // remaining listeners are called.
    try {
        entry.call(observer.get(), *this, payload);
    } catch (const std::exception& error) {
        reportObserverError(error.what());
    } catch (...) {
        reportObserverError("unknown error");
    }
    return true;
}

// Stands in for the library's safe call: the error becomes "unhandledError".
void VLNotification::reportObserverError(const char* message) {
    nlohmann::json event = {{"name", "unhandledError"},
                            {"errorMessage", message},
                            {"stackTrace", ""},
                            {"safeCall", true}};
    try {
        // Raises Error when the context has no runtime; the message then goes to stderr, so a
        // failing observer does not stop the delivery for lack of one.
        context_.runtime().events().dispatch("unhandledError", event);
    } catch (const Error&) {
        fmt::print(stderr, "WARNING : VLNotification: listener error without a runtime: {}\n", message);
    }
}

std::function<VLNotification::Results(const nlohmann::json&)> VLNotification::poster(const SignalRef& signal) {
    // The path is copied into the callable, so the signal passed in may go away; the center itself
    // is held by pointer and must outlive the callable.
    return [this, path = signal.toPath()](const nlohmann::json& payload) { return notify(path, payload); };
}

}  // namespace vl
