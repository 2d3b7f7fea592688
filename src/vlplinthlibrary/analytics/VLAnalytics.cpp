// VLAnalytics: event fan-out, gated hits with sampling, screen names and the
// reports of how the application was opened.
#include "vlplinthlibrary/analytics/VLAnalytics.h"

#include <cmath>
#include <tuple>

#include <fmt/format.h>

#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Url.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/analytics/VLGoogleAnalytics.h"
#include "vlplinthlibrary/analytics/VLNativeCalls.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/persistence/VLDataAuth.h"
#include "vlplinthlibrary/persistence/VLPersistenceAnalytics.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace vl {

namespace {

// Relative slack when counting the multiples of a segment step.
constexpr double kSegmentTolerance = 1e-9;

using json = nlohmann::json;

std::string textOf(const OptText& text) { return text.value_or(""); }
// Fourteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3 and 3.0 as 3. No
// number gives an empty text.
std::string numberText(OptNumber number) { return number ? fmt::format("{:.14g}", *number) : std::string(); }

// The print-only tracker of debug builds.
class DebugHitTracker : public HitTracker {
public:
    explicit DebugHitTracker(Context& context) : context_(context) {}

    void newTracker(const std::string& id) override { print("Creating new tracker with id: " + id); }
    void setScreenName(const std::string& name) override { print("Setting screen name: " + name); }
    void sendViewHit() override { print("Sending view hit"); }
    void dispatchLocalHits() override { print("Dispatching local hits"); }
    // Answers true whatever setDryRun was told, since that method prints the value and stores
    // nothing.
    std::optional<bool> isDryRunEnabled() override {
        print("Is dry run enabled ? yes");
        return true;
    }
    void setDryRun(bool enabled) override { print(std::string("Setting dry run to ") + (enabled ? "true" : "false")); }
    void setLocalDispatchPeriod(double seconds) override {
        print("Setting dispatch period: " + numberText(seconds));
    }
    void setAppOptOut(bool optOut) override { print(std::string("Setting opt out to ") + (optOut ? "true" : "false")); }
    void setSampleRate(double rate) override { print("Setting sample rate to " + numberText(rate)); }
    // Accepted without a line in the log, unlike the other settings.
    void setSessionTimeout(double) override {}
    void sendSocialHit(const OptText& network, const OptText& action, const OptText& target) override {
        print(fmt::format("Sending social hit - {} {} {}", textOf(network), textOf(action), textOf(target)));
    }
    void sendTimingHit(const OptText& category, OptNumber value, const OptText& name, const OptText& label) override {
        print(fmt::format("Sending timing hit - {} {} {} {}", textOf(category), numberText(value), textOf(name),
                          textOf(label)));
    }
    void sendEventHit(const OptText& category, const OptText& action, const OptText& label, OptNumber value) override {
        print(fmt::format("Sending event hit - {} {} {} {}", textOf(category), textOf(action), textOf(label),
                          numberText(value)));
    }
    void sendPurchaseHit(const std::string& productId, OptNumber price, const OptText& currencyCode) override {
        print(fmt::format("Sending purchase hit: {} - {} {}", productId, numberText(price), textOf(currencyCode)));
    }
    void sendErrorHit(const std::string& description) override { print("Sending error hit: " + description); }

private:
    void print(const std::string& text) { context_.get<VLLogger>().printLine("VLAnalytics :: debug :: " + text); }
    Context& context_;
};

// Finds the selector in the context or, on first need, builds it from the configured store and
// registers it there, so later calls share one object. Null means no store is configured, and
// callers must check for it.
const VLConfigSelectorByStore* storeSelector(Context& context) {
    if (const auto* selector = context.find<VLConfigSelectorByStore>()) return selector;
    const auto* root = context.find<VLConfigRoot>();
    if (root == nullptr || !root->store) return nullptr;
    return &context.set(std::make_shared<VLConfigSelectorByStore>(*root->store));
}

}  // namespace

// The printing tracker is in place from the start, so tracker_ can be used before load has chosen
// the final one.
VLAnalytics::VLAnalytics(Context& context) : context_(context), tracker_(std::make_shared<DebugHitTracker>(context)) {}

