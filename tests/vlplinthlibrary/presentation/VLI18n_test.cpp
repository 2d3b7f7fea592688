// VLI18n: fallback chains, plural rules, the text syntax, the set-up from
// translation files and the localisation of assets and records.
#include "vlplinthlibrary/presentation/VLI18n.h"

#include <gtest/gtest.h>

#include "vlplinthlibrary/core/CoreFixture.h"
#include "platform/Device.h"
#include "platform/Json.h"
#include "vlplinthlibrary/analytics/AnalyticsBackend.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace {

using nlohmann::json;

// A chain lists the locale and its shorter forms, then the same for the fallback, with no code
// twice. For zh-Hant-TW the last part is dropped step by step: zh-Hant-TW, zh-Hant, zh, then en.
TEST(VLI18n, FallbackChains) {
    struct Case {
        std::string locale, fallback;
        std::vector<std::string> chain;
    };
    // An underscore is read as a hyphen, so pt_BR and pt-BR give the same chain. A code that would
    // occur twice stands at its later place: en with the fallback en-US gives en-US before en.
    const std::vector<Case> cases = {
        {"pt-BR", "en", {"pt-BR", "pt", "en"}},
        {"pt_BR", "en", {"pt-BR", "pt", "en"}},
        {"zh-Hant-TW", "en", {"zh-Hant-TW", "zh-Hant", "zh", "en"}},
        {"en-GB", "en", {"en-GB", "en"}},
        {"en", "en-US", {"en-US", "en"}},
        {"en", "en", {"en"}},
        {"fr", "pt-BR", {"fr", "pt-BR", "pt"}},
    };
    for (const auto& c : cases) EXPECT_EQ(vl::fallbackChain(c.locale, c.fallback), c.chain) << c.locale;
}

// An unknown language such as xx follows the English rule, where exactly 1 is "one".
TEST(VLI18n, PluralRulesByLanguage) {
    struct Case {
        std::string root;
        double count;
        std::string form;
    };
    // The Russian and Polish forms go by the last digits: 22 ends in 2 and is "few", but 11 and 12
    // are "many". A fraction such as 1.5 is "other" in Russian, yet "one" in French, where 2 is
    // the first "other" here. Arabic looks at the last two digits: 103 leaves 3 and is "few", 111
    // leaves 11 and is "many", 100 leaves 0 and is "other".
    const std::vector<Case> cases = {
        {"en", 1, "one"},    {"en", 0, "other"},  {"en", 5, "other"},  {"de", 1.5, "other"},
        {"xx", 1, "one"},    {"hi", 0, "one"},    {"fr", 1.5, "one"},  {"fr", 2, "other"},
        {"ja", 1, "other"},  {"ru", 1, "one"},    {"ru", 11, "many"},  {"ru", 22, "few"},
        {"ru", 12, "many"},  {"ru", 25, "many"},  {"ru", 1.5, "other"}, {"pl", 1, "one"},
        {"pl", 21, "many"},  {"pl", 23, "few"},   {"pl", 13, "many"},  {"cs", 3, "few"},
        {"cs", 5, "other"},  {"ar", 0, "zero"},   {"ar", 2, "two"},    {"ar", 103, "few"},
        {"ar", 111, "many"}, {"ar", 100, "other"},
    };
    for (const auto& c : cases) EXPECT_EQ(vl::pluralForm(c.root, c.count), c.form) << c.root << " " << c.count;
}

