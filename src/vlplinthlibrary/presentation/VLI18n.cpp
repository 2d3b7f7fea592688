// VLI18n: locale choice, fallback chain, translation store, the text syntax
// and the localisation of assets and records (see the header).
#include "vlplinthlibrary/presentation/VLI18n.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/Json.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLImageSheet.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/persistence/VLTableToFile.h"
#include "vlplinthlibrary/presentation/VLI18nJsonBackend.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"

namespace vl {

using nlohmann::json;

// --- locale codes ------------------------------------------------------------

namespace {

// Chooses the locale, loads the texts of that locale and its fallbacks into one JSON tree per
// code, and answers lookups by walking the fallback chain. setup reads the saved choice and the
// configuration, fixes locale_ and fallback_, and then fills store_ through loadLocale; t and
// getNode read store_ through findEntry, and t passes what it finds through the plural rules and
// interpolate. Images, sheets and style sheets follow the same kind of chain but look for files
// and modules. The answers for images and sheets stay in caches until reset, which setup calls
// first.
std::vector<std::string> localeParts(std::string_view locale) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : locale) {
        if (c == '-' || c == '_') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part is pushed even when it is empty, so the result has at least one element and
    // localeRoot can call front on it.
    parts.push_back(current);
    return parts;
}

// The character after the prefix has to be a separator: "en-US" begins with "en", "eng" does not.
// Equal codes give false, which is why fallbackChain tests equality separately.
bool beginsWithLocale(std::string_view text, std::string_view prefix) {
    return text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix &&
           (text[prefix.size()] == '-' || text[prefix.size()] == '_');
}

std::string localeRoot(std::string_view locale) { return localeParts(locale).front(); }

// Locale codes name folders, so only letters, digits, "-" and "_" pass.
bool isLocaleCode(std::string_view code) {
    return !code.empty() && code.size() <= 35 && std::all_of(code.begin(), code.end(), [](char c) {
        // The cast is needed because isalnum is undefined for a negative char, which bytes above
        // 127 can be.
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
    });
}

}  // namespace

// Goes from the full code down to the language: "zh_Hant_TW" gives "zh-Hant-TW", "zh-Hant", "zh".
// The parts are joined again with "-", so supported locales and locale folders are looked up by
// their hyphenated codes whatever separator the caller used.
std::vector<std::string> localeAncestry(std::string_view locale) {
    std::vector<std::string> parts = localeParts(locale);
    std::vector<std::string> ancestry;
    for (size_t count = parts.size(); count > 0; --count) {
        std::string joined;
        for (size_t i = 0; i < count; ++i) joined += (i ? "-" : "") + parts[i];
        ancestry.push_back(joined);
    }
    return ancestry;
}

// Related codes share one ancestry, the longer one: "en-GB" with fallback "en" gives en-GB, en,
// and "en" with fallback "en-US" gives en-US, en. Unrelated codes are put end to end: "fr-CA" with
// "en" gives fr-CA, fr, en. Two siblings such as en-GB and en-US list "en" twice, which does not
// change a lookup that stops at its first hit.
std::vector<std::string> fallbackChain(std::string_view locale, std::string_view fallback) {
    if (locale == fallback || beginsWithLocale(locale, fallback)) return localeAncestry(locale);
    if (beginsWithLocale(fallback, locale)) return localeAncestry(fallback);
    std::vector<std::string> chain = localeAncestry(locale);
    for (auto& code : localeAncestry(fallback)) chain.push_back(std::move(code));
    return chain;
}

// --- plural rules --------------------------------------------------------------

namespace {

enum class PluralRule { OneOther, ZeroOneOther, FrenchOne, Other, EastSlavic, Polish, Czech, Arabic };

// A language missing from the table, such as "de", gets OneOther. The transparent comparator lets
// find take the string_view without building a string.
PluralRule ruleFor(std::string_view root) {
    static const std::map<std::string, PluralRule, std::less<>> rules = {
        {"hi", PluralRule::ZeroOneOther}, {"fil", PluralRule::ZeroOneOther}, {"tl", PluralRule::ZeroOneOther},
        {"am", PluralRule::ZeroOneOther}, {"fr", PluralRule::FrenchOne},     {"ff", PluralRule::FrenchOne},
        {"kab", PluralRule::FrenchOne},   {"ja", PluralRule::Other},         {"zh", PluralRule::Other},
        {"ko", PluralRule::Other},        {"th", PluralRule::Other},         {"vi", PluralRule::Other},
        {"id", PluralRule::Other},        {"ms", PluralRule::Other},         {"tr", PluralRule::Other},
        {"fa", PluralRule::Other},        {"hu", PluralRule::Other},         {"ru", PluralRule::EastSlavic},
        {"uk", PluralRule::EastSlavic},   {"be", PluralRule::EastSlavic},    {"sr", PluralRule::EastSlavic},
        {"hr", PluralRule::EastSlavic},   {"bs", PluralRule::EastSlavic},    {"pl", PluralRule::Polish},
        {"cs", PluralRule::Czech},        {"sk", PluralRule::Czech},         {"ar", PluralRule::Arabic},
    };
    auto it = rules.find(root);
    return it == rules.end() ? PluralRule::OneOther : it->second;
}

bool between(double value, double low, double high) { return value >= low && value <= high; }

}  // namespace

