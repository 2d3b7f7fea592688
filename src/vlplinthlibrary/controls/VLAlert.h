// VLAlert: counted native alerts (module "VLAlert"). An alert is shown only
// while its rules allow it: at most `timesToDisplay` times over all launches,
// at most `timesPerSession` times in this session, never before its stored
// `dontShowBefore`, never once marked "don't show again". A time-controlled
// alert also waits its interval after its first registration and after each
// showing. Counters and dates live in the table "alerts" of the given
// database (so they survive restarts); the rules are in memory and are
// registered again on every launch. Titles and values always travel as
// bound parameters. Times are whole seconds since the epoch.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Sql.h"
#include "platform/native/Alerts.h"

namespace vl {

class Context;

class VLAlert {
public:
    // Creates the table when it is missing.
    VLAlert(Context& context, platform::SqlDatabase& database);

    // timesToDisplay: total limit, 0 or less for none (missing: none);
    // timesPerSession: 0 or less for none (missing: 1).
    void addAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                  platform::AlertListener callback, std::optional<int> timesToDisplay = std::nullopt,
                  std::optional<int> timesPerSession = std::nullopt);
    // Waits `intervalSeconds` after the first registration and after each showing; once per session.
    void addTimeControledAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                               platform::AlertListener callback, std::optional<int> timesToDisplay,
                               long long intervalSeconds);
    // Shows the alert when its rules allow; otherwise does nothing.
    void displayAlert(const std::string& title);
    void dontShowAgain(const std::string& title);
    void resetAlert(const std::string& title);
    std::optional<long long> getLastTimeDisplayed(const std::string& title);

private:
    struct Rules {
        std::string message;
        std::vector<std::string> buttons;
        platform::AlertListener callback;
        int timesToDisplay = -1, timesPerSession = 1, displayedThisSession = 0;
        bool timeControled = false;
        long long timeInterval = 0;
    };
    struct Row {
        long long timesDisplayed = 0, dontShowBefore = 0, lastDisplayed = 0;
    };

    long long now() const;
    void registerRow(const std::string& title, long long dontShowBefore);
    std::optional<Row> row(const std::string& title);
    void storeTimesDisplayed(const std::string& title, long long times);

    Context& context_;
    platform::SqlDatabase& db_;
    std::map<std::string, Rules> registry_;
};

}  // namespace vl
