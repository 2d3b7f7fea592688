// VLParse: the backend's set-up, push registration, paged queries and the
// log-in stand-ins.
#include "vlplinthlibrary/social/VLParse.h"

#include "platform/Plugins.h"
#include "platform/Runtime.h"
#include "platform/native/Push.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLSafeCall.h"
#include "vlplinthlibrary/persistence/VLTagsManager.h"
#include "vlplinthlibrary/social/VLFB.h"

namespace vl {

using json = nlohmann::json;

// The table is built on the first call and kept, so the returned reference stays valid for later
// use.
const std::map<std::string, int>& VLParse::ErrorCodes() {
    static const std::map<std::string, int> codes = {
        {"OtherCause", -1},          {"ObjectNotFound", 101},      {"MissingObjectId", 104},
        {"ObjectTooLarge", 116},     {"Timeout", 124},             {"InvalidEmailAddress", 125},
        {"DuplicateValue", 137},     {"ScriptFailed", 141},        {"ValidationFailed", 142},
        {"RequestLimitExceeded", 155}, {"UsernameMissing", 200},   {"PasswordMissing", 201},
        {"UsernameTaken", 202},      {"EmailTaken", 203},          {"EmailMissing", 204},
        {"EmailNotFound", 205},      {"SessionMissing", 206},      {"MustCreateUserThroughSignup", 207},
        {"AccountAlreadyLinked", 208}, {"InvalidSessionToken", 209}, {"LinkedIdMissing", 250},
        {"InvalidLinkedSession", 251}, {"UserIsMissing", 8800},    {"UserIsNotAuthenticated", 8801},
        {"UserIsNotOwnerOfObject", 8802}, {"MultipleActiveSessions", 8900}};
    return codes;
}

// Uses find() so that a read of an unknown key gives an empty optional and never adds an entry.
std::optional<ParseObjectProxy> ParseTableProxy::operator[](const std::string& key) const {
    auto found = table_.find(key);
    if (found == table_.end()) return std::nullopt;
    return ParseObjectProxy(found->second);
}

// Both arguments are ignored: writing through the proxy leaves the table as it was.
void ParseTableProxy::set(const std::string&, std::shared_ptr<ParseObject>) {}

VLParse::VLParse(Context& context) : context_(context) {}

// The flag turns false before the timers are cancelled, so a callback that still arrives from the
// backend or the event list sees it and leaves this object alone. timers_ holds the failures that
// failLater() has queued but not yet delivered.
VLParse::~VLParse() {
    *alive_ = false;
    for (platform::TimerId timer : timers_) context_.runtime().cancelTimer(timer);
}

// Must run before the other methods, which use backend_ without testing it. The order is backend,
// configuration, init, installation and last the listener for push tokens. It throws when no
// backend can be had or when userVersion is not a number.
void VLParse::load() {
    const auto* root = context_.find<VLConfigRoot>();
    const std::string libPath = root != nullptr ? root->configVL.libPath : std::string("vlplinthlibrary.");
    backend_ = context_.plugins().load<ParsePlugin>(kPluginName);
    // The dummy implements the same interface, so the rest of the class works unchanged;
    // usesDummy_ records which of the two is in use.
    if (!backend_) {
        context_.get<VLLogger>().printLine("VLParse :: the backend plug-in is unavailable; using DummyVLParse");
        backend_ = context_.get<VLRequire>().require<ParsePlugin>(libPath + "VLPluginWrappers.DummyVLParse");
        usesDummy_ = true;
        if (!backend_) throw Error("VLParse :: ERROR :: no backend plug-in and no DummyVLParse");
    }
    context_.get<VLRequire>().require(libPath + "VLFB");
    json config = configurationModule(context_, kConfigName);
    // A configuration that is not an object becomes an empty one, which then fails the userVersion
    // check below. A missing configuration thus ends in that error and not in an init with empty
    // keys.
    if (!config.is_object()) config = json::object();
    const json version = config.value("userVersion", json());
    if (!version.is_number()) {
        throw Error("VLParse :: ERROR :: Bad VLParseConfig.userVersion, expected number, got " +
                    std::string(tagTypeName(version)) + " instead.");
    }
    // Parse requires the local datastore to be enabled before the SDK is initialized, so this has
    // to stay ahead of init(); the automatic user, in contrast, comes after it.
    if (config.value("enableLocalDatastore", false) == true) backend_->enableLocalDatastore();
    backend_->init(config.value("appId", std::string()), config.value("clientKey", std::string()));
    if (config.value("enableAutomaticUser", false) == true) backend_->enableAutomaticUser();
    // saveInstallation() throws when the backend has no current installation, hence the call
    // through safeCall.
    safeCall(context_, [this] { saveInstallation(); });

    std::weak_ptr<bool> alive = alive_;
    auto& events = context_.runtime().events();
    // The device token arrives later, as a notification event, typically after registerPush(). The
    // listener acts only on iOS and only on a remoteRegistration event with a text token; it then
    // writes the token to the current installation and saves it. Other notifications pass by
    // untouched.
    tokenListener_ = platform::ScopedListener(
        events, events.addListener("notification", [this, alive](const platform::Event& event) {
            auto living = alive.lock();
            const auto* devices = context_.find<VLDevices>();
            if (!living || !*living || devices == nullptr || !devices->ios) return;
            if (event.data.value("type", "") != "remoteRegistration" || !event.data.contains("token") ||
                !event.data["token"].is_string()) {
                return;
            }
            // Without an installation the token is skipped quietly, whereas saveInstallation()
            // throws in the same case.
            if (auto installation = backend_->getCurrentInstallation()) {
                installation->setDeviceToken(event.data["token"].get<std::string>());
                installation->save({});
            }
        }));
}

void VLParse::saveInstallation() {
    auto installation = backend_->getCurrentInstallation();
    if (!installation) throw Error("VLParse :: ERROR :: the current installation is not an installation of the backend");
    installation->save({});
}

// On iOS this only starts the registration; the token comes back through the listener set up in
// load(). On Android the backend subscribes directly. On other platforms, or with no device
// information, nothing happens.
void VLParse::registerPush() {
    const auto* devices = context_.find<VLDevices>();
    if (devices != nullptr && devices->ios) {
        if (auto* push = context_.find<platform::Push>()) push->registerForPushNotifications();
    } else if (devices != nullptr && devices->android) {
        backend_->subscribe("", {});
    }
}

// Turns one member of the pair into a plain function. The callbacks are copied into it, so it may
// outlive the originals. A field other than success or error gives a function that does nothing.
std::function<void(const json&)> VLParse::callCallback(const std::string& field, ParseCallbacks callbacks) {
    return [field, callbacks = std::move(callbacks)](const json& value) {
        const auto& callback = field == "success" ? callbacks.success : field == "error" ? callbacks.error : nullptr;
        if (callback) callback(value);
    };
}

// Both sets are copied, so the pointers need to be valid only during this call, and a null pointer
// counts as an empty set. For each outcome the new callback runs before the original one.
ParseCallbacks VLParse::combineCallbacks(const ParseCallbacks* newCallbacks, const ParseCallbacks* originalCallbacks) {
    const ParseCallbacks first = newCallbacks != nullptr ? *newCallbacks : ParseCallbacks{};
    const ParseCallbacks second = originalCallbacks != nullptr ? *originalCallbacks : ParseCallbacks{};
    return {[first, second](const json& value) {
                if (first.success) first.success(value);
                if (second.success) second.success(value);
            },
            [first, second](const json& value) {
                if (first.error) first.error(value);
                if (second.error) second.error(value);
            }};
}

// Collects all matches page by page and reports them once, at the end. A step of 0 or less becomes
// 100. A null query returns without calling either callback.
void VLParse::findAll(std::shared_ptr<ParseQuery> query, ParseCallbacks callbacks, int step) {
    if (!query) return;
    nextPage(std::move(query), std::move(callbacks), step > 0 ? step : 100, 0, std::make_shared<json>(json::array()));
}

// Asks for one page and, from its answer, for the next. With 250 matches and a step of 100 the
// skips are 0, 100 and 200, and the third page, with 50 results, ends the run. With exactly 200
// matches a third, empty page is needed to find the end. The limit and skip are set on the
// caller's own query, which should not be used for anything else meanwhile.
void VLParse::nextPage(std::shared_ptr<ParseQuery> query, ParseCallbacks callbacks, int step, int skip,
                       std::shared_ptr<json> results) {
    query->limit(step);
    query->skip(skip);
    std::weak_ptr<bool> alive = alive_;
    // The callback is handed to the query itself, so a strong pointer in it could make the query
    // keep itself alive. The run therefore continues only while something else holds the query.
    std::weak_ptr<ParseQuery> weakQuery = query;
    ParseCallbacks page;
    page.success = [this, alive, weakQuery, callbacks, step, skip, results](const json& found) {
        auto living = alive.lock();
        auto query = weakQuery.lock();
        if (!living || !*living || !query) return;
        // An answer that is not a list counts as an empty page, which is shorter than the step and
        // so ends the run with what was gathered.
        const json list = found.is_array() ? found : json::array();
        for (const auto& result : list) results->push_back(result);
        if (static_cast<int>(list.size()) < step) {
            if (callbacks.success) callbacks.success(*results);
            return;
        }
        nextPage(query, callbacks, step, skip + step, results);
    };
    // An error on any page ends the run; the results of earlier pages are not delivered.
    page.error = callbacks.error;
    query->find(std::move(page));
}

// Reports a failure for an operation the backend lacks. The error callback gets an empty object
// after a delay, so the caller is never called back before its own call returns. Without an error
// callback no timer is made.
void VLParse::failLater(ParseCallbacks callbacks) {
    if (!callbacks.error) return;
    std::weak_ptr<bool> alive = alive_;
    // The timer's id is known only after its callback has been made, so the callback reads it
    // through this shared slot, which is filled on return.
    auto id = std::make_shared<platform::TimerId>(0);
    *id = context_.runtime().performWithDelay(
        kFailureDelayMs, [this, alive, id, error = std::move(callbacks.error)](const platform::TimerEvent&) {
            if (auto living = alive.lock(); !living || !*living) return;
            // The id is removed first, so no member is used after the error callback has run.
            timers_.erase(*id);
            error(json::object());
        });
    timers_.insert(*id);
}

// Without the Facebook tools the backend is not asked, and the answer is false.
bool VLParse::isLinked(const json& user) { return backend_->hasFacebookUtils() && backend_->isLinked(user); }

void VLParse::unlink(const json& params, ParseCallbacks callbacks) {
    if (backend_->hasFacebookUtils()) {
        backend_->unlink(params, std::move(callbacks));
    } else {
        failLater(std::move(callbacks));
    }
}

// Like unlink(), depends on the backend's Facebook tools; without them only the error callback is
// used, a little later. logInWithFacebook() tests a separate ability, so one of the two log-ins
// may work where the other fails.
void VLParse::logIn(const json& params, ParseCallbacks callbacks) {
    if (backend_->hasFacebookUtils()) {
        backend_->facebookLogIn(params, std::move(callbacks));
    } else {
        failLater(std::move(callbacks));
    }
}

void VLParse::logInWithFacebook(const json& params, ParseCallbacks callbacks) {
    if (backend_->hasLogInWithFacebook()) {
        backend_->logInWithFacebook(params, std::move(callbacks));
    } else {
        failLater(std::move(callbacks));
    }
}

}  // namespace vl