// Delayed callbacks hold a weak reference to this flag; they run their work only while it exists
// and is still true.
VLAnalytics::~VLAnalytics() { *alive_ = false; }

// Without a configuration root the build counts as a release build.
bool VLAnalytics::debugBuild() const {
    const auto* root = context_.find<VLConfigRoot>();
    return root != nullptr && root->configVL.debug;
}

void VLAnalytics::print(const std::string& line) const { context_.get<VLLogger>().printLine(line); }

// Whole seconds, rounded down; the stored closing time and the notification ids are built from
// this value.
double VLAnalytics::nowSeconds() const { return std::floor(context_.runtime().wallSeconds()); }

// Picks the current store's value from a table keyed by store, using the analytics mappings. Null
// covers both a missing selector and a table that is no object, so callers test the pointer before
// the type.
const json* VLAnalytics::storeEntry(const json& table) const {
    const auto* selector = storeSelector(context_);
    if (selector == nullptr || !table.is_object()) return nullptr;
    return selector->indexTable(table, &selector->defaultMappings().analytics);
}

std::string VLAnalytics::storeName() const {
    const auto* selector = storeSelector(context_);
    // The word "nil" stands in for an unknown store in the warnings; it is not a key to look up.
    return selector && selector->getCurrentStore() ? *selector->getCurrentStore() : "nil";
}

json VLAnalytics::loadConfig() const { return configurationModule(context_, kConfigName); }

// --- load ------------------------------------------------------------------

void VLAnalytics::load(std::shared_ptr<HitTracker> tracker) {
    // A tracker passed in wins in both kinds of build. Without one, a debug build keeps the
    // printing tracker and a release build gets VLGoogleAnalytics.
    if (tracker) {
        tracker_ = std::move(tracker);
    } else if (!debugBuild()) {
        tracker_ = std::make_shared<VLGoogleAnalytics>(context_);
    }
    const json config = loadConfig();
    // setUpTracker indexes propertyId without a check of its own, so it may be called only after
    // this test.
    if (config.is_object() && config.contains("propertyId")) {
        setUpTracker(config);
    } else {
        // This game ships no hit-tracker property: the expected case here.
        context_.get<VLLogger>().printLine("VLAnalytics:: WARNING :: Analytics configuration not found");
    }
    // Runs even when the tracker has no configuration, because the usage client has its own entry
    // and copes with a missing record.
    startUsageAnalytics(config);
    connectPersistenceReports();
}

// The persistence services report their hits and events through the front.
void VLAnalytics::connectPersistenceReports() {
    // The context's report object may outlive this one, so both functions check the alive flag
    // before they call back.
    auto& reports = context_.get<VLPersistenceAnalytics>();
    std::weak_ptr<bool> alive = alive_;
    reports.sendEventHit = [this, alive](const std::string& category, const std::string& action,
                                         const std::optional<std::string>& label, const std::optional<double>& value) {
        if (auto living = alive.lock(); living && *living) sendEventHit(category, action, label, value);
    };
    reports.logEvent = [this, alive](const std::string& event, const json& params, const json& options) {
        if (auto living = alive.lock(); living && *living) logEvent(event, params, options);
    };
}

void VLAnalytics::setUpTracker(const json& config) {
    // A missing id is only warned about: the listeners and the sampling request below are set up
    // all the same.
    const json* propertyId = storeEntry(config["propertyId"]);
    if (propertyId != nullptr && propertyId->is_string()) {
        tracker_->newTracker(propertyId->get<std::string>());
    } else {
        print("VLAnalytics:: WARNING :: Missing GA id for store '" + storeName() + "'");
    }
    // Reached only with a propertyId entry in the configuration; without it, opens by notification
    // or URL are not reported through these listeners.
    auto& events = context_.runtime().events();
    notificationListener_ = platform::ScopedListener(
        events, events.addListener("notification", [this](const platform::Event& event) { onNotification(event.data); }));
    systemListener_ = platform::ScopedListener(
        events, events.addListener("system", [this](const platform::Event& event) { onSystemEvent(event.data); }));

    const json url = config.value("url", json());
    // Without an address nothing is decided here: hits stay queued until initCollectingHits
    // settles the matter.
    if (!url.is_string()) return;
    platform::HttpClient* http = context_.http();
    // A missing client is turned into a failed response, so that it takes the same path as a
    // failed download.
    if (http == nullptr) {
        platform::HttpResponse noNetwork;
        noNetwork.isError = true;
        onSamplingAnswer(noNetwork);
        return;
    }
    // The answer can arrive after this object is destroyed; the flag is tested before any member
    // is used.
    std::weak_ptr<bool> alive = alive_;
    platform::HttpRequest request;
    request.maxBodyBytes = platform::kMaxSmallAnswerBytes;
    request.url = url.get<std::string>();
    http->request(std::move(request), [this, alive](const platform::HttpResponse& response) {
        if (auto living = alive.lock(); living && *living) onSamplingAnswer(response);
    });
}

