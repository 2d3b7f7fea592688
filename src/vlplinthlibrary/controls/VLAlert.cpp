// VLAlert: the showing rules over the "alerts" table.
#include "vlplinthlibrary/controls/VLAlert.h"

#include <cmath>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

namespace {

long long integer(const platform::SqlRow& row, std::string_view column) {
    const platform::SqlValue* value = row.get(column);
    if (value == nullptr) return 0;
    if (const auto* i = std::get_if<std::int64_t>(value)) return *i;
    if (const auto* d = std::get_if<double>(value)) return static_cast<long long>(*d);
    return 0;
}

}  // namespace

VLAlert::VLAlert(Context& context, platform::SqlDatabase& database) : context_(context), db_(database) {
    db_.exec(
        "CREATE TABLE IF NOT EXISTS alerts (title TEXT PRIMARY KEY, timesDisplayed INT, dontShowBefore INT, "
        "lastDisplayed INT)");
}

long long VLAlert::now() const { return static_cast<long long>(std::floor(context_.runtime().wallSeconds())); }

void VLAlert::registerRow(const std::string& title, long long dontShowBefore) {
    // OR IGNORE relies on the title being the primary key: on later launches the stored counters
    // and date stay untouched. An alert first registered at 1000 with an interval of 600 keeps
    // 1600, even when it is registered again at 1200.
    db_.query("INSERT OR IGNORE INTO alerts (title, timesDisplayed, dontShowBefore, lastDisplayed) VALUES (?, 0, ?, ?)",
              {title, static_cast<std::int64_t>(dontShowBefore), static_cast<std::int64_t>(now())});
}

std::optional<VLAlert::Row> VLAlert::row(const std::string& title) {
    platform::SqlRows rows =
        db_.query("SELECT timesDisplayed, dontShowBefore, lastDisplayed FROM alerts WHERE title = ?", {title});
    // A failed query and an unknown title look the same to callers.
    if (!rows.status || rows.rows.empty()) return std::nullopt;
    const platform::SqlRow& found = rows.rows.front();
    return Row{integer(found, "timesDisplayed"), integer(found, "dontShowBefore"), integer(found, "lastDisplayed")};
}

void VLAlert::storeTimesDisplayed(const std::string& title, long long times) {
    db_.query("UPDATE alerts SET timesDisplayed = ?, lastDisplayed = ? WHERE title = ?",
              {static_cast<std::int64_t>(times), static_cast<std::int64_t>(now()), title});
}

void VLAlert::addAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                       platform::AlertListener callback, std::optional<int> timesToDisplay,
                       std::optional<int> timesPerSession) {
    // The date is the present second and displayAlert refuses only earlier times, so the alert is
    // due at once.
    registerRow(title, now());
    Rules rules;
    rules.message = message, rules.buttons = std::move(buttons), rules.callback = std::move(callback);
    rules.timesToDisplay = timesToDisplay.value_or(-1);
    rules.timesPerSession = timesPerSession.value_or(1);
    // Registering a title again replaces its rules and starts its session count from 0.
    registry_[title] = std::move(rules);
}

void VLAlert::addTimeControledAlert(const std::string& title, const std::string& message,
                                    std::vector<std::string> buttons, platform::AlertListener callback,
                                    std::optional<int> timesToDisplay, long long intervalSeconds) {
    // This date only takes effect on first registration; after that, displayAlert moves it on.
    registerRow(title, now() + intervalSeconds);
    Rules rules;
    rules.message = message, rules.buttons = std::move(buttons), rules.callback = std::move(callback);
    rules.timesToDisplay = timesToDisplay.value_or(-1);
    rules.timeControled = true, rules.timeInterval = intervalSeconds;
    registry_[title] = std::move(rules);
}

void VLAlert::displayAlert(const std::string& title) {
    auto found = registry_.find(title);
    if (found == registry_.end()) return;
    Rules& rules = found->second;
    // A row that cannot be read shows nothing.
    const std::optional<Row> stored = row(title);
    if (!stored) return;
    const long long current = now();
    if (current < stored->dontShowBefore) return;
    if (rules.timesPerSession > 0 && rules.displayedThisSession >= rules.timesPerSession) return;
    // A negative count is the mark left by dontShowAgain. It needs its own test, since -1 would
    // pass the limit below and the increment would turn it into 0.
    if (stored->timesDisplayed < 0) return;
    // With a limit of 3 the alert shows at stored counts 0, 1 and 2 and is refused at 3.
    if (rules.timesToDisplay > 0 && stored->timesDisplayed >= rules.timesToDisplay) return;

    if (rules.timeControled) {
        // The wait runs from the actual showing, not from the old date: due at 1000, shown at 1500
        // with an interval of 600, it is next due at 2100.
        db_.query("UPDATE alerts SET dontShowBefore = ? WHERE title = ?",
                  {static_cast<std::int64_t>(current + rules.timeInterval), title});
    }
    // Both counts go up before the alert is shown, so a displayAlert for the same title made
    // during show() already finds this showing counted.
    ++rules.displayedThisSession;
    storeTimesDisplayed(title, stored->timesDisplayed + 1);
    if (auto* alerts = context_.find<platform::Alerts>()) alerts->show(title, rules.message, rules.buttons, rules.callback);
}

void VLAlert::dontShowAgain(const std::string& title) { storeTimesDisplayed(title, -1); }

// Zero also lifts the mark of dontShowAgain, but the stored dontShowBefore and this session's
// count still apply.
void VLAlert::resetAlert(const std::string& title) { storeTimesDisplayed(title, 0); }

std::optional<long long> VLAlert::getLastTimeDisplayed(const std::string& title) {
    const std::optional<Row> stored = row(title);
    if (!stored) return std::nullopt;
    return stored->lastDisplayed;
}

}  // namespace vl