TEST(VLI18n, TextSyntax) {
    struct Case {
        std::string text;
        // Named values serve the %{name} and %<name> forms, positional ones the plain printf
        // directives. A null means that no values of that kind are given.
        json named, positional;
        std::string result;
    };
    // A missing value shows as "nil" in %{missing} and %<gone>.s, but a numeric directive without
    // its value stays as written. Conversion to an integer cuts the fraction, so 255.7 gives 255
    // and, in hexadecimal, ff. In the row with %n the directive uses up no argument: "only" goes
    // to the first %s, and the second %s stays. Inserted values are not scanned again, so the %d
    // inside "50%d %{x}" survives. The value 9223372036854775808 is one past the largest 64-bit
    // integer, while its negative still fits and prints.
    const std::vector<Case> cases = {
        {"Hi %{ name }!", {{"name", "Ana"}}, nullptr, "Hi Ana!"},
        {"%{missing}", json::object(), nullptr, "nil"},
        {"%{a} %{b} %{c} %{d}", {{"a", 3}, {"b", 2.5}, {"c", 1e15}, {"d", true}}, nullptr, "3 2.5 1e+15 true"},
        {"%%{name} and %%<name>", {{"name", "x"}}, nullptr, "%{name} and %<name>"},
        {"%<n>.d|%<n>.x|%<n>.f|%<s>.q", {{"n", 255.7}, {"s", "a\"b"}}, nullptr, "255|ff|255.700000|\"a\\\"b\""},
        {"%<gone>.s %<off>.s", {{"off", false}}, nullptr, "nil nil"},
        {"%<gone>.d stays", json::object(), nullptr, "%<gone>.d stays"},
        {"%s has %d%% of %5.1f", nullptr, {"Ana", 40, 2.25}, "Ana has 40% of   2.2"},
        // Faults of a translation show as text; nothing reaches printf unchecked.
        {"100% sure %n %s %s", nullptr, {"only"}, "100% sure %n only %s"},
        {"%{v} is inserted as is", {{"v", "50%d %{x}"}}, nullptr, "50%d %{x} is inserted as is"},
        {"%*d and %ls", nullptr, {1, 2}, "%*d and %ls"},
        // A number beyond the integers has no integer form: the directive shows as written.
        {"%d %i %c %x %o %u", nullptr, {1e300, -1e300, 1e19, 9223372036854775808.0, -1e300, 1e30},
         "%d %i %c %x %o %u"},
        {"%<big>.d %<big>.X %d", {{"big", 1e300}}, {-9223372036854775808.0}, "%<big>.d %<big>.X -9223372036854775808"},
        // Whole numbers past the int range print whole.
        {"%d|%5i|%x|%u|%<n>.d", {{"n", 3e9}}, {3e9, 5e9, 4294967296.0, 1e15}, "3000000000|5000000000|100000000|1000000000000000|3000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(vl::interpolate(c.text, c.named, c.positional), c.result) << c.text;
}

// %q writes a text as a quoted literal that reads back as the same text.
TEST(VLI18n, QuotedTextsReadBackUnchanged) {
    // Undoes the escapes of %q. The loop skips the opening quote and stops before the closing one;
    // writing the bound as i + 1 avoids the wrap-around that size() - 1 would have on an empty
    // string.
    const auto unquote = [](const std::string& literal) {
        std::string text;
        for (size_t i = 1; i + 1 < literal.size(); ++i) {
            if (literal[i] != '\\') {
                text += literal[i];
                continue;
            }
            // Stepping over the escaped character keeps the second backslash of a pair from being
            // read as the start of a new escape.
            const char escaped = literal[++i];
            // Only n, r and 0 stand for another character; a quote or a backslash after the
            // backslash stands for itself.
            text += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == '0' ? '\0' : escaped;
        }
        return text;
    };
    // The text with the NUL needs its length of 7, since a string built from the bare literal
    // would end after "nul".
    const std::vector<std::string> texts = {"plain", "say \"hi\"", "C:\\dir\\", "a\\\"b", "two\nlines\r",
                                            std::string("nul\0end", 7), "\\\\"};
    for (const auto& text : texts) {
        const std::string quoted = vl::interpolate("%<s>.q", json{{"s", text}}, nullptr);
        // This has to stop the test, because front() and back() on an empty string are undefined.
        ASSERT_GE(quoted.size(), 2u) << text;
        EXPECT_EQ(quoted.front(), '"') << text;
        EXPECT_EQ(quoted.back(), '"') << text;
        EXPECT_EQ(unquote(quoted), text) << quoted;
        // Only the closing quote ends the literal: every inner quote is escaped.
        for (size_t i = 1; i + 1 < quoted.size(); ++i) {
            // The character after a backslash is passed over, so only an unescaped quote can fail
            // the check.
            if (quoted[i] == '\\') ++i;
            else EXPECT_NE(quoted[i], '"') << quoted;
        }
    }
}

// Keeps the events it is handed.
struct RecordingBackend : vl::AnalyticsBackend {
    std::vector<std::pair<std::string, json>> events;
    std::string name() const override { return "recording"; }
    // The parameters arrive as a reference that a backend may change, so a copy is stored as they
    // stand at the call.
    void track(const std::string& event, json& parameters) override { events.emplace_back(event, parameters); }
    void logPurchase(const std::string&, std::optional<double>, const std::string&, const json&) override {}
};

// The constructor only registers the modules and writes the files. Nothing is loaded until load()
// is called, so a test can still change the supported locales, the choice file or the translations
// before the set-up reads them.
class VLI18nSetup : public coretest::CoreFixture {
protected:
    VLI18nSetup() {
        context.get<vl::VLModuleRegistry>().addDefaults(
            [](vl::VLModuleRegistry& registry) { vl::registerLibraryModules(registry); });
        systemLocale("pt_BR", "pt");
        // The keys are chosen to collide with other lookups: "VL Generic Confirm" is also in the
        // library's file, and "a.b" contains the dot that otherwise leads into a nested table such
        // as group.inner.
        writeResource("localization/en/Strings.json", R"({
            "Hello": "Hello, %{name}",
            "VL Generic Confirm": "the game's OK",
            "a.b": "dotted",
            "apples": {"one": "one apple", "other": "%{count} apples"},
            "group": {"inner": "inner text"}
        })");
        writeResource("vlplinthlibrary/localization/en/Strings.json", R"({"VL Generic Confirm": "OK"})");
        // The Portuguese file has no "a.b" and the Brazilian one has only "Bye", so other keys
        // must be found further along the chain.
        writeResource("localization/pt/Strings.json", R"({"Hello": "Olá, %{name}", "apples": {"one": "uma maçã", "other": "%{count} maçãs"}})");
        writeResource("localization/pt-BR/Strings.json", R"({"Bye": "Tchau"})");
    }
    // The locale keeps the underscore form on purpose, so the set-up must bring it to the hyphen
    // form itself.
    void systemLocale(const std::string& locale, const std::string& language) {
        platform::DeviceInfo device;
        device.locale = locale;
        device.language = language;
        context.set(std::make_shared<platform::DeviceInfo>(device));
    }
    // The argument is spliced into the file as raw JSON and must be a complete object, such as
    // {"en": true}. It must be called before load() to have an effect on the set-up.
    void supportLocales(const std::string& localesJson) {
        writeResource("VLConfig/VLI18nConfig.json", R"({"supportedLocales": )" + localesJson + "}");
    }
    // Goes through the loader as a game would, then fetches the instance from the context. The
    // check is an EXPECT because an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    vl::VLI18n& load() {
        auto module = context.get<vl::VLRequire>().require("vlplinthlibrary.VLI18n");
        EXPECT_TRUE(module);
        kept = module;
        return context.get<vl::VLI18n>();
    }
    // Gives a null JSON value when there is no choice file. A file that is there must hold valid
    // JSON, since the decoded value is dereferenced directly.
    json choiceFile() {
        auto read = files.read(vl::VLI18n::kChoiceFile);
        return read.ok() ? *platform::decodeJson(read.contents).value : json();
    }
    // Keeps the loaded module's handle for the length of the test and lets a test ask it for an
    // interface.
    vl::Module kept;
};