// Expects n without a sign, since fmod keeps the sign and the remainder tests are written for
// positive values; t passes the absolute count. The forms returned are the member names looked up
// in a plural table.
std::string pluralForm(std::string_view root, double n) {
    const bool fraction = n != std::floor(n);
    const double mod10 = std::fmod(n, 10), mod100 = std::fmod(n, 100);
    switch (ruleFor(root)) {
        case PluralRule::OneOther: return n == 1 ? "one" : "other";
        case PluralRule::ZeroOneOther: return (n == 0 || n == 1) ? "one" : "other";
        // The range takes in fractions: 0, 1 and 1.5 are "one", 2 is "other".
        case PluralRule::FrenchOne: return (n >= 0 && n < 2) ? "one" : "other";
        case PluralRule::Other: return "other";
        // The last digit decides unless the last two fall in the teens. 21 is "one" and 22 is
        // "few", but 11 fails the first test on mod10 and mod100 together and 12 fails the second,
        // so both reach "many".
        case PluralRule::EastSlavic:
            if (fraction) return "other";
            if (mod10 == 1 && mod100 != 11) return "one";
            if (between(mod10, 2, 4) && !between(mod100, 12, 14)) return "few";
            if (mod10 == 0 || between(mod10, 5, 9) || between(mod100, 11, 14)) return "many";
            return "other";
        // The number 1 itself has to be tested first, because a last digit of 1 otherwise means
        // "many": 1 is "one", 21 is "many", 22 is "few" and 12 is "many".
        case PluralRule::Polish:
            if (n == 1) return "one";
            if (fraction) return "other";
            if (between(mod10, 2, 4) && !between(mod100, 12, 14)) return "few";
            if (mod10 == 0 || mod10 == 1 || between(mod10, 5, 9) || between(mod100, 12, 14)) return "many";
            return "other";
        // These are comparisons with exact values, so a fraction such as 1.5 falls through to
        // "other" without a test of its own.
        case PluralRule::Czech:
            if (n == 1) return "one";
            if (n == 2 || n == 3 || n == 4) return "few";
            return "other";
        // From 3 upwards the last two digits count: 103 is "few" and 111 is "many", while 100, 101
        // and 102 leave 0 to 2 and end as "other".
        case PluralRule::Arabic:
            if (fraction) return "other";
            if (n == 0) return "zero";
            if (n == 1) return "one";
            if (n == 2) return "two";
            if (between(mod100, 3, 10)) return "few";
            if (between(mod100, 11, 99)) return "many";
            return "other";
    }
    return "other";
}

// --- the text syntax -------------------------------------------------------------