void VLAnalytics::startUsageAnalytics(const json& config) {
    const auto* devices = context_.find<VLDevices>();
    // The usage client is started on iOS and Android devices; elsewhere, or with no device
    // information, this step ends quietly.
    if (devices == nullptr || !(devices->ios || devices->android)) return;
    NativePlugin client = NativePlugin::find(context_, "plugin.flurry", false);
    // Tested before the configuration, so a build without the plug-in prints no warning about
    // missing settings.
    if (!client.available()) return;
    if (!config.is_object() || !config.contains("flurry")) {
        print("VLAnalytics :: Warning :: No flurry configuration found, loading empty module");
        return;
    }
    const json* key = storeEntry(config["flurry"]);
    if (key != nullptr && key->is_string()) {
        // Kept only when the client has really been given a key, so a set value also tells that
        // init was called.
        usageClientKey_ = *key;
        client.call("init", json::array({*key}));
    } else {
        print("VLAnalytics:: WARNING :: Missing flurry id for store '" + storeName() + "'");
    }
}

// --- event log ---------------------------------------------------------------

void VLAnalytics::addModule(std::shared_ptr<AnalyticsBackend> backend) {
    // Back-ends are called in the order they were added. Null is ignored, but the same back-end
    // added twice receives each event twice.
    if (backend) backends_.push_back(std::move(backend));
}

void VLAnalytics::logEvent(const std::string& eventName, const json& parameters, const json& logParams) {
    // A backend entry that is present but not a text matches no back-end at all, whereas an absent
    // one selects all of them.
    const json* wanted = logParams.is_object() && logParams.contains("backend") ? &logParams["backend"] : nullptr;
    if (debugBuild()) {
        const std::string backendName = wanted && wanted->is_string() ? wanted->get<std::string>() : "";
        print(fmt::format("VLAnalytics.logEvent :: {} {}", eventName, backendName));
        printTable(parameters, {}, [this](const std::string& line) { print(line); });
    }
    json shared = parameters;  // one record through all back-ends, as each leaves it
    for (const auto& backend : backends_) {
        if (wanted != nullptr && !(wanted->is_string() && backend->name() == wanted->get<std::string>())) continue;
        // An error thrown by a back-end leaves the loop: those before it have the event, those
        // after it do not.
        backend->track(eventName, shared);
    }
}

void VLAnalytics::logPurchase(const std::string& productId, std::optional<double> price,
                              const std::string& currencyCode, const json& extra) {
    // Purchases go to every back-end; there is no choice by name as in logEvent, and the
    // collecting decision plays no part.
    for (const auto& backend : backends_) backend->logPurchase(productId, price, currencyCode, extra);
}

// --- gated hits --------------------------------------------------------------

void VLAnalytics::sendEventHit(const OptText& category, const OptText& action, const OptText& label,
                               OptNumber value) {
    // The gate shared by the send methods: undecided hits are queued as a call to the same method,
    // accepted ones go to the tracker, and after a No they are dropped silently. The queued call
    // holds copies of its arguments, as the caller's are gone by the time it is replayed.
    if (collecting_ == Collecting::Undecided) {
        pending_.push_back([this, category, action, label, value] { sendEventHit(category, action, label, value); });
    } else if (collecting_ == Collecting::Yes) {
        tracker_->sendEventHit(category, action, label, value);
    }
}