// The device speaks Brazilian Portuguese and Portuguese files exist, but without a list of
// supported locales the game stays in English.
TEST_F(VLI18nSetup, WithoutConfigurationTheGameRunsInEnglishAndTheLibraryWinsClashes) {
    vl::VLI18n& i18n = load();
    EXPECT_EQ(i18n.getLocale(), "en");
    EXPECT_EQ(i18n.t("Hello", {{"name", "Ana"}}), "Hello, Ana");
    EXPECT_EQ(i18n.t("VL Generic Confirm"), "OK");
    EXPECT_EQ(i18n.t("a.b"), "dotted");
    // Empty parts between dots are dropped, so "a..b" reaches the same entry as "a.b".
    EXPECT_EQ(i18n.t("a..b"), "dotted");
    EXPECT_EQ(i18n.t("group.inner"), "inner text");

    auto backend = std::make_shared<RecordingBackend>();
    // Added after the loading and before setLocale, so the single event counted below comes from
    // that call.
    context.get<vl::VLAnalytics>().addModule(backend);
    // The request is written to the choice file and reported as asked, but the locale in use stays
    // en because fr is not supported.
    i18n.setLocale("fr");
    EXPECT_EQ(choiceFile()["locale"], "fr");
    EXPECT_EQ(i18n.getLocale(), "en");
    ASSERT_EQ(backend->events.size(), 1u);
    EXPECT_EQ(backend->events[0], std::make_pair(std::string("vl_change_locale"), json{{"vl_locale", "fr"}}));
}

