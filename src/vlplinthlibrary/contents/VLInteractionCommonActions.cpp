// VLInteractionCommonActions: the built-in criterion functions (see the header).
#include "vlplinthlibrary/contents/VLInteractionCommonActions.h"

#include "vlplinthlibrary/contents/VLInteraction.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace vl {

using nlohmann::json;

namespace {

// The divisor for timeDiffInDays. Fractions are kept, so 129600 seconds count as 1.5 days and a
// target of 1.5 is met at that moment.
constexpr double kSecondsPerDay = 86400;

// The first argument of a signal (args is an array, or null without any).
const json* firstArgument(const json& args) {
    // An empty array gives null just as a missing argument does, and a bare value that is not an
    // array is taken as the argument itself. The pointer leads into args, so it must not outlive
    // it.
    if (args.is_array()) return args.empty() ? nullptr : &args[0];
    return args.is_null() ? nullptr : &args;
}

// Only a boolean false turns a flag off. No argument, null, 0 and text all count as true, so a
// signal posted without arguments sets the flag.
bool notExactlyFalse(const json& args) {
    const json* first = firstArgument(args);
    return !(first != nullptr && first->is_boolean() && !first->get<bool>());
}

// A missing entry and one that is not a number both read as the fallback, so stored text such as
// "3" does not count as 3.
double numberOr(const json& entry, const std::string& key, double fallback) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_number() ? it->get<double>() : fallback;
}

// Reads the leading number and ignores the rest: "12" gives 12, "1.2.3" gives 1.2, and text that
// starts with no number gives 0.
double versionNumber(const std::string& code) { return std::strtod(code.c_str(), nullptr); }

// A stored null counts as absent, the same as a missing key.
bool present(const json& entry, const std::string& key) {
    auto it = entry.find(key);
    return it != entry.end() && !it->is_null();
}

// The flag of the current version in a version table; false when absent.
bool currentVersionFlag(const json& entry, const std::string& criterion, const VLInteractionFacts& facts) {
    // The version code is matched as text, so "12" and "12.0" are different keys here even though
    // versionNumber reads them as equal.
    auto table = entry.find(criterion);
    if (table == entry.end() || !table->is_object()) return false;
    auto flag = table->find(facts.versionCode);
    return flag != table->end() && flag->is_boolean() && flag->get<bool>();
}

}  // namespace

std::optional<InteractionUpdate> VLInteractionCommonActions::update(const std::string& name) {
    static const std::map<std::string, InteractionUpdate> updates{
        {"incremental", [](json& e, const std::string& c, const json&, const VLInteractionFacts&) {
             // A missing or non-number value counts as 0, so the first signal stores 1.
             e[c] = numberOr(e, c, 0) + 1;
         }},
        {"flag", [](json& e, const std::string& c, const json& args, const VLInteractionFacts&) {
             e[c] = notExactlyFalse(args);
         }},
        {"flagVersion", [](json& e, const std::string& c, const json& args, const VLInteractionFacts& facts) {
             // Reading e[c] creates a null when the key is missing, which is then replaced by a
             // table. A table already there is kept, so the flags of earlier versions survive for
             // the flagVersion condition to inspect.
             if (!e[c].is_object()) e[c] = json::object();
             e[c][facts.versionCode] = notExactlyFalse(args);
         }},
        {"value", [](json& e, const std::string& c, const json& args, const VLInteractionFacts&) {
             const json* first = firstArgument(args);
             // No argument or a null removes the value instead of storing null, so nothing is left
             // behind in the saved entry.
             if (first == nullptr || first->is_null()) e.erase(c);
             else e[c] = *first;
         }},
        {"timestamp", [](json& e, const std::string& c, const json&, const VLInteractionFacts& facts) {
             // Stores the same clock that the timeDiff conditions later subtract from, so both
             // sides must stay in seconds.
             e[c] = facts.nowSeconds;
         }},
    };
    auto it = updates.find(name);
    if (it == updates.end()) return std::nullopt;
    return it->second;
}