void VLAnalytics::sendSocialHit(const OptText& network, const OptText& action, const OptText& target) {
    if (collecting_ == Collecting::Undecided) {
        pending_.push_back([this, network, action, target] { sendSocialHit(network, action, target); });
    } else if (collecting_ == Collecting::Yes) {
        tracker_->sendSocialHit(network, action, target);
        // A social hit is also counted as an event, with the network as its action and the action
        // as its label. It goes straight to the tracker because the gate has already been passed.
        tracker_->sendEventHit(std::string("VL-Social"), network, action, std::nullopt);
    }
}

void VLAnalytics::sendTimingHit(const OptText& category, OptNumber value, const OptText& name, const OptText& label) {
    if (collecting_ == Collecting::Undecided) {
        // The replay enters this method again and meets the decision made in the meantime, so a
        // queued hit can still be dropped.
        pending_.push_back([this, category, value, name, label] { sendTimingHit(category, value, name, label); });
    } else if (collecting_ == Collecting::Yes) {
        tracker_->sendTimingHit(category, value, name, label);
    }
}

void VLAnalytics::sendViewHit() {
    if (collecting_ == Collecting::Undecided) {
        // The replay is a whole screen-name change to the name of this moment.
        std::optional<std::string> name = screenName_;
        pending_.push_back([this, name] {
            if (name) {
                // Takes the name captured when the hit was queued; by now screenName_ may belong
                // to a later screen. This also logs the "screen" event again.
                setScreenName(*name);
            } else {
                sendViewHit();
            }
        });
    } else if (collecting_ == Collecting::Yes) {
        tracker_->sendViewHit();
    }
}

void VLAnalytics::sendMultipleHits(const json& hitConfig) {
    if (!hitConfig.is_object()) return;
    // The record nests category, then action, then an optional label and value: {"Shop": {"Open":
    // {"value": 2}}} sends one hit with category Shop, action Open and value 2.
    for (const auto& [category, actions] : hitConfig.items()) {
        if (!actions.is_object()) continue;
        for (const auto& [action, hit] : actions.items()) {
            OptText label;
            OptNumber value;
            // A label or value of the wrong type is left out, and the hit is sent without it.
            if (hit.is_object() && hit.contains("label") && hit["label"].is_string()) label = hit["label"].get<std::string>();
            if (hit.is_object() && hit.contains("value") && hit["value"].is_number()) value = hit["value"].get<double>();
            sendEventHit(category, action, label, value);
        }
    }
}

std::vector<double> VLAnalytics::buildSegments(double step, double maxValue) {
    std::vector<double> segments;
    // A maximum that is no number (or infinite) has no last multiple.
    if (!(step > 0) || !std::isfinite(maxValue)) return segments;
    // Whole steps, counted with a tolerance: 0.1 x 3 is a hair above 0.3 in
    // binary and must still count as the third multiple.
    const double multiples = std::floor(maxValue / step * (1 + kSegmentTolerance));
    // Each bound is a product, so rounding does not add up as it would with repeated addition.
    // Step 5 and maximum 12 give 2.4, hence two bounds, 5 and 10; a maximum below the step gives
    // none.
    for (double i = 1; i <= multiples; ++i) segments.push_back(step * i);
    return segments;
}

// Expects ascending bounds, as buildSegments makes them. With 5 and 10, the value 3 gives "<5", 5
// and 7 give "5~10", and 10 or more gives ">10": a value equal to a bound belongs to the range
// above it.
std::string VLAnalytics::segmentLabel(const std::vector<double>& segments, double value) {
    if (segments.empty()) return "";
    auto number = [](double x) { return fmt::format("{:.14g}", x); };
    if (value < segments.front()) return "<" + number(segments.front());
    for (size_t i = 1; i < segments.size(); ++i) {
        if (value < segments[i]) return number(segments[i - 1]) + "~" + number(segments[i]);
    }
    return ">" + number(segments.back());
}

void VLAnalytics::sendSegmentedValueHit(const std::string& category, const std::string& action,
                                        const std::vector<double>& segments, double value) {
    // Without segments there is no segment to name: the hit goes without a label.
    OptText label;
    if (!segments.empty()) label = segmentLabel(segments, value);
    // The exact value travels beside the label, so grouping by segment loses nothing.
    sendEventHit(category, action, label, value);
}

void VLAnalytics::sendPurchaseHit(const std::string& productId, OptNumber price, const OptText& currencyCode) {
    // Purchases bypass the sampling gate: they are neither queued nor dropped, even when this
    // player's other hits are.
    tracker_->sendPurchaseHit(productId, price, currencyCode);
}