// Lower modules (the shop's texts) reach the translations through the loader.
TEST_F(VLI18nSetup, TheLoadedModuleTranslatesForModulesBelowIt) {
    load();
    // Asks the handle for the contract and not for VLI18n, so the caller depends only on the
    // interface. A key that is not found comes back as its own text.
    auto translator = kept.as<vl::contract::Translator>();
    ASSERT_TRUE(translator);
    EXPECT_EQ(translator->t("VL Generic Confirm"), "OK");
    EXPECT_EQ(translator->t("No such key"), "No such key");
}

// Without a count the plural is chosen as for 1, and -1 also gives the "one" form. A key that is
// not found serves as the text itself and is interpolated, so "Score %{score}" works without an
// entry.
TEST_F(VLI18nSetup, PluralTablesMissingKeysAndDefaults) {
    vl::VLI18n& i18n = load();
    EXPECT_EQ(i18n.t("apples"), "one apple");
    EXPECT_EQ(i18n.t("apples", {{"count", -1}}), "one apple");
    EXPECT_EQ(i18n.t("apples", {{"count", 5}}), "5 apples");
    EXPECT_EQ(i18n.t("apples", {{"count", 0}}), "0 apples");
    EXPECT_EQ(i18n.t("Score %{score}", {{"score", 12}}), "Score 12");
    EXPECT_EQ(i18n.t("Score %%{score}", {{"score", 12}}), "Score %{score}");
    // A default is returned untouched: its %{x} stays although a value for x is given.
    EXPECT_EQ(i18n.t("Missing %{x}", {{"default", "kept %{x}"}, {"x", 1}}), "kept %{x}");
    // This table has no plural forms and so is no text; the key comes back, while getNode still
    // gives the table.
    EXPECT_EQ(i18n.t("group"), "group");
    EXPECT_TRUE(i18n.getNode("group")->is_object());
    EXPECT_FALSE(i18n.getNode("nowhere"));
    // An empty key is an error and is not treated as a missing text.
    EXPECT_THROW(i18n.t(""), vl::Error);
}

// The device's pt-BR is not in the list, so its chain is followed to pt, which is. The key "a.b"
// then shows a text missing in pt coming from en.
TEST_F(VLI18nSetup, SupportedLocalesChooseTheNearestAlongTheChain) {
    supportLocales(R"({"en": true, "pt": true})");
    vl::VLI18n& i18n = load();
    EXPECT_EQ(i18n.getLocale(), "pt");
    EXPECT_EQ(i18n.fallbackIterator(), (std::vector<std::string>{"pt", "en"}));
    EXPECT_EQ(i18n.t("Hello", {{"name", "Ana"}}), "Olá, Ana");
    EXPECT_EQ(i18n.t("apples", {{"count", 2}}), "2 maçãs");
    EXPECT_EQ(i18n.t("a.b"), "dotted");

    // Nothing on the chain of de is supported before en. The change takes effect at once and
    // leaves pt out of the loaded locales, which the next expectation relies on.
    i18n.setLocale("de");
    EXPECT_EQ(i18n.getLocale(), "en");
    // Asking for another chain looks in pt-BR, pt, then en (loaded ones only).
    EXPECT_EQ(i18n.t("Hello", {{"locale", "pt-BR"}, {"name", "Bia"}}), "Hello, Bia");
}