namespace {

std::string generalNumber(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14g", value);
    return buffer;
}

// The text form of a placeholder value: numbers in %.14g, booleans as words,
// absent values as "nil", records in their JSON form.
std::string textForm(const json* value) {
    if (value == nullptr || value->is_null()) return "nil";
    if (value->is_string()) return value->get<std::string>();
    if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
    if (value->is_number()) return generalNumber(value->get<double>());
    return value->dump();
}

std::string trimBlanks(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The pointer leads into `named` and is valid as long as that record is. Null stands for a missing
// name as well as for a record that is no object.
const json* namedValue(const json& named, const std::string& name) {
    if (!named.is_object()) return nullptr;
    auto it = named.find(name);
    return it == named.end() ? nullptr : &*it;
}

// Used for the q conversion: adds the surrounding quotes and escapes what would end or break the
// literal, the zero byte included.
std::string quotedLiteral(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\0': out += "\\0"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

// One printf directive that this formatter has checked: flags, width and
// precision are digits and known characters only, and the argument handed
// to snprintf is converted to the type the conversion letter reads.
struct Directive {
    std::string spec;  // "%-5.2f" without anything else
    char conversion = 0;
};

// The directives come out of translation texts, so the list decides what snprintf may be asked to
// do. "n", which writes to memory, and "p" are not in it, and parseDirective has no place for "*",
// which would read an argument that is not passed.
constexpr std::string_view kConversions = "cdEefgGiouXxsq";

// Parses a directive at `text[at]` == '%'; nothing when it is not one.
std::optional<Directive> parseDirective(std::string_view text, size_t at, size_t& length) {
    // i moves through the directive, and each takeWhile call consumes at most `limit` matching
    // characters. A longer run leaves a character that is no conversion letter: in "%100d" the
    // width takes "10", the next "0" fails the test, and the text is no directive.
    size_t i = at + 1;
    auto takeWhile = [&](auto predicate, size_t limit) {
        size_t start = i;
        while (i < text.size() && i - start < limit && predicate(text[i])) ++i;
        return i - start;
    };
    takeWhile([](char c) { return std::string_view("-+ #0").find(c) != std::string_view::npos; }, 5);
    // Two digits each for width and precision keep every number within the 512 bytes of
    // formatValue: the largest double in "%.99f" has 309 digits before the point, about 410
    // characters with sign, point and decimals.
    takeWhile([](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }, 2);
    if (i < text.size() && text[i] == '.') {
        ++i;
        takeWhile([](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }, 2);
    }
    if (i >= text.size() || kConversions.find(text[i]) == std::string_view::npos) return std::nullopt;
    // Sign and form flags mean nothing to texts: "100% sure" is no directive.
    const std::string_view flags = text.substr(at + 1, i - at - 1);
    if (std::string_view("csq").find(text[i]) != std::string_view::npos &&
        flags.find_first_of(" +#") != std::string_view::npos) {
        return std::nullopt;
    }
    // The length counts from the percent sign to the conversion letter, 6 for "%-5.2f". It is not
    // set when the result is empty.
    length = i + 1 - at;
    return Directive{std::string(text.substr(at, length)), text[i]};
}

// Formats one value by a checked directive; nothing when the value does not
// suit the conversion (the caller then shows the directive as written).
std::optional<std::string> formatValue(const Directive& directive, const json* value) {
    char buffer[512];
    const char conversion = directive.conversion;
    if (conversion == 's' || conversion == 'q') {
        // False is shown as "nil" here, like an absent value, whereas %{name} shows it as "false"
        // through textForm.
        std::string text = (value == nullptr || value->is_null() || (value->is_boolean() && !value->get<bool>()))
                               ? "nil"
                               : textForm(value);
        if (conversion == 'q') return quotedLiteral(text);
        // A text of more than 511 bytes is cut to fit the buffer. The q conversion and %{name} do
        // not pass through it.
        std::snprintf(buffer, sizeof buffer, directive.spec.c_str(), text.c_str());
        return std::string(buffer);
    }
    // Texts are not converted to numbers: "5" given to %d yields nothing.
    if (value == nullptr || !value->is_number()) return std::nullopt;
    const double number = value->get<double>();
    // The integer conversions take what a long long holds: a value beyond it
    // (or no value at all) has no integer form and is shown as written.
    constexpr double kIntegerLimit = 9223372036854775808.0;  // 2^63
    // The bounds differ on purpose of the type: -2^63 fits a long long and 2^63 does not. The test
    // has to come before the casts below, which are undefined for values out of range.
    if (std::string_view("cdiouXx").find(conversion) != std::string_view::npos &&
        (!std::isfinite(number) || number >= kIntegerLimit || number < -kIntegerLimit)) {
        return std::nullopt;
    }
    // The whole numbers go to printf as long long: the directive gets the
    // matching length ("%5d" is printed as "%5lld").
    const std::string wide = directive.spec.substr(0, directive.spec.size() - 1) + "ll" + conversion;
    switch (conversion) {
        case 'd':
        case 'i': std::snprintf(buffer, sizeof buffer, wide.c_str(), static_cast<long long>(number)); break;
        case 'c':
            // Keeps the low byte: 321 prints the character with code 65, "A".
            std::snprintf(buffer, sizeof buffer, directive.spec.c_str(), static_cast<int>(static_cast<long long>(number) & 0xFF));
            break;
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            // The value goes through the signed type first, because casting a negative double
            // straight to an unsigned type is undefined. -1 with %x therefore prints sixteen "f"
            // digits.
            std::snprintf(buffer, sizeof buffer, wide.c_str(), static_cast<unsigned long long>(static_cast<long long>(number)));
            break;
        default: std::snprintf(buffer, sizeof buffer, directive.spec.c_str(), number);
    }
    return std::string(buffer);
}

}  // namespace

// One pass from left to right. Values are appended to `out` and not scanned again, so a percent
// sign inside a value stays as it is. `named` serves %{name} and %<name>.f, while `positional`
// serves printf directives in order of appearance.
std::string interpolate(std::string_view text, const json& named, const json& positional) {
    std::string out;
    out.reserve(text.size());
    size_t nextPositional = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        std::string_view rest = text.substr(i);
        // Both percent signs and the bracket are consumed together, so the second sign cannot open
        // a placeholder: "%%{name}" shows "%{name}".
        if (rest.starts_with("%%{") || rest.starts_with("%%<")) {
            out += '%';
            out += rest[2];
            i += 3;
            continue;
        }
        if (rest.starts_with("%%")) {
            out += '%';
            i += 2;
            continue;
        }
        if (rest.starts_with("%{")) {
            size_t close = rest.find('}');
            // Blanks around the name are ignored, and a name without a value shows "nil". Without
            // a closing brace the text falls through to the end of the loop and is shown as
            // written.
            if (close != std::string_view::npos) {
                out += textForm(namedValue(named, trimBlanks(rest.substr(2, close - 2))));
                i += close + 1;
                continue;
            }
        }
        if (rest.starts_with("%<")) {
            size_t close = rest.find('>');
            // This form takes one conversion letter right after the point, with no flags or width,
            // and the name is not trimmed. "%<n>.d" with n = 3.7 shows "3". If the value does not
            // suit the letter, the placeholder is shown as written.
            if (close != std::string_view::npos && close + 2 < rest.size() && rest[close + 1] == '.' &&
                kConversions.find(rest[close + 2]) != std::string_view::npos) {
                Directive plain{std::string("%") + rest[close + 2], rest[close + 2]};
                auto formatted = formatValue(plain, namedValue(named, std::string(rest.substr(2, close - 2))));
                if (formatted) {
                    out += *formatted;
                    i += close + 3;
                    continue;
                }
            }
        }
        size_t length = 0;
        if (auto directive = parseDirective(text, i, length)) {
            const json* value = positional.is_array() && nextPositional < positional.size()
                                    ? &positional[nextPositional]
                                    : nullptr;
            if (value != nullptr) {
                // The value is used up even when it does not suit the directive, so the following
                // directives keep their own values: "%d %s" with "a" and "b" gives "%d b".
                ++nextPositional;
                if (auto formatted = formatValue(*directive, value)) {
                    out += *formatted;
                    i += length;
                    continue;
                }
            }
        }
        // Not a placeholder this formatter can fill: shown as written.
        out += '%';
        // Just the percent sign is passed; the characters after it are copied as ordinary text by
        // the next rounds.
        ++i;
    }
    return out;
}

// --- configuration -----------------------------------------------------------------

VLI18nConfig VLI18nConfig::fromJson(const json& config) {
    VLI18nConfig result;
    if (!config.is_object()) return result;
    // A member that is missing or not a text leaves the field at its default.
    auto text = [&](const char* key, std::string& field) {
        auto it = config.find(key);
        if (it != config.end() && it->is_string()) field = it->get<std::string>();
    };
    text("backend", result.backend);
    text("localesFolder", result.localesFolder);
    text("localesPath", result.localesPath);
    text("fallbackLocale", result.fallbackLocale);
    if (auto it = config.find("currentLocale"); it != config.end() && it->is_string()) {
        result.currentLocale = it->get<std::string>();
    }
    if (auto it = config.find("supportedLocales"); it != config.end() && it->is_object()) {
        for (const auto& [code, flag] : it->items()) {
            // Codes marked false are left out, so getNearestSupportedLocale can test for mere
            // presence.
            if (flag.is_boolean() && flag.get<bool>()) result.supportedLocales[code] = true;
        }
    }
    return result;
}

// --- the module ------------------------------------------------------------------

VLI18n::VLI18n(Context& context) : context_(context), backend_(std::make_shared<VLI18nJsonBackend>(context)) {
    // localizeImagePath asks through this function. It captures this object, so a copy of the
    // function must not outlive it.
    imageExists = [this](const std::string& path) {
        return context_.files().exists(path, platform::Directory::Resource);
    };
}

// A null backend keeps the present one. Texts already in store_ stay as they are until setup runs
// again.
void VLI18n::configure(VLI18nConfig config, std::shared_ptr<VLI18nBackend> backend) {
    config_ = std::move(config);
    if (backend) backend_ = std::move(backend);
}

// "localization/" is appended without a separator, so a configured libFolder has to end in "/".
// Without one the dotted module path is turned into a folder: "vlplinthlibrary." becomes
// "vlplinthlibrary/localization/".
std::string VLI18n::libraryLocalesFolder() const {
    const auto* root = context_.find<VLConfigRoot>();
    std::string folder;
    if (root != nullptr && root->configVL.libFolder) {
        folder = *root->configVL.libFolder;
    } else {
        folder = root != nullptr ? root->configVL.libPath : "vlplinthlibrary.";
        std::replace(folder.begin(), folder.end(), '.', '/');
    }
    return folder + "localization/";
}

std::string VLI18n::getSystemLocale() const {
    const auto* device = context_.find<platform::DeviceInfo>();
    if (device == nullptr) return "en";
    // The language is used when its first part has two letters, as in "en" or "pt-BR". A language
    // given as a word, such as "English", or with three letters leaves the answer to the device's
    // locale.
    if (localeRoot(device->language).size() == 2) return device->language;
    return device->locale.empty() ? "en" : device->locale;
}

// With "pt-BR" wanted, fallback "en", and "pt" and "en" supported, the chain is pt-BR, pt, en and
// the answer is "pt". An empty result means that not even the fallback is supported.
std::optional<std::string> VLI18n::getNearestSupportedLocale(std::string_view locale,
                                                             std::string_view fallback) const {
    for (const auto& code : fallbackChain(locale, fallback)) {
        if (config_.supportedLocales.count(code)) return code;
    }
    return std::nullopt;
}

// An empty argument stands for the current locale or fallback.
std::vector<std::string> VLI18n::fallbackIterator(std::string_view locale, std::string_view fallback) const {
    return fallbackChain(locale.empty() ? std::string_view(locale_) : locale,
                         fallback.empty() ? std::string_view(fallback_) : fallback);
}

// Leaves the configuration and the saved choice alone. Pointers that findEntry returned into
// store_ are invalid from here on.
void VLI18n::reset() {
    setUp_ = false;
    store_.clear();
    imageCache_.clear();
    sheetCache_.clear();
    locale_ = "en";
    fallback_ = "en";
}

void VLI18n::readChoiceFile() {
    VLTableToFile& store = context_.get<VLTableToFile>();
    TableRead read = store.read(kChoiceFile, platform::Directory::Documents);
    // An unreadable choice counts as none, and is kept aside before a later choice is written.
    if (read.status == TableReadStatus::Unreadable && !read.keptAside) {
        store.keepAside(kChoiceFile, platform::Directory::Documents);
    }
    // choice_ is an object after this, whatever the file held, so its readers can search it
    // without checking its type.
    choice_ = read.ok() && read.table.is_object() ? read.table : json::object();
}

void VLI18n::writeChoiceFile() const {
    context_.get<VLTableToFile>().write(choice_, kChoiceFile, platform::Directory::Documents);
}

void VLI18n::setup() {
    reset();
    readChoiceFile();
    auto choiceText = [&](const char* key) -> std::optional<std::string> {
        auto it = choice_.find(key);
        // A saved code that is no locale code is treated as not chosen, since codes become part of
        // folder names.
        if (it != choice_.end() && it->is_string() && isLocaleCode(it->get<std::string>())) {
            return it->get<std::string>();
        }
        return std::nullopt;
    };
    // The user's saved choice comes before the configured locale, and that before the device's.
    // The wanted code is then narrowed to a supported one, but the fallback is taken as it is.
    std::string wanted = choiceText("locale").value_or(config_.currentLocale.value_or(getSystemLocale()));
    std::string fallback = choiceText("fallbackLocale").value_or(config_.fallbackLocale);
    std::string locale = getNearestSupportedLocale(wanted, fallback).value_or("en");
    fallback_ = fallback;
    locale_ = locale;
    // fallback_ and locale_ have to be set by now, because fallbackIterator without arguments
    // reads both.
    for (const auto& code : fallbackIterator()) loadLocale(code);
    // Set last: loadLocale throws for a malformed translation, and the module then still counts as
    // not set up.
    setUp_ = true;
}

void VLI18n::setLocale(const std::string& locale) {
    // The choice has to be written before setup runs, because setup reads the file again and
    // replaces choice_ with its content. The code stored and logged is the one asked for; locale_
    // may become a more general one, such as "de" for "de-AT".
    choice_["locale"] = locale;
    logLocaleChange(locale);
    writeChoiceFile();
    setup();
}

void VLI18n::setFallbackLocale(const std::string& locale) {
    choice_["fallbackLocale"] = locale;
    writeChoiceFile();
    setup();
}

void VLI18n::logLocaleChange(const std::string& locale) const {
    if (auto* analytics = context_.find<VLAnalytics>()) analytics->logEvent("vl_change_locale", {{"vl_locale", locale}});
}

// --- translation store -------------------------------------------------------------

namespace {

std::vector<std::string> keyNames(std::string_view key) { return splitNonEmpty(key, "."); }

// A table with a text member "other" is one translation in several forms, not a group. A group
// therefore cannot hold a plain text under the name "other" without being taken for a plural
// table.
bool isPluralTable(const json& value) {
    return value.is_object() && value.contains("other") && value["other"].is_string();
}

void malformed(const std::string& locale, const std::string& fullKey, const std::string& problem) {
    // Throws every time, so callers need no return after it; names.back() in mergeTranslations is
    // not reached with an empty list.
    throw Error("VLI18n : setup - translation " + locale + "." + fullKey + " " + problem);
}

// Copies `source` into `tree`, splitting member names at points, checking
// every entry as it goes. Later entries replace earlier ones.
void mergeTranslations(json& tree, const json& source, const std::string& locale, const std::string& prefix) {
    // A pointed name and nested groups lead to the same place: {"menu.play": "Play"} and {"menu":
    // {"play": "Play"}} both fill tree["menu"]["play"].
    for (const auto& [name, value] : source.items()) {
        const std::string fullKey = prefix.empty() ? name : prefix + "." + name;
        std::vector<std::string> names = keyNames(name);
        if (names.empty()) malformed(locale, fullKey, "has an empty name");
        json* node = &tree;
        for (size_t i = 0; i + 1 < names.size(); ++i) {
            json& next = (*node)[names[i]];
            // A text or plural table in the way of a deeper name is replaced by an empty group, in
            // keeping with the rule that later entries win.
            if (!next.is_object() || isPluralTable(next)) next = json::object();
            node = &next;
        }
        json& slot = (*node)[names.back()];
        if (value.is_string()) {
            if (value.get<std::string>().empty()) malformed(locale, fullKey, "is an empty text");
            slot = value;
        } else if (isPluralTable(value)) {
            // The form names are not checked, but each form must be a text that is not empty, as t
            // hands it straight to interpolate.
            for (const auto& [form, text] : value.items()) {
                if (!text.is_string() || text.get<std::string>().empty()) {
                    malformed(locale, fullKey + "." + form, "is not a text");
                }
            }
            slot = value;
        } else if (value.is_object()) {
            // An existing group is extended, not replaced, so entries that the later source does
            // not mention survive.
            if (!slot.is_object() || isPluralTable(slot)) slot = json::object();
            mergeTranslations(slot, value, locale, fullKey);
        } else {
            malformed(locale, fullKey, "is not a text or a group (" + platform::encodeJson(value) + ")");
        }
    }
}

}  // namespace

void VLI18n::loadLocale(const std::string& locale) {
    if (!isLocaleCode(locale)) return;
    // The tree is created even when no folder has data for the locale, and a tree already there is
    // added to.
    json& tree = store_[locale];
    if (!tree.is_object()) tree = json::object();
    // The library's texts are loaded last, so they win over the game's.
    for (const std::string& folder : {config_.localesFolder, libraryLocalesFolder()}) {
        // Data that is not an object counts as no texts for this folder, without an error.
        json data = backend_->getLocaleData(folder, locale);
        if (data.is_object()) mergeTranslations(tree, data, locale, "");
    }
}

// Returns a pointer into store_ that later loading or a reset can invalidate; getNode hands out a
// copy instead.
const json* VLI18n::findEntry(const std::vector<std::string>& names, const std::string& locale) const {
    auto it = store_.find(locale);
    if (it == store_.end() || names.empty()) return nullptr;
    const json* node = &it->second;
    for (const auto& name : names) {
        // The forms of a plural table cannot be reached by key: with "items" as a plural table,
        // "items.other" finds nothing.
        if (!node->is_object() || isPluralTable(*node)) return nullptr;
        auto child = node->find(name);
        if (child == node->end()) return nullptr;
        node = &*child;
    }
    return node;
}

// A "locale" option replaces the current locale for one call. It loads nothing: a locale that
// setup did not load has no tree in store_, and the search moves on to the next code of the chain.
std::vector<std::string> VLI18n::chainForOptions(const json& options) const {
    std::string locale = locale_;
    if (options.is_object()) {
        auto it = options.find("locale");
        if (it != options.end() && it->is_string()) locale = it->get<std::string>();
    }
    return fallbackChain(locale, fallback_);
}

// Unlike t, this also returns groups and plural tables, and texts come back with their
// placeholders unfilled.
std::optional<json> VLI18n::getNode(std::string_view key, const json& options) const {
    const std::vector<std::string> names = keyNames(key);
    for (const auto& locale : chainForOptions(options)) {
        if (const json* entry = findEntry(names, locale)) return *entry;
    }
    return std::nullopt;
}

std::string VLI18n::t(std::string_view key, const json& options, const json& positional) const {
    if (key.empty()) throw Error("VLI18n : t - the key must be a non-empty text");
    const std::vector<std::string> names = keyNames(key);
    for (const auto& locale : chainForOptions(options)) {
        const json* entry = findEntry(names, locale);
        if (entry == nullptr) continue;
        if (entry->is_string()) return interpolate(entry->get<std::string>(), options, positional);
        if (isPluralTable(*entry)) {
            // Without a numeric count the form for 1 is chosen. The options also go to interpolate
            // as named values, so the text can show the number with %{count}.
            double count = 1;
            if (options.is_object() && options.contains("count") && options["count"].is_number()) {
                count = options["count"].get<double>();
            }
            // The rule belongs to the locale the table was found in, not the one asked for. If a
            // French request ends at an English table, a count of 0 gives "other", where the
            // French rule would give "one".
            std::string form = pluralForm(localeRoot(locale), std::fabs(count));
            // A table without the chosen form falls back to its required "other".
            const json& text = entry->contains(form) ? (*entry)[form] : (*entry)["other"];
            return interpolate(text.get<std::string>(), options, positional);
        }
        // A group is no translation: the search goes on.
    }
    if (options.is_object()) {
        auto fallbackText = options.find("default");
        // The default text is returned as it stands, with no placeholders filled in.
        if (fallbackText != options.end() && fallbackText->is_string()) return fallbackText->get<std::string>();
    }
    // With no translation at all the key serves as the text, so a key written as a sentence with
    // placeholders still has them filled.
    return interpolate(key, options, positional);
}

// --- localised assets ----------------------------------------------------------------

namespace {

std::string optionText(const json& options, const char* key, const std::string& otherwise) {
    if (options.is_object()) {
        auto it = options.find(key);
        if (it != options.end() && it->is_string()) return it->get<std::string>();
    }
    return otherwise;
}

}  // namespace

// Looks for the image below each locale folder of the chain and answers with the given path when
// none has it. That outcome is cached too, so an image that appears later is noticed after the
// next reset.
std::string VLI18n::localizeImagePath(const std::string& path, const json& options) {
    const std::string asked = optionText(options, "locale", locale_);
    const std::string fallback = optionText(options, "fallbackLocale", fallback_);
    auto key = std::make_pair(asked, path);
    if (auto it = imageCache_.find(key); it != imageCache_.end()) return it->second;
    std::string answer = path;
    for (const auto& locale : fallbackChain(asked, fallback)) {
        if (!isLocaleCode(locale)) continue;
        // For "fr-CA" and "img/logo.png" this is localesFolder followed by "fr-CA/img/logo.png",
        // then "fr/img/logo.png". localesFolder needs its own closing "/".
        std::string candidate = config_.localesFolder + locale + "/" + path;
        if (imageExists && imageExists(candidate)) {
            answer = candidate;
            break;
        }
    }
    imageCache_[key] = answer;
    return answer;
}

// The image and its descriptor are replaced together or not at all, because the frames of one
// describe the pixels of the other.
std::pair<std::string, std::string> VLI18n::localizeImageSheet(const std::vector<std::string>& frameNames,
                                                               const std::string& sheetPath,
                                                               const std::string& sheetInfoPath,
                                                               const json& options) {
    const std::string asked = optionText(options, "locale", locale_);
    const std::string fallback = optionText(options, "fallbackLocale", fallback_);
    std::string key = asked + "\n" + sheetInfoPath;
    // The frame names belong to the key, as the same sheet may hold all frames of one record and
    // lack a frame of another.
    for (const auto& name : frameNames) key += "\n" + name;
    if (auto it = sheetCache_.find(key); it != sheetCache_.end()) return it->second;
    std::pair<std::string, std::string> answer{sheetPath, sheetInfoPath};
    for (const auto& locale : fallbackChain(asked, fallback)) {
        if (!isLocaleCode(locale)) continue;
        // Descriptors are modules and use the dotted localesPath, while the image below uses
        // localesFolder with slashes.
        std::string localInfo = config_.localesPath + locale + "." + sheetInfoPath;
        std::shared_ptr<SheetInfo> info;
        try {
            info = loadSheetInfo(context_.files(), localInfo);
        } catch (const Error&) {
            info = nullptr;  // a broken localised descriptor counts as absent
        }
        if (!info) continue;
        // With no frame names this is true, so the first localised descriptor that loads is taken.
        bool holdsAll = std::all_of(frameNames.begin(), frameNames.end(),
                                    [&](const std::string& name) { return info->getFrameIndex(name).has_value(); });
        if (holdsAll) {
            answer = {config_.localesFolder + locale + "/" + sheetPath, localInfo};
            break;
        }
    }
    sheetCache_[key] = answer;
    return answer;
}

json VLI18n::localizeTable(const LocalizationFormat& format, const json& data, const json& options) {
    // All changes are made to this copy. Data that is not an object is treated as an empty record.
    json copy = data.is_object() ? data : json::object();
    std::vector<std::string> frameNames;
    std::string sheetField, infoField;
    // The frame names are collected from the whole record first, because the choice of sheet below
    // depends on all of them.
    for (const auto& [field, entry] : format) {
        auto value = copy.find(field);
        if (entry.type == FieldType::ImageSheet) sheetField = field;
        if (entry.type == FieldType::SheetInfo) infoField = field;
        if (entry.type != FieldType::ImageSheetPath || value == copy.end()) continue;
        if (value->is_string()) frameNames.push_back(value->get<std::string>());
        // A field may also map states to frames, as "states" in the StateImage format does; each
        // text in it is one frame name.
        if (value->is_object()) {
            for (const auto& [state, frame] : value->items()) {
                if (frame.is_string()) frameNames.push_back(frame.get<std::string>());
            }
        }
    }
    if (!sheetField.empty() && !infoField.empty() && copy.contains(sheetField) && copy.contains(infoField) &&
        copy[sheetField].is_string() && copy[infoField].is_string()) {
        auto [sheet, info] = localizeImageSheet(frameNames, copy[sheetField].get<std::string>(),
                                                copy[infoField].get<std::string>(), options);
        copy[sheetField] = sheet;
        copy[infoField] = info;
    }
    for (const auto& [field, entry] : format) {
        if (entry.type != FieldType::Text || !copy.contains(field) || !copy[field].is_string()) continue;
        const std::string key = copy[field].get<std::string>();
        // An empty text stays empty; t would throw for an empty key.
        if (key.empty()) continue;
        json textOptions = options.is_object() ? options : json::object();
        for (const auto& [optionsField, optionsEntry] : format) {
            // An options field names the text it belongs to: "captionOptions" carries "caption" in
            // its format entry.
            if (optionsEntry.type != FieldType::TextOptions || optionsEntry.text != field) continue;
            if (copy.contains(optionsField) && copy[optionsField].is_object()) {
                json& own = copy[optionsField];
                if (options.is_object()) {
                    for (const auto& [name, value] : options.items()) {
                        // The record's own options win, and the caller's options just fill the
                        // gaps.
                        if (!own.contains(name)) own[name] = value;
                    }
                }
                textOptions = own;
            }
        }
        copy[field] = t(key, textOptions);
    }
    // Removal comes last, because the pass over the texts still reads the options fields.
    for (const auto& [field, entry] : format) {
        if (entry.remove) copy.erase(field);
    }
    return copy;
}

std::optional<json> VLI18n::loadDataModule(const std::string& path) const {
    try {
        Module module = context_.get<VLRequire>().require(path);
        if (const json* value = module.json(); value != nullptr && value->is_object()) return *value;
    } catch (const std::exception&) {
        // A module that fails to load counts as absent.
    }
    return std::nullopt;
}

namespace {

// Null and false in a more specific sheet count as unset, so a less specific sheet can still fill
// that key.
bool absentOrFalse(const json& value) { return value.is_null() || (value.is_boolean() && !value.get<bool>()); }

// The more specific sheet (already in `result`) wins key by key.
void mergeStyleSheet(json& result, const json& loaded) {
    // With {"size": 20, "color": null} in `result`, loading {"size": 16, "color": "red"} leaves
    // size at 20 and sets color to "red".
    for (const auto& [key, value] : loaded.items()) {
        json* existing = result.contains(key) ? &result[key] : nullptr;
        if (value.is_object()) {
            if (existing == nullptr || absentOrFalse(*existing)) {
                result[key] = json::object();
            } else if (!existing->is_object()) {
                // A plain value in the more specific sheet hides a whole table of the same name.
                continue;
            }
            mergeStyleSheet(result[key], value);
        } else if (existing == nullptr || absentOrFalse(*existing)) {
            result[key] = value;
        }
    }
}

}  // namespace

json VLI18n::localizeStylesheet(const std::string& modulePath, const json& options) {
    const std::string asked = optionText(options, "locale", locale_);
    const std::string fallback = optionText(options, "fallbackLocale", fallback_);
    json result = json::object();
    // The sheets are merged from the most specific locale to the least, and the unlocalised one
    // comes last, since earlier values win. A missing sheet is passed over, so the result may be
    // an empty object.
    for (const auto& locale : fallbackChain(asked, fallback)) {
        if (!isLocaleCode(locale)) continue;
        if (auto sheet = loadDataModule(config_.localesPath + locale + "." + modulePath)) mergeStyleSheet(result, *sheet);
    }
    if (auto base = loadDataModule(modulePath)) mergeStyleSheet(result, *base);
    return result;
}

VLI18n& loadedI18n(Context& context) {
    const VLI18n* existing = context.find<VLI18n>();
    // An instance that exists but has not been set up also goes through VLRequire before it is
    // returned.
    if (existing == nullptr || !existing->isSetUp()) {
        const auto* root = context.find<VLConfigRoot>();
        context.get<VLRequire>().require((root ? root->configVL.libPath : "vlplinthlibrary.") + "VLI18n");
    }
    return context.get<VLI18n>();
}

const std::map<std::string, LocalizationFormat>& VLI18n::formats() {
    using F = FieldType;
    // Each entry holds the field's type, for TextOptions the text field it serves, and whether
    // localizeTable removes it at the end. The table is built once and lives as long as the
    // program, so the references that format returns stay valid.
    static const std::map<std::string, LocalizationFormat> table = {
        {"ButtonStyle",
         {{"defaultImage", {F::ImageSheetPath, "", false}},
          {"overImage", {F::ImageSheetPath, "", false}},
          {"imageSheet", {F::ImageSheet, "", false}},
          {"sheetInfo", {F::SheetInfo, "", false}}}},
        {"Image",
         {{"name", {F::ImageSheetPath, "", false}},
          {"imageSheet", {F::ImageSheet, "", false}},
          {"sheetInfo", {F::SheetInfo, "", false}}}},
        {"StateImage",
         {{"imageSheet", {F::ImageSheet, "", false}},
          {"sheetInfo", {F::SheetInfo, "", false}},
          {"states", {F::ImageSheetPath, "", false}}}},
        {"FacebookShare",
         {{"name", {F::Text, "", false}},
          {"caption", {F::Text, "", false}},
          {"captionOptions", {F::TextOptions, "caption", true}},
          {"description", {F::Text, "", false}},
          {"descriptionOptions", {F::TextOptions, "description", true}}}},
        {"VLShare", {{"message", {F::Text, "", false}}, {"messageOptions", {F::TextOptions, "message", true}}}},
        {"LocalNotifications", {{"alert", {F::Text, "", false}}, {"alertOptions", {F::TextOptions, "alert", true}}}},
        {"TwitterShare",
         {{"message", {F::Text, "", false}},
          {"url", {F::Text, "", false}},
          {"messageOptions", {F::TextOptions, "message", true}}}},
        {"Text", {{"label", {F::Text, "", false}}, {"labelOptions", {F::TextOptions, "label", true}}}},
    };
    return table;
}

const LocalizationFormat& VLI18n::format(const std::string& name) {
    auto it = formats().find(name);
    if (it == formats().end()) throw Error("VLI18n : formats - no format named " + name);
    return it->second;
}

}  // namespace vl
