// VLRating: the rating prompt's rules (see the header).
#include "vlplinthlibrary/contents/VLRating.h"

#include <cstdlib>

#include "platform/DateTime.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "vlplinthlibrary/contents/VLInteractionCenter.h"
#include "vlplinthlibrary/contents/VLInteractionManager.h"
#include "vlplinthlibrary/contents/VLRate.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/contents/VLContentsConfig.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/objects/VLContentStack.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace vl {

using nlohmann::json;

namespace {

// Keeps a JSON status record of flags, counts and a due date, and compares it with the configured
// thresholds to decide when to prompt. System events and logEvent feed the record,
// checkConditionsAndDisplay reads it, and the answers posted on the notification centre set a flag
// that ends the prompting. Changes made while it runs go to the settings file through store(), so
// the record outlives the object. The constructor must have the configuration, version and status
// in place before init() uses them.
constexpr const char* kFeedbackContent = "VLContents.VLContentFeedback.VLContentFeedback";

// Reads the leading number of the text, so "42" gives 42; text that does not start with a number
// gives 0 and does not throw.
double versionNumber(const std::string& code) { return std::strtod(code.c_str(), nullptr); }

std::string typeName(const json& value) { return value.type_name(); }

json calendarRecord(const platform::DateParts& parts) {
    return {{"year", parts.year}, {"month", parts.month}, {"day", parts.day}, {"hour", parts.hour},
            {"min", parts.minute}, {"sec", parts.second}, {"wday", parts.weekday}, {"yday", parts.yearday},
            {"isdst", parts.isDst}};
}

// Reads back what calendarRecord wrote, except weekday and yearday, which are left at their
// defaults. Missing keys fall back to midnight on 1 January 1970.
platform::DateParts dateParts(const json& record) {
    platform::DateParts parts;
    parts.year = record.value("year", 1970);
    parts.month = record.value("month", 1);
    parts.day = record.value("day", 1);
    parts.hour = record.value("hour", 0);
    parts.minute = record.value("min", 0);
    parts.second = record.value("sec", 0);
    parts.isDst = record.value("isdst", false);
    return parts;
}

}  // namespace

VLRating::VLRating(Context& context) : context_(context) {
    config_ = configurationModule(context_, kConfigName);
    if (!config_.is_object()) throw Error("ERROR : VLRating - VLRatingConfig not found!");
    versionCode_ = VLBuildSettingsInfo::read(context_).versionCode.value_or("0");
    auto& settings = context_.get<VLSettingsFile>();
    status_ = settings.read(kStatusKey);
    // A first run, or a stored value that is no object, starts from an empty record; the lookups
    // by key further on need an object.
    if (!status_.is_object()) {
        status_ = json::object();
        settings.write(kStatusKey, status_);
    }
    init();
}

// The registered callbacks capture this, so they must be taken off the centre before the object
// goes.
VLRating::~VLRating() {
    auto& center = context_.get<VLInteractionManager>().notificationCenter();
    for (const auto& token : tokens_) center.deregister(token);
}

void VLRating::init() {
    if (!status_.contains(kEventDays)) resetDaysEvent();
    // Without a stored version the current one stands in, so the comparison below finds them equal
    // and nothing is reset.
    const std::string last =
        status_.contains(kRatingVersion) && status_[kRatingVersion].is_string() ? status_[kRatingVersion].get<std::string>()
                                                                                : versionCode_;
    // With "41" stored and "42" running, 41 < 42 clears both flags and the counts. An equal or
    // lower running version leaves the record as it was.
    if (versionNumber(last) < versionNumber(versionCode_)) reset();  // a newer build re-arms the prompt
    store(false);

    contentStack_ = VLContentStack::create(context_);
    if (auto* display = context_.find<platform::Display>()) display->topLayer()->insert(contentStack_);
    contentStack_->gameObject().start();

    auto& runtime = context_.runtime();
    systemListener_ = platform::ScopedListener(
        runtime.events(), runtime.events().addListener("system", [this](const platform::Event& event) {
            const std::string type = event.data.value("type", std::string());
            if (type != platform::system_event::kStart && type != platform::system_event::kResume) return;
            // A missing count starts from 0, so the first start or resume stores 1. Only the count
            // changes here; the thresholds are not checked until checkConditionsAndDisplay runs,
            // for example through logEvent.
            status_[kEventUses] = status_.value(kEventUses, 0.0) + 1;
            store(false);
        }));

    auto& center = context_.get<VLInteractionManager>().notificationCenter();
    tokens_.push_back(center.registerListener(interaction::kAcceptedRating,
                                              [this](VLNotification&, const json&) { mark(kApplicationRated); }));
    // Unlike the accepted rating above, these four answers set the cancelled flag, an accepted
    // mail included. Either flag is enough for isDone().
    for (const char* signal : {interaction::kRefusedRating, interaction::kAcceptedMail, interaction::kRefusedMail,
                               interaction::kRefusedFeedback}) {
        tokens_.push_back(center.registerListener(signal, [this](VLNotification&, const json&) { cancelRate(); }));
    }
}

// The flag is passed on inverted. Only mark() asks for a save; the other callers pass false.
void VLRating::store(bool save) { context_.get<VLSettingsFile>().write(kStatusKey, status_, !save); }