// Only pt-BR and en are listed, yet "Hello" with pt-BR gives the Portuguese text. It stands only
// in the pt file, so the parent of a supported locale is loaded too.
TEST_F(VLI18nSetup, TheLocaleOptionWalksItsOwnChain) {
    supportLocales(R"({"en": true, "pt-BR": true})");
    // Written before load(), because the set-up takes the stored choice from this file.
    ASSERT_TRUE(files.write(vl::VLI18n::kChoiceFile, R"({"locale": "pt-BR"})"));
    vl::VLI18n& i18n = load();
    EXPECT_EQ(i18n.getLocale(), "pt-BR");
    EXPECT_EQ(i18n.t("Bye", {{"locale", "pt-BR"}}), "Tchau");
    EXPECT_EQ(i18n.t("Hello", {{"locale", "pt-BR"}, {"name", "Bia"}}), "Olá, Bia");
    EXPECT_EQ(i18n.t("Hello", {{"locale", "en"}, {"name", "Bia"}}), "Hello, Bia");
}

// A locale code becomes a folder name, as in localization/pt/Strings.json, so a value that is no
// code must not get into a path. The two entries are judged separately: pt is used, and the bad
// fallback gives way to en.
TEST_F(VLI18nSetup, ChoiceFileLocalesThatAreNoCodesAreIgnored) {
    ASSERT_TRUE(files.write(vl::VLI18n::kChoiceFile, R"({"locale": "pt", "fallbackLocale": "../../x"})"));
    supportLocales(R"({"pt": true})");
    vl::VLI18n& i18n = load();
    EXPECT_EQ(i18n.getLocale(), "pt");
    EXPECT_EQ(i18n.getFallbackLocale(), "en");
}

// The broken content must not be lost when setLocale writes a new choice, so it is found
// afterwards under the same name with ".unreadable" added.
TEST_F(VLI18nSetup, AnUnreadableChoiceFileCountsAsNoneAndIsKeptAside) {
    ASSERT_TRUE(files.write(vl::VLI18n::kChoiceFile, "{ broken"));
    vl::VLI18n& i18n = load();
    EXPECT_EQ(i18n.getLocale(), "en");
    i18n.setLocale("pt");
    EXPECT_EQ(choiceFile()["locale"], "pt");
    // This local hides the fixture's member of the same name, which still holds the module.
    auto kept = files.read(std::string(vl::VLI18n::kChoiceFile) + ".unreadable");
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept.contents, "{ broken");
}