void VLAnalytics::sendErrorHit(const std::string& description, const std::string& traceback) {
    // Errors do not pass through the gate here either; they are handed on with the context, not
    // sent through tracker_ by this method.
    sendErrorMessage(context_, description, traceback);
}

// --- sampling ----------------------------------------------------------------

void VLAnalytics::decide(bool value) {
    // Remembered before the change, because the queue is replayed on the first decision alone;
    // later ones just switch the state.
    const bool wasUndecided = collecting_ == Collecting::Undecided;
    // Debug builds collect whatever the sampling says. The state must be set before the replay, or
    // the queued hits would find it undecided and queue themselves again.
    collecting_ = (value || debugBuild()) ? Collecting::Yes : Collecting::No;
    if (wasUndecided) replayQueue();
}

void VLAnalytics::replayQueue() {
    std::vector<std::function<void()>> queued;
    // The entries are moved to a local list first, since replayed calls go through methods that
    // may add to pending_, which would upset a loop over it.
    queued.swap(pending_);
    for (auto& entry : queued) entry();
}

// Settles the decision from stored settings when the download has not done so. What
// onSamplingAnswer has already decided or set is left alone.
void VLAnalytics::initCollectingHits() {
    VLSettingsFile& settings = context_.get<VLSettingsFile>();
    if (collecting_ == Collecting::Undecided) {
        const json record = settings.read(kSampleRateKey);
        if (record.is_object() && record.contains("collecting") && record["collecting"].is_boolean()) {
            decide(record["collecting"].get<bool>());
        } else {
            // With no stored draw, as on a first run whose download failed, hits are collected.
            decide(true);
        }
    }
    // A rate set during this run takes precedence over the one saved by an earlier run.
    if (!nativeRateSet_) {
        const json rate = settings.read(kNativeRateKey);
        if (rate.is_number()) setSampleRate(rate.get<double>());
    }
}

void VLAnalytics::setSampleRate(double sampleRate) {
    // Marks the rate as set, so initCollectingHits does not replace it with the stored one, and
    // saves it for the next run.
    nativeRateSet_ = true;
    tracker_->setSampleRate(sampleRate);
    context_.get<VLSettingsFile>().write(kNativeRateKey, sampleRate);
}

// A rate may be a plain number or a table by store. NaN means that none was found, so that a real
// rate of 0 stays distinct from a missing one.
double VLAnalytics::readRate(const json& document, const char* key) const {
    const json* rate = document.contains(key) ? &document[key] : nullptr;
    if (rate != nullptr && rate->is_object()) rate = storeEntry(*rate);
    return rate != nullptr && rate->is_number() ? rate->get<double>() : NAN;
}

void VLAnalytics::onSamplingAnswer(const platform::HttpResponse& response) {
    // Leaves before any decision or write: the queue and the stored rates stay as they are for
    // initCollectingHits.
    if (response.isError || response.body.empty()) {
        print("VLAnalytics :: Error ::  Download of analytics information failed");
        return;
    }
    const json document = platform::decodeJsonOrDiscarded(response.body);
    if (!document.is_object()) return;

    double nativeRate = readRate(document, "nativeSampleRate");
    // The plain sampleRate entry is the second choice, and here it has to be a number, not a table
    // by store.
    if (std::isnan(nativeRate) && document.contains("sampleRate") && document["sampleRate"].is_number()) {
        nativeRate = document["sampleRate"].get<double>();
    }
    // Rates are percentages, and a document that names none means 100, which is then stored like
    // any other rate.
    setSampleRate(std::isnan(nativeRate) ? 100 : nativeRate);

    double scriptRate = readRate(document, "veskSampleRate");
    if (std::isnan(scriptRate)) scriptRate = 100;
    VLSettingsFile& settings = context_.get<VLSettingsFile>();
    json record = settings.read(kSampleRateKey);
    // The earlier draw is kept while the rate is unchanged, so a player stays in or out of the
    // sample from run to run. A changed rate, or an incomplete record, leads to a new draw.
    const bool sameRate = record.is_object() && record.contains("rate") && record["rate"].is_number() &&
                          record["rate"].get<double>() == scriptRate && record.contains("collecting") &&
                          record["collecting"].is_boolean();
    if (!sameRate) {
        const double draw = context_.random().next();
        // With a rate of 25 the limit is 0.25: a draw of 0.2 collects and one of 0.3 does not.
        record = {{"rate", scriptRate}, {"collecting", draw <= scriptRate / 100}};
        settings.write(kSampleRateKey, record);
    }
    // The field is a boolean on both paths: sameRate has checked it, and a new draw has just
    // written it.
    decide(record["collecting"].get<bool>());
}