std::optional<InteractionCondition> VLInteractionCommonActions::condition(const std::string& name) {
    using F = const VLInteractionFacts&;
    static const std::map<std::string, InteractionCondition> conditions{
        {"equals", [](const json& e, const std::string& c, const json& t, F) {
             // A missing value counts as 0, so a target of 0 holds before any signal has arrived.
             // A target that is not a number never holds.
             return t.is_number() && numberOr(e, c, 0) == t.get<double>();
         }},
        {"greater", [](const json& e, const std::string& c, const json& t, F) {
             return t.is_number() && numberOr(e, c, 0) >= t.get<double>();
         }},
        {"flag", [](const json& e, const std::string& c, const json& t, F) {
             // Any present value other than a boolean false counts as set, even 0 or text.
             // present() must be tested first, because indexing a const table with a missing key
             // is undefined.
             const bool value = present(e, c) && !(e[c].is_boolean() && !e[c].get<bool>());
             return t.is_boolean() && value == t.get<bool>();
         }},
        {"flagVersion", [](const json& e, const std::string& c, const json& t, F facts) {
             auto table = e.find(c);
             // With no versions recorded the condition fails for either target. The check also
             // keeps the lookup of the highest code below from using a key that is not there.
             if (table == e.end() || !table->is_object() || table->empty()) return false;
             std::string highest;
             for (const auto& [code, flag] : table->items()) {
                 // Codes are compared as numbers because as text "9" would rank above "10".
                 if (highest.empty() || versionNumber(code) > versionNumber(highest)) highest = code;
             }
             const json& top = (*table)[highest];
             // The highest recorded version must have its flag set before the current one is
             // compared. With {"11": true}, build "12" and target false, the top flag is true and
             // the current one is absent, so the condition holds; with {"11": false} it fails for
             // either target.
             if (!(top.is_boolean() && top.get<bool>())) return false;
             return t.is_boolean() && currentVersionFlag(e, c, facts) == t.get<bool>();
         }},
        {"flagOnCurrentVersion", [](const json& e, const std::string& c, const json& t, F facts) {
             // Unlike flagVersion this ignores other versions, and a missing table reads as false,
             // so a target of false holds at once.
             return t.is_boolean() && currentVersionFlag(e, c, facts) == t.get<bool>();
         }},
        {"multiple", [](const json& e, const std::string& c, const json& t, F) {
             const double value = numberOr(e, c, 0);
             // A target of 0 is ruled out because fmod by 0 gives NaN, and a value of 0 because it
             // would be a multiple of everything. With target 3, a value of 6 holds and 7 leaves 1
             // and fails.
             return t.is_number() && t.get<double>() != 0 && value != 0 && std::fmod(value, t.get<double>()) == 0;
         }},
        {"timeDiffInDays", [](const json& e, const std::string& c, const json& t, F facts) {
             // A time never recorded counts as long enough ago, whatever the target is.
             if (!present(e, c)) return true;
             return t.is_number() && (facts.nowSeconds - numberOr(e, c, 0)) / kSecondsPerDay >= t.get<double>();
         }},
        {"timeDiffInSeconds", [](const json& e, const std::string& c, const json& t, F facts) {
             if (!present(e, c)) return true;
             return t.is_number() && facts.nowSeconds - numberOr(e, c, 0) >= t.get<double>();
         }},
        {"versionUpdate", [](const json& e, const std::string&, const json& t, F facts) {
             // The target is only the starting version for an entry that has no stored version
             // text. With "11" stored and build "12", 11 < 12 holds; once updateVersion has stored
             // "12" it fails until the build's number rises.
             double stored = t.is_number() ? t.get<double>() : 0;
             if (auto it = e.find("version"); it != e.end() && it->is_string()) stored = versionNumber(*it);
             return stored < versionNumber(facts.versionCode);
         }},
    };
    auto it = conditions.find(name);
    if (it == conditions.end()) return std::nullopt;
    return it->second;
}

std::optional<InteractionReset> VLInteractionCommonActions::reset(const std::string& name) {
    if (name != "incremental" && name != "flag") return std::nullopt;
    // Removal is enough for both names, since a missing value reads as 0 in the number conditions
    // and as false in the flag condition.
    return InteractionReset([](json& e, const std::string& c) { e.erase(c); });
}

std::optional<InteractionAfterAction> VLInteractionCommonActions::afterAction(const std::string& name) {
    if (name != "updateVersion") return std::nullopt;
    return InteractionAfterAction([](VLInteraction& interaction) {
        interaction.usageData()["version"] = interaction.facts().versionCode;
    });
}

}  // namespace vl