// The error must give the full path of the bad entry, starting with the locale: a number at count
// inside group is reported as en.group.count. Numbers, empty strings, lists and flags are refused
// as texts, and so is a number as a plural form.
TEST_F(VLI18nSetup, MalformedTranslationFilesStopTheSetupNamingTheKey) {
    struct Case {
        std::string contents, named;
    };
    const std::vector<Case> cases = {
        {R"({"ok": "fine", "group": {"count": 0}})", "en.group.count"},
        {R"({"empty": ""})", "en.empty"},
        {R"({"list": ["a"]})", "en.list"},
        {R"({"flag": true})", "en.flag"},
        {R"({"plural": {"one": 1, "other": "x"}})", "en.plural.one"},
    };
    for (const auto& c : cases) {
        writeResource("localization/en/Strings.json", c.contents);
        // A new object is built for each content, since the module from load() would be set up
        // only once.
        vl::VLI18n i18n(context);
        try {
            i18n.setup();
            // Reached only when the set-up accepts the file. It records the failure without
            // throwing, so the handler below does not run.
            ADD_FAILURE() << c.contents;
        } catch (const vl::Error& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
    // An undecodable file gives no translations and stops nothing.
    writeResource("localization/en/Strings.json", "{ not json");
    vl::VLI18n i18n(context);
    i18n.setup();
    // The game's English texts are gone, so the key comes back, while the library's own file is
    // still read.
    EXPECT_EQ(i18n.t("Hello"), "Hello");
    EXPECT_EQ(i18n.t("VL Generic Confirm"), "OK");
}

// The Text format translates the label with the record's labelOptions, so Ana wins over the name
// given in the call. The copy loses labelOptions, and the source record keeps it.
TEST_F(VLI18nSetup, LocalizeTableTranslatesACopyWithItsOwnOptions) {
    vl::VLI18n& i18n = load();
    const json data = {{"label", "Hello"}, {"labelOptions", {{"name", "Ana"}}}, {"x", 3}};
    json copy = i18n.lt(vl::VLI18n::format("Text"), data, {{"name", "ignored"}, {"extra", 1}});
    EXPECT_EQ(copy, (json{{"label", "Hello, Ana"}, {"x", 3}}));
    EXPECT_TRUE(data.contains("labelOptions"));
    // The Image format without sheet fields leaves the record as it is.
    json image = {{"name", "frog"}, {"width", 10}};
    EXPECT_EQ(i18n.lt(vl::VLI18n::format("Image"), image), image);
}

TEST_F(VLI18nSetup, LocalizedImagesAndSheetsAreFoundAlongTheChainAndCached) {
    supportLocales(R"({"en": true, "pt": true})");
    vl::VLI18n& i18n = load();
    int tests = 0;
    // A copy of the original function is taken first; the replacement calls that copy, as calling
    // the member would lead back into itself.
    auto exists = i18n.imageExists;
    i18n.imageExists = [&](const std::string& path) {
        ++tests;
        return exists(path);
    };
    writeResource("localization/en/title.png", "png");
    EXPECT_EQ(i18n.li("title.png"), "localization/en/title.png");
    EXPECT_EQ(i18n.li("title.png"), "localization/en/title.png");
    EXPECT_EQ(tests, 2);  // pt, then en; the second call comes from the cache
    // A picture found in no locale keeps the path it was asked with.
    EXPECT_EQ(i18n.li("other.png"), "other.png");

    // The sheet names only the frame "play", so a request for "stop" as well cannot be met by
    // either locale.
    const std::string sheet = R"({"sheet": {"frames": [{"x": 0, "y": 0, "width": 4, "height": 4}],
        "sheetContentWidth": 4, "sheetContentHeight": 4}, "frameIndex": {"play": 1}})";
    writeResource("localization/pt/gfx/menu-sheet.json", sheet);
    writeResource("localization/en/gfx/menu-sheet.json", sheet);
    // The dots of the sheet's name become folders, so the pt file is
    // localization/pt/gfx/menu-sheet.json. No menu.png is ever written: the choice rests on the
    // sheet's data and its frame names.
    auto found = i18n.localizeImageSheet({"play"}, "gfx/menu.png", "gfx.menu-sheet");
    EXPECT_EQ(found, std::make_pair(std::string("localization/pt/gfx/menu.png"), std::string("localization.pt.gfx.menu-sheet")));
    // With one frame missing from both sheets, the image and the sheet name both come back
    // unlocalised, never one without the other.
    auto missing = i18n.localizeImageSheet({"play", "stop"}, "gfx/menu.png", "gfx.menu-sheet");
    EXPECT_EQ(missing, std::make_pair(std::string("gfx/menu.png"), std::string("gfx.menu-sheet")));
    // With no frames asked for, the first sheet found along the chain is enough.
    auto any = i18n.localizeImageSheet({}, "gfx/menu.png", "gfx.menu-sheet");
    EXPECT_EQ(any.second, "localization.pt.gfx.menu-sheet");
}

// The merge goes down into nested tables: text 1 takes its size of 20 from pt and keeps the font
// of the base sheet, and text 2 is untouched. A localised false does not replace a value, so flag
// stays 1.
TEST_F(VLI18nSetup, LocalizedStyleSheetsWinKeyByKey) {
    supportLocales(R"({"en": true, "pt": true})");
    writeResource("Styles/Sheet.json", R"({"text": {"1": {"size": 15, "font": "base"}, "2": {"size": 9}}, "flag": 1})");
    writeResource("localization/pt/Styles/Sheet.json", R"({"text": {"1": {"size": 20}}, "flag": false})");
    vl::VLI18n& i18n = load();
    json merged = i18n.localizeStylesheet("Styles.Sheet");
    EXPECT_EQ(merged, (json{{"text", {{"1", {{"size", 20}, {"font", "base"}}}, {"2", {{"size", 9}}}}}, {"flag", 1}}));
}

}  // namespace