// The version is stored beside the flag so that init() can tell on a later start whether the
// answer was given to an older build.
void VLRating::mark(const char* flag) {
    status_[flag] = true;
    status_[kRatingVersion] = versionCode_;
    store(true);
}

// The game is marked rated only when the redirect reports success; after a failure the status
// stays unchanged and prompts remain possible.
void VLRating::rate() {
    if (context_.get<VLRate>().rate()) mark(kApplicationRated);
}

bool VLRating::didRate() const { return status_.value(kApplicationRated, false) == true; }

void VLRating::cancelRate() { mark(kRatingCanceled); }

// Changes status_ without storing it; init(), reset() and checkConditionsAndDisplay() each call
// store() afterwards. Without "daysToPrompt" the old due date is removed, which switches the day
// condition off.
void VLRating::resetDaysEvent() {
    if (!config_.contains("daysToPrompt")) {
        status_.erase(kEventDays);
        return;
    }
    const json& days = config_["daysToPrompt"];
    if (!days.is_number()) {
        throw Error("ERROR : VLRating : resetDaysEvent - number expected on VLRatingConfig.daysToPrompt ( got " +
                    typeName(days) + ")!");
    }
    platform::DateParts due = platform::localDate(context_.runtime().wallSeconds());
    // The day may run past the end of the month: 30 January plus 3 days is recorded as day 33 of
    // January, which daysAreDue() turns into 2 February.
    due.day += days.get<int>();  // normalised when converted back to a time
    status_[kEventDays] = calendarRecord(due);
}

void VLRating::reset() {
    status_[kApplicationRated] = false;
    status_[kRatingCanceled] = false;
    status_[kRatingVersion] = versionCode_;
    resetDaysEvent();
    status_.erase(kEventUses);
    if (config_.contains("customEvents") && config_["customEvents"].is_object()) {
        // Only names listed in the configuration are erased; an event logged under another name
        // keeps its value.
        for (const auto& [name, values] : config_["customEvents"].items()) status_.erase(name);
    }
    store(false);
}

void VLRating::resetEvent(const std::string& name) {
    status_.erase(name);
    store(false);
}

// A null value means count: a first "gameOver" stores 0 + 1 = 1, the next one 2. Any other value
// replaces what was stored. The record is updated before the check, so this very event can trigger
// the prompt.
std::optional<std::string> VLRating::logEvent(const std::string& name, const json& value) {
    if (!value.is_null()) status_[name] = value;
    else status_[name] = status_.value(name, 0.0) + 1;
    store(false);
    return checkConditionsAndDisplay();
}

bool VLRating::isDone() const {
    return status_.value(kApplicationRated, false) == true || status_.value(kRatingCanceled, false) == true;
}

// No recorded date means not due. Otherwise the condition holds from the recorded local time
// onwards, that moment included.
bool VLRating::daysAreDue() const {
    auto it = status_.find(kEventDays);
    if (it == status_.end() || !it->is_object()) return false;
    return platform::makeLocalTime(dateParts(*it)) <= context_.runtime().wallSeconds();
}

bool VLRating::usesAreDue() const {
    if (!config_.contains("usesToPrompt")) return false;
    const json& uses = config_["usesToPrompt"];
    if (!uses.is_number()) {
        throw Error("ERROR : VLRating : checkConditionsAndDisplay - number expected on VLRatingConfig.usesToPrompt ( got " +
                    typeName(uses) + ")!");
    }
    auto it = status_.find(kEventUses);
    // The match is exact: with usesToPrompt at 5, a count of 5 is due while 4 and 6 are not.
    return it != status_.end() && it->is_number() && it->get<double>() == uses.get<double>();
}

std::optional<std::string> VLRating::dueCustomEvent() const {
    if (!config_.contains("customEvents") || !config_["customEvents"].is_object()) return std::nullopt;
    for (const auto& [name, values] : config_["customEvents"].items()) {
        auto stored = status_.find(name);
        if (stored == status_.end() || !values.is_array()) continue;
        for (const json& listed : values) {
            // JSON numbers compare by value, so a count stored as 3.0 matches a listed 3. With [3,
            // 10] the event is due at 3 and at 10; the first matching name ends the search.
            if (listed == *stored) return name;
        }
    }
    return std::nullopt;
}

std::optional<std::string> VLRating::checkConditionsAndDisplay() {
    if (isDone()) return std::nullopt;
    std::optional<std::string> condition;
    // The first condition that holds is the one reported, in the order days, uses, custom events;
    // later ones are not evaluated.
    if (daysAreDue()) condition = kEventDays;
    else if (usesAreDue()) condition = kEventUses;
    else condition = dueCustomEvent();
    if (!condition) return std::nullopt;
    displayFeedbackAlert(*condition);
    // A prompt for any condition moves the due date on, counted from today, so a prompt by use
    // count also postpones the one by days.
    resetDaysEvent();
    store(false);
    return condition;
}

void VLRating::displayFeedbackAlert(const std::string& condition) {
    prompts_.push_back(condition);
    const std::string path = contentsConfigVL(context_).libPath + kFeedbackContent;
    // Until the feedback content exists its load is reported missing and nothing shows.
    if (context_.get<VLContentModules>().find(path) == nullptr) {
        context_.get<VLRequire>().require(path);
        return;
    }
    contentStack_->pushContentAndStart(path, json::array({json::object()}));
}

}  // namespace vl