// --- screen names ------------------------------------------------------------

void VLAnalytics::setScreenName(const std::string& screenName) {
    // Must come before sendViewHit, which captures this member when it has to queue the hit.
    screenName_ = screenName;
    tracker_->setScreenName(screenName);
    // The back-ends get the event at once, whatever the collecting state; the view hit below is
    // subject to the gate.
    logEvent("screen", {{"screen_name", screenName}});
    sendViewHit();
}

void VLAnalytics::pushScreenName(const std::string& screenName) {
    // The stack remembers the screens beneath, so that popScreenName can report the one that shows
    // again.
    screenStack_.push_back(screenName);
    setScreenName(screenName);
}

void VLAnalytics::popScreenName(const std::string& screenName) {
    if (!screenStack_.empty() && screenStack_.back() == screenName) {
        screenStack_.pop_back();
        // Going back counts as a new view of the uncovered screen. When the last name is popped
        // nothing is reported, and screenName_ keeps its old value.
        if (!screenStack_.empty()) setScreenName(screenStack_.back());
        return;
    }
    // The top was checked above, so the search starts one below it and goes down; of duplicate
    // names the one nearest the top is removed. The visible screen does not change, hence no
    // report.
    for (size_t i = screenStack_.size(); i-- > 1;) {
        if (screenStack_[i - 1] == screenName) {
            screenStack_.erase(screenStack_.begin() + static_cast<std::ptrdiff_t>(i - 1));
            return;
        }
    }
    print("WARNING : VLAnalytics : popScreenName - could not find stacked screenName " + screenName + ".");
}

void VLAnalytics::setGameLevel(int packOrLevel, std::optional<int> level) {
    // The first number is a pack only when a second one follows: (2, 5) gives
    // "GameLevel-Pack2-Level5", while 7 alone gives "GameLevel-Level7".
    if (level) {
        setScreenName(fmt::format("GameLevel-Pack{}-Level{}", packOrLevel, *level));
    } else {
        setScreenName(fmt::format("GameLevel-Level{}", packOrLevel));
    }
}

// --- tracker settings --------------------------------------------------------

void VLAnalytics::dispatchLocalHits() { tracker_->dispatchLocalHits(); }
// The settings in this group go straight to the tracker in place, without queueing, so values
// given before load reach the earlier tracker and are not repeated for the new one.
std::optional<bool> VLAnalytics::isDryRunEnabled() { return tracker_->isDryRunEnabled(); }
void VLAnalytics::setDryRun(bool enabled) { tracker_->setDryRun(enabled); }
void VLAnalytics::setLocalDispatchPeriod(double seconds) { tracker_->setLocalDispatchPeriod(seconds); }
void VLAnalytics::setAppOptOut(bool optOut) { tracker_->setAppOptOut(optOut); }
void VLAnalytics::setSessionTimeout(double sessionTimeout) { tracker_->setSessionTimeout(sessionTimeout); }

// --- how the application was opened -----------------------------------------

