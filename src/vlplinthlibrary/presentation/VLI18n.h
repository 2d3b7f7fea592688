// VLI18n: the locale, its fallback chain, the translation files of the game
// and of the library, and `t`, the translation of keys with named and
// positional placeholders and plural forms. It also finds localised images,
// image sheets and style sheets along the chain and localises parameter
// records through formats (`lt`).
//
// Translations are data, never format strings: placeholders and directives
// go through the checked formatter below, and anything it does not know is
// shown as text.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

// The source of one locale's translations from one folder.
class VLI18nBackend {
public:
    virtual ~VLI18nBackend() = default;
    // The nested translations of `locale` in `folder` (resource directory);
    // an empty object when there are none.
    virtual nlohmann::json getLocaleData(const std::string& folder, const std::string& locale) = 0;
};

// What a game's VLI18nConfig may set.
struct VLI18nConfig {
    std::string backend;  // module path; empty: the JSON backend
    std::string localesFolder = "localization/";
    std::string localesPath = "localization.";
    std::map<std::string, bool> supportedLocales;
    std::optional<std::string> currentLocale;  // absent: the system locale
    std::string fallbackLocale = "en";

    static VLI18nConfig fromJson(const nlohmann::json& config);
};

// Pieces of a locale code joined with "-", longest first ("pt_BR" gives pt-BR, pt).
std::vector<std::string> localeAncestry(std::string_view locale);
// The fallback chain of a locale and a fallback locale.
std::vector<std::string> fallbackChain(std::string_view locale, std::string_view fallback);
// The plural form ("zero", "one", "two", "few", "many", "other") of `count`
// for the language `root` (a locale's first part). Languages without a rule
// of their own follow English.
std::string pluralForm(std::string_view root, double count);
// The text syntax applied to `text`: "%%{" and "%%<" literals, "%{name}",
// "%<name>.c" and the positional directives. `named` is an object (or null),
// `positional` an array (or null). An unknown or unfillable directive stays
// as it is written.
std::string interpolate(std::string_view text, const nlohmann::json& named, const nlohmann::json& positional);

// The eight formats of `lt`.
enum class FieldType { Text, TextOptions, ImageSheetPath, ImageSheet, SheetInfo };
struct FormatField {
    FieldType type;
    std::string text;  // for TextOptions: the text field it serves
    bool remove = false;
};
using LocalizationFormat = std::vector<std::pair<std::string, FormatField>>;

class VLI18n {
public:
    static constexpr const char* kChoiceFile = "VLI18n.json";

    explicit VLI18n(Context& context);

    // --- translation ---
    // `options`: an object with `locale`, `default`, `count` and named
    // placeholder values; `positional`: values of the positional directives.
    std::string t(std::string_view key, const nlohmann::json& options = nullptr,
                  const nlohmann::json& positional = nullptr) const;
    std::string translate(std::string_view key, const nlohmann::json& options = nullptr,
                          const nlohmann::json& positional = nullptr) const {
        return t(key, options, positional);
    }
    // The raw entry (text, plural table or group) first found along the chain.
    std::optional<nlohmann::json> getNode(std::string_view key, const nlohmann::json& options = nullptr) const;

    // --- locale ---
    const std::string& getLocale() const { return locale_; }
    const std::string& getFallbackLocale() const { return fallback_; }
    void setLocale(const std::string& locale);
    void setFallbackLocale(const std::string& locale);
    std::string getSystemLocale() const;
    const std::map<std::string, bool>& getAvailableLocales() const { return config_.supportedLocales; }
    std::optional<std::string> getNearestSupportedLocale(std::string_view locale, std::string_view fallback) const;
    // The chain of (locale, fallback); empty arguments mean the current ones.
    std::vector<std::string> fallbackIterator(std::string_view locale = {}, std::string_view fallback = {}) const;

    // --- set-up ---
    // Reads the configuration, the choice file and every translation file
    // of the chain. A malformed translation file throws vl::Error naming
    // the full key.
    void setup();
    void reset();
    // Replaces the configuration (the module's load reads VLI18nConfig).
    void configure(VLI18nConfig config, std::shared_ptr<VLI18nBackend> backend);
    const VLI18nConfig& config() const { return config_; }
    // The library's locale folder ("vlplinthlibrary/localization/").
    std::string libraryLocalesFolder() const;
    // Whether a set-up has loaded the translations.
    bool isSetUp() const { return setUp_; }

    // --- localised assets ---
    std::string localizeImagePath(const std::string& path, const nlohmann::json& options = nullptr);
    std::string li(const std::string& path, const nlohmann::json& options = nullptr) {
        return localizeImagePath(path, options);
    }
    // Answers the sheet image path and the descriptor module path to use.
    std::pair<std::string, std::string> localizeImageSheet(const std::vector<std::string>& frameNames,
                                                           const std::string& sheetPath,
                                                           const std::string& sheetInfoPath,
                                                           const nlohmann::json& options = nullptr);
    nlohmann::json localizeTable(const LocalizationFormat& format, const nlohmann::json& data,
                                 const nlohmann::json& options = nullptr);
    nlohmann::json lt(const LocalizationFormat& format, const nlohmann::json& data,
                      const nlohmann::json& options = nullptr) {
        return localizeTable(format, data, options);
    }
    // The style sheets of the chain and the base merged, the most specific winning.
    nlohmann::json localizeStylesheet(const std::string& modulePath, const nlohmann::json& options = nullptr);
    // "ButtonStyle", "Image", "StateImage", "FacebookShare", "VLShare",
    // "LocalNotifications", "TwitterShare", "Text".
    static const std::map<std::string, LocalizationFormat>& formats();
    static const LocalizationFormat& format(const std::string& name);

    // How a localised image file is tested (tests count the tests).
    std::function<bool(const std::string& resourcePath)> imageExists;

private:
    void loadLocale(const std::string& locale);
    const nlohmann::json* findEntry(const std::vector<std::string>& names, const std::string& locale) const;
    std::vector<std::string> chainForOptions(const nlohmann::json& options) const;
    void readChoiceFile();
    void writeChoiceFile() const;
    void logLocaleChange(const std::string& locale) const;
    std::optional<nlohmann::json> loadDataModule(const std::string& path) const;

    Context& context_;
    VLI18nConfig config_;
    std::shared_ptr<VLI18nBackend> backend_;
    std::string locale_ = "en";
    std::string fallback_ = "en";
    bool setUp_ = false;
    nlohmann::json choice_ = nlohmann::json::object();
    std::map<std::string, nlohmann::json> store_;  // locale -> translation tree
    std::map<std::pair<std::string, std::string>, std::string> imageCache_;
    std::map<std::string, std::pair<std::string, std::string>> sheetCache_;
};

// The localisation module as other modules reach it: loaded (and so set up
// from the game's configuration) through the module loader on first use.
VLI18n& loadedI18n(Context& context);

}  // namespace vl
