// VLTagsManager: remote tags with providers, guarded tables, fetch time-out
// and the persistent data layer (see the header).
#include "vlplinthlibrary/persistence/VLTagsManager.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLPersistenceAnalytics.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"
#include "vlplinthlibrary/persistence/VLTableToFile.h"

namespace vl {

using nlohmann::json;

// Answers configuration tags from a list of providers, with bundled defaults behind them. The
// constructor sets the order: remote providers, a substitute when none is named "gtm", then the
// default provider. firstRemote asks the loaded ones in that order, and the defaults serve only
// when it finds nothing. Tables come back as a VLTagsTableView, which checks entries against the
// types of their defaults. fetch and apply give JSON objects keyed by provider name, which
// logFetchApplyAnalytics joins by that name. tagTypeName supplies the type names for these checks,
// with null as "nil" and arrays as "table".
const char* tagTypeName(const json& value) {
    if (value.is_string()) return "string";
    if (value.is_number()) return "number";
    if (value.is_boolean()) return "boolean";
    if (value.is_object() || value.is_array()) return "table";
    return "nil";
}

namespace {

// Merges nested objects key by key, with source winning: {"a": {"x": 1, "y": 2}} and {"a": {"y":
// 3}} give {"a": {"x": 1, "y": 3}}. Arrays are replaced whole, not joined.
void deepMerge(json& target, const json& source) {
    if (!target.is_object() || !source.is_object()) {
        target = source;
        return;
    }
    for (const auto& [key, value] : source.items()) {
        // contains comes first because operator[] on a missing key would add a null entry to
        // target.
        if (target.contains(key) && target[key].is_object() && value.is_object()) {
            deepMerge(target[key], value);
        } else {
            target[key] = value;
        }
    }
}

// Types are compared by their tag names, so 1 and 1.5 match as numbers, and an object matches an
// array as a table.
bool sameType(const json& a, const json& b) { return std::string(tagTypeName(a)) == tagTypeName(b); }

}  // namespace

// --- default provider ---

const json& VLDefaultTagProvider::defaults() {
    // Built at the first call and then kept, so the references handed out by defaultOfType stay
    // good for as long as the provider lives.
    if (defaults_) return *defaults_;
    json merged = json::object();
    const json config = configurationModule(context_, "VLTagsManagerConfig");
    if (config.is_object()) {
        if (config.contains("fileList") && config["fileList"].is_array()) {
            for (const auto& name : config["fileList"]) {
                if (!name.is_string()) continue;
                TableRead file = context_.get<VLTableToFile>().read(name.get<std::string>(), platform::Directory::Resource);
                // Files merge in list order, so a later one overrides an earlier one. One that
                // can't be read is passed over, and its keys then count as missing in
                // defaultOfType.
                if (file.ok()) deepMerge(merged, file.table);
            }
        }
    }
    defaults_ = std::move(merged);
    return *defaults_;
}

const json& VLDefaultTagProvider::defaultOfType(const std::string& key, const char* type) {
    // Static because a reference to it may be returned. A missing key reads as this null, whose
    // type is "nil", so asking for a string, boolean, number or table throws.
    static const json kNone;
    const json& all = defaults();
    auto it = all.find(key);
    const json& value = it == all.end() ? kNone : *it;
    if (std::string(tagTypeName(value)) != type) {
        throw Error(fmt::format("Default value for '{}' with wrong type. Expected '{}', got '{}'", key, type,
                                tagTypeName(value)));
    }
    return value;
}

// This and the two getters below throw rather than answer empty, which is why the manager
// dereferences their results without a check.
std::optional<std::string> VLDefaultTagProvider::getString(const std::string& key) {
    return defaultOfType(key, "string").get<std::string>();
}
std::optional<bool> VLDefaultTagProvider::getBoolean(const std::string& key) {
    return defaultOfType(key, "boolean").get<bool>();
}
std::optional<double> VLDefaultTagProvider::getNumber(const std::string& key) {
    return defaultOfType(key, "number").get<double>();
}

void VLDefaultTagProvider::fetch(std::function<void(bool)> done) {
    // Answered from a zero-delay timer, not inside the call, so that the manager's fetch has set
    // its time-out timer by then. The answer is false since nothing was downloaded.
    context_.runtime().performWithDelay(0, [done = std::move(done)](const platform::TimerEvent&) { done(false); });
}

void VLSubstituteTagProvider::fetch(std::function<void(bool)> done) {
    context_.runtime().performWithDelay(0, [done = std::move(done)](const platform::TimerEvent&) { done(false); });
}

// --- table view ---

json VLTagsTableView::get(const std::string& entry) const {
    json value = target_.is_object() && target_.contains(entry) ? target_[entry] : json();
    json fallback = defaults_.is_object() && defaults_.contains(entry) ? defaults_[entry] : json();
    // A default that is null or false sets no type, so the value passes as it is. With a default
    // of 5, a remote "7" is reported and 5 returned; with a default of false, "7" comes through.
    if (fallback.is_null() || fallback == json(false) || sameType(value, fallback)) return value;
    // An entry the remote table lacks reads as the default, reported as "nil".
    manager_->reportWrongType(key_, entry, fallback, value);
    return fallback;
}

std::vector<std::pair<std::string, json>> VLTagsTableView::pairs() const {
    std::vector<std::pair<std::string, json>> out;
    // Walks the entries of the defaults, so one that only the remote table has is left out;
    // remotePairs is the way to see those.
    if (!defaults_.is_object()) return out;
    for (const auto& [entry, value] : defaults_.items()) out.emplace_back(entry, get(entry));
    return out;
}

// --- manager ---

struct VLTagsManager::FetchState {
    // Shared by the callbacks of one fetch through a shared_ptr, so an answer that comes after the
    // finish still has somewhere to write.
    json results = json::object();
    size_t answered = 0;
    size_t expected = 0;
    // Both the last answer and the time-out can end a fetch; this flag lets onFinish run only
    // once.
    bool finished = false;
    // Zero means that the timer is not set yet, and the answer callback checks for it before
    // finishing early.
    platform::TimerId timer = 0;
    std::map<std::string, double> starts;
    std::function<void(const json&)> onFinish;
};

VLTagsManagerParams VLTagsManager::paramsFromContext(Context& context) {
    VLTagsManagerParams params;
    if (const auto* list = context.find<VLTagProviderList>()) params.remoteProviders = list->providers;
    return params;
}

VLTagsManager::VLTagsManager(Context& context, VLTagsManagerParams params)
    : context_(context), params_(std::move(params)) {
    providers_ = params_.remoteProviders;
    bool hasTagManager = std::any_of(providers_.begin(), providers_.end(),
                                     [](const auto& provider) { return provider->name() == "gtm"; });
    if (!hasTagManager) providers_.push_back(std::make_shared<VLSubstituteTagProvider>(context));
    defaults_ = params_.defaultProvider ? params_.defaultProvider : std::make_shared<VLDefaultTagProvider>(context);
    // Added last and also kept in defaults_, so that firstRemote can tell it from the others by
    // its pointer.
    providers_.push_back(defaults_);
    for (auto& provider : providers_) provider->initGTM();
    // Has to come after initGTM, because the stored values are pushed to the providers at once.
    loadDataLayer();
}

VLTagsManager::~VLTagsManager() {
    // Stops a time-out still pending from calling its onFinish after the manager is gone.
    for (auto timer : timers_) context_.runtime().cancelTimer(timer);
}

void VLTagsManager::loadDataLayer() {
    auto stored = context_.get<VLTableToDisk>().read(kDataLayerFile, platform::Directory::Documents);
    if (!stored || !stored->is_object()) return;
    dataLayer_ = std::move(*stored);
    // Goes through pushValue and not pushPersistentValue, which would write the file again for
    // each entry just read from it.
    for (const auto& [key, value] : dataLayer_.items()) pushValue(key, value);
}

template <class T>
std::optional<T> VLTagsManager::firstRemote(const std::function<std::optional<T>(TagProvider&)>& ask) {
    for (auto& provider : providers_) {
        // The default provider is passed over because it throws on a missing key, where the others
        // can answer empty and let the next one be asked.
        if (provider.get() == defaults_.get() || !provider->hasLoadedData()) continue;
        if (auto value = ask(*provider)) return value;
    }
    return std::nullopt;
}

std::string VLTagsManager::getString(const std::string& key) {
    auto remote = firstRemote<std::string>([&](TagProvider& p) { return p.getString(key); });
    // The default is asked only when no remote value was found, so a key without a default throws
    // only in that case.
    return remote ? *remote : *defaults_->getString(key);
}

bool VLTagsManager::getBoolean(const std::string& key) {
    auto remote = firstRemote<bool>([&](TagProvider& p) { return p.getBoolean(key); });
    return remote ? *remote : *defaults_->getBoolean(key);
}

double VLTagsManager::getNumber(const std::string& key) {
    auto remote = firstRemote<double>([&](TagProvider& p) { return p.getNumber(key); });
    return remote ? *remote : *defaults_->getNumber(key);
}

std::optional<json> VLTagsManager::getTableWithoutDefault(const std::string& key) {
    return firstRemote<json>([&](TagProvider& p) -> std::optional<json> {
        auto table = p.getTable(key);
        // A value that is not a table counts as no answer, and the next provider is asked.
        if (table && (table->is_object() || table->is_array())) return table;
        return std::nullopt;
    });
}

VLTagsTableView VLTagsManager::getTable(const std::string& key) {
    // Asked before the remote providers, so a key without a default table throws even when a
    // remote one exists, unlike in getString. When there is no remote table, the defaults serve as
    // the target too.
    json defaults = defaults_->defaultOfType(key, "table");
    auto remote = getTableWithoutDefault(key);
    return VLTagsTableView(*this, key, remote ? *remote : defaults, defaults);
}

std::vector<std::pair<std::string, json>> VLTagsManager::remotePairs(const std::string& key) {
    VLTagsTableView view = getTable(key);
    std::vector<std::pair<std::string, json>> out;
    auto remote = getTableWithoutDefault(key);
    if (!remote || !remote->is_object()) return out;
    // The keys come from the remote table but the values from the view, so an entry of the wrong
    // type shows its default. An entry without a default keeps its remote value.
    for (const auto& [entry, value] : remote->items()) out.emplace_back(entry, view.get(entry));
    return out;
}

void VLTagsManager::reportWrongType(const std::string& table, const std::string& entry, const json& expected,
                                    const json& got) {
    storageReporter(context_).error(
        fmt::format("VLTagsManager: GTM table '{}' has value with wrong type in key '{}'. Expected '{}' got '{}'",
                    table, entry, tagTypeName(expected), tagTypeName(got)));
}

void VLTagsManager::pushValue(const std::string& key, const json& value) {
    for (auto& provider : providers_) {
        if (provider->name() == "gtm") provider->pushValue(key, value);
    }
}

void VLTagsManager::pushPersistentValue(const std::string& key, const json& value) {
    // Null and false are refused as values, while 0 and an empty string are accepted.
    bool valid = !key.empty() && !value.is_null() && value != json(false);
    if (!valid) {
        if (params_.debug) {
            storageReporter(context_).log(fmt::format(
                "VLTagsManager :: WARNING :: Trying to push with invalid key or value to data layer (key type = {}, "
                "value type = {})",
                key.empty() ? "nil" : "string", tagTypeName(value)));
        }
        return;
    }
    dataLayer_[key] = value;
    // The whole layer is written at each push, since loadDataLayer replaces dataLayer_ with what
    // the file holds.
    context_.get<VLTableToDisk>().write(dataLayer_, kDataLayerFile, platform::Directory::Documents);
    pushValue(key, value);
}

void VLTagsManager::fetch(VLTagsFetchParams params) {
    auto state = std::make_shared<FetchState>();
    state->onFinish = params.onFinish ? params.onFinish : [](const json&) {};
    // Counts the default provider as well, so its answer is needed before a fetch can finish
    // early.
    state->expected = providers_.size();
    platform::Runtime& runtime = context_.runtime();
    auto finish = [state] {
        if (state->finished) return;
        state->finished = true;
        state->onFinish(state->results);
    };
    for (auto& provider : providers_) {
        std::string name = provider->name();
        // Entered before the provider is asked, so one that never answers still has a result, with
        // success false.
        state->results[name] = {{"success", false}};
        double start = runtime.nowMs();
        state->starts[name] = start;
        provider->fetch([state, name, start, &runtime, finish](bool success) {
            auto& entry = state->results[name];
            entry["success"] = success;
            entry["downloadTime"] = runtime.nowMs() - start;
            ++state->answered;
            // The last answer ends the fetch without waiting for the time-out, which is cancelled
            // first. An answer after the time-out still updates its entry, but finishes nothing.
            if (state->answered == state->expected && !state->finished && state->timer != 0) {
                runtime.cancelTimer(state->timer);
                finish();
            }
        });
    }
    // Answers given inside the providers' own fetch calls came before the
    // timer existed: then the finish waits for the time-out.
    state->timer = runtime.performWithDelay(params.fetchTimeout, [state, &runtime, finish](const platform::TimerEvent&) {
        for (auto& [name, entry] : state->results.items()) {
            // Only an answer sets downloadTime, so an entry without it belongs to a provider still
            // silent. It gets the time waited so far: started at 1000 ms and timed out at 6000 ms
            // gives 5000.
            if (!entry.contains("downloadTime")) {
                entry["timedOut"] = true;
                entry["downloadTime"] = runtime.nowMs() - state->starts[name];
            }
        }
        finish();
    });
    timers_.push_back(state->timer);
}

json VLTagsManager::apply() {
    json results = json::object();
    for (auto& provider : providers_) results[provider->name()] = provider->apply();
    return results;
}

void VLTagsManager::logFetchApplyAnalytics(const json& fetchResults, const json& applyResults) {
    auto& analytics = context_.get<VLPersistenceAnalytics>();
    for (auto& provider : providers_) {
        std::string name = provider->name();
        // A provider missing from the fetch results reads as an empty object, and so as a failed
        // fetch with a download time of 0.
        json fetched = fetchResults.value(name, json::object());
        json applied = applyResults.value(name, json());
        bool fresh = fetched.value("success", false);
        std::string freshness = fresh ? "fresh" : "old";
        std::string status;
        // Nothing was applied, so the app runs on its defaults, whether or not the fetch
        // succeeded.
        if (applied.is_null() || applied == json(false)) {
            status = "default";
        } else if (applied.is_object() && applied.value("hasDeltaness", false)) {
            bool unchanged = applied.value("hadData", false) && !applied.value("valuesChanged", false);
            // A successful fetch gives "fresh unchanged" or "fresh new", a failed one "old
            // unchanged" or "old from cache". Without earlier data it can't be "unchanged", even
            // when valuesChanged is false.
            std::string word = unchanged ? "unchanged" : (fresh ? "new" : "from cache");
            status = freshness + " " + word;
        } else {
            status = freshness;
        }
        // The download time goes from milliseconds to seconds: 1500 is sent as 1.5.
        json params = {{"vl_remote_config_fetch", fresh},
                       {"vl_remote_config_status", status},
                       {"vl_remote_config_download_time", fetched.value("downloadTime", 0.0) * 0.001}};
        if (fetched.value("timedOut", false)) params["vl_remote_config_is_timeout"] = true;
        analytics.event("vl_remote_config", params, {{"backend", name}});
    }
}

}  // namespace vl