void VLAnalytics::onNotification(const json& event) {
    const std::string type = event.value("type", "");
    // Other kinds of notification are neither logged nor counted.
    if (type != "local" && type != "remote") return;
    const bool local = type == "local";
    const double now = nowSeconds();
    const json stored = context_.get<VLSettingsFile>().read(kLastClosedKey);
    std::optional<double> daysAway;
    // Seconds become days as a fraction; with no stored closing time the value stays empty and the
    // hit has no label.
    if (stored.is_number()) daysAway = (now - stored.get<double>()) / 86400;

    std::optional<std::string> pretty;
    if (event.contains("custom") && event["custom"].is_object() && event["custom"].contains("pretty")) {
        const json& value = event["custom"]["pretty"];
        // A value that is no text is reported in its JSON form, so 7 becomes "7".
        pretty = value.is_string() ? value.get<std::string>() : platform::encodeJson(value);
    }
    std::string message = "Opened app via : ";
    // Without a given name the fallback depends on the origin: "Unknown" for a local notification,
    // "Push Notification" for a remote one.
    message += pretty ? *pretty : (local ? "Unknown" : "Push Notification");

    json parameters = {
        {"is_local", local ? 1 : 0},
        {"notification_id", fmt::format("{}-{:.14g}", static_cast<long long>(now), context_.random().next())},
    };
    if (pretty) parameters["notification_type"] = *pretty;
    // The event goes to the back-ends at once, while the hit at the end waits for the sampling
    // decision.
    logEvent("vl_notifications_clicked", parameters);

    OptText label;
    // The fraction is cut off and padded to two digits: 216000 seconds are 2.5 days and give "Days
    // Away: 02". A negative span, as after the clock was set back, gets no label.
    if (daysAway && *daysAway >= 0) label = fmt::format("Days Away: {:02d}", static_cast<long long>(*daysAway));
    sendEventHit(std::string("VL-Notifications"), message, label, std::nullopt);
}

void VLAnalytics::onSystemEvent(const json& event) {
    const std::string type = event.value("type", "");
    if (type == platform::system_event::kOpen) {
        onOpenByUrl(event);
    } else if (type == platform::system_event::kSuspend || type == platform::system_event::kExit) {
        // Days away count from the first time the player left since the
        // last open by URL: a time already stored stays.
        auto& settings = context_.get<VLSettingsFile>();
        // Null stands for "no time stored", which is also what clearClosedTimeLater writes to let
        // the next suspend or exit store a new time.
        if (settings.read(kLastClosedKey).is_null()) settings.write(kLastClosedKey, nowSeconds());
    }
}

void VLAnalytics::clearClosedTimeLater() {
    std::weak_ptr<bool> alive = alive_;
    // Until the timer fires the old time stays readable, so a notification handled in the meantime
    // can still work out its days away.
    context_.runtime().performWithDelay(100, [this, alive](const platform::TimerEvent&) {
        if (auto living = alive.lock(); living && *living) context_.get<VLSettingsFile>().write(kLastClosedKey, nullptr);
    });
}

void VLAnalytics::onOpenByUrl(const json& event) {
    // Comes first because every open event resets the closing time, including those without a
    // usable address that return below.
    clearClosedTimeLater();
    if (!event.contains("url") || !event["url"].is_string()) return;
    const auto url = platform::parseUrl(event["url"].get<std::string>());
    if (!url) return;
    // What follows the first ";" of the path is taken as the sending app's record; a link without
    // one is an ordinary open and sends no hit.
    const size_t separator = url->path.find(';');
    if (separator == std::string::npos) return;
    const std::string appName = appNameOfLink(url->path.substr(separator + 1));
    sendEventHit(std::string("VL-Cross Promotion"), "Opened app via : " + appName, std::nullopt, std::nullopt);
}

// The sending app's name, trusted only from a record whose digest verifies.
std::string VLAnalytics::appNameOfLink(const std::string& parameters) const {
    // The record is URL-escaped JSON. Text that cannot be decoded is no object and ends as
    // "Unknown".
    const json record = platform::decodeJsonOrDiscarded(platform::urlUnescape(parameters));
    if (!record.is_object()) return "Unknown";
    bool authentic = false;
    json data;
    try {
        // If this throws, neither variable is assigned: authentic stays false, and the failure
        // becomes "Unknown" instead of stopping the open event.
        std::tie(authentic, data) = context_.get<VLDataAuth>().authenticateData(record);
    } catch (const Error& error) {
        print(std::string("WARNING : VLAnalytics : inter-app link not checked: ") + error.what());
    }
    if (!authentic || !data.is_object() || !data.contains("appName") || !data["appName"].is_string()) return "Unknown";
    std::string name = data["appName"].get<std::string>();
    // The name becomes part of the hit's action text, so an overlong one is replaced as a whole,
    // not cut; the length counts bytes, not characters.
    if (name.empty() || name.size() > kMaxAppNameLength) return "Unknown";
    return name;
}

}  // namespace vl
