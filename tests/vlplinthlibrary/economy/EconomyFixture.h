// EconomyFixture: a library context for the economy modules: virtual-clock
// runtime, files in a fresh directory (restart() stands for the next start of
// the game on the same files), the game's configuration modules copied from
// assets/VLConfig, a recording analytics back-end and the storage reports.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Plugins.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/native/Alerts.h"
#include "platform/vendors/Store.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/economy/VLStoreModule.h"
#include "vlplinthlibrary/analytics/AnalyticsBackend.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"
#include "PvBuildPaths.h"

namespace economytest {

// Builds one simulated start of the game at a time for the economy tests. EconomyFixture owns a
// temporary directory and an EconomyRun over it; start() replaces the run while the files stay, so
// a test can see what survived. A run wires a context to a virtual clock and to scripted alerts
// and store, and collects analytics, error reports and console lines in vectors. ManualStore and
// FailingWrites take the place of the store module and the table store when a test wants to decide
// the answers itself.
struct LoggedEvent {
    std::string name;
    nlohmann::json parameters;
};

class RecordingBackend : public vl::AnalyticsBackend {
public:
    std::string name() const override { return "recorder"; }
    void track(const std::string& eventName, nlohmann::json& parameters) override {
        // Stores a copy of the parameters. The caller's object is passed by mutable reference, and
        // later changes to it do not alter the record.
        events.push_back({eventName, parameters});
    }
    void logPurchase(const std::string& productId, std::optional<double> price, const std::string& currencyCode,
                     const nlohmann::json&) override {
        // A purchase without a price is recorded with JSON null, which keeps it apart from a price
        // of 0.
        purchases.push_back({{"productId", productId}, {"price", price ? nlohmann::json(*price) : nullptr},
                             {"currency", currencyCode}});
    }
    // The pointers lead into `events`, and another track() may move its elements. Call this again
    // after new events instead of keeping an old result.
    std::vector<const LoggedEvent*> named(const std::string& eventName) const {
        std::vector<const LoggedEvent*> found;
        for (const auto& event : events)
            if (event.name == eventName) found.push_back(&event);
        return found;
    }
    std::vector<LoggedEvent> events;
    std::vector<nlohmann::json> purchases;
};

// A store module the test answers by hand.
struct ManualStore : vl::StoreModule {
    using json = nlohmann::json;
    bool canMakePurchases() override { return true; }
    // Keeps the listener without calling it. No transaction arrives until the test calls
    // deliver().
    json init(const std::string&, TransactionListener l) override {
        listener = std::move(l);
        return nullptr;
    }
    // The request stays unanswered until the test calls `products` itself, so the time before the
    // answer can be tested too.
    void loadProducts(const std::vector<std::string>& ids, ProductsListener l) override {
        requested = ids;
        products = std::move(l);
    }
    // Records the first id only. The list must not be empty, since front() needs an element.
    void purchase(const std::vector<std::string>& ids) override { purchases.push_back(ids.front()); }
    void restore() override { ++restores; }
    // Adds an entry for each call, an empty string if the transaction names no product, so the
    // size of `finished` counts the calls.
    void finishTransaction(const json& t) override { finished.push_back(t.value("productIdentifier", "")); }
    // Needs an earlier init(), which supplies the listener. deliver("purchased", "x") sends
    // {"transaction": {"state": "purchased", "productIdentifier": "x"}} and runs the listener
    // before returning.
    void deliver(const std::string& state, const std::string& id) {
        listener({{"transaction", {{"state", state}, {"productIdentifier", id}}}});
    }

    TransactionListener listener;
    ProductsListener products;
    std::vector<std::string> requested, purchases, finished;
    int restores = 0;
};

// The activity indicator of the controls, recording what it is asked.
struct RecordingIndicator : vl::contract::ActivityIndicator {
    void setActivityIndicator(bool status) override { states.push_back(status); }
    // The last request decides. Before the first one the indicator counts as hidden.
    bool visible() const { return !states.empty() && states.back(); }
    std::vector<bool> states;
};

// The primary table store of a context with writes that fail while
// `failing` is set, as on a full disk (the journal file still reaches the disk).
class FailingWrites : public vl::VLTableStrategy {
public:
    // Holds the wrapped store by reference and does not own it, so that store has to outlive this
    // object.
    explicit FailingWrites(vl::VLTableStrategy& store) : store_(store) {}
    static std::shared_ptr<FailingWrites> installIn(vl::Context& context) {
        auto& disk = context.get<vl::VLTableToDisk>();
        // The present strategy is fetched before the new one is registered under the same path.
        // Afterwards the path would answer with the wrapper itself.
        auto failing = std::make_shared<FailingWrites>(*disk.strategyAt(disk.primaryPath()));
        disk.registerStrategy(disk.primaryPath(), failing);
        return failing;
    }
    vl::TableRead read(std::string_view name, platform::Directory directory,
                       const std::optional<vl::StrategyDefault>& fallback) override {
        return store_.read(name, directory, fallback);
    }
    bool write(const nlohmann::json& table, std::string_view name, platform::Directory directory) override {
        // While `failing` is set the wrapped store is not called, so what it already holds stays
        // as it was. Reads and keepAside() still go through.
        return !failing && store_.write(table, name, directory);
    }
    std::string getFilenameInDiskFor(std::string_view name) const override { return store_.getFilenameInDiskFor(name); }
    std::optional<std::string> keepAside(std::string_view name, platform::Directory directory) override {
        return store_.keepAside(name, directory);
    }
    // Writes fail from the moment of installation. Set this to false to let them through again.
    bool failing = true;

private:
    vl::VLTableStrategy& store_;
};

// The first flag that is set wins, in the order written. With none of the three set the answer is
// Google, so "google" needs no test of its own.
inline platform::TargetStore targetOf(const vl::VLStoreFlags& flags) {
    if (flags.isSet("apple")) return platform::TargetStore::Apple;
    if (flags.isSet("amazon")) return platform::TargetStore::Amazon;
    if (flags.isSet("microsoft")) return platform::TargetStore::Microsoft;
    return platform::TargetStore::Google;
}

inline platform::vendors::StoreParams storeParams(const vl::VLStoreFlags& flags) {
    platform::vendors::StoreParams params;
    params.kind = targetOf(flags);
    params.mode = platform::NativeMode::Scripted;
    return params;
}

// One start of the game over the fixture's directory, with the platform's
// alerts and store in scripted mode.
struct EconomyRun {
    // `withHttp`: the context gets an HTTP client (for loopback servers).
    EconomyRun(const testsupport::TempDir& dir, vl::VLStoreFlags store, bool withHttp = false)
        : files(platform::Files::layoutFor(dir / "data", dir / "resources")),
          alerts(runtime, platform::AlertsParams{platform::NativeMode::Scripted}),
          platformStore(runtime, files, &alerts, storeParams(store)),
          http(withHttp ? std::make_unique<platform::HttpClient>(runtime) : nullptr),
          context(vl::ContextPlatform{&runtime, &files, &plugins, &random, http.get()}) {
        auto root = std::make_shared<vl::VLConfigRoot>();
        // The flags may be moved away only here: storeParams(store) has already read them in the
        // initializer list, which runs before the body.
        root->store = std::move(store);
        context.set(root);
        // Alerts and store are members of this run, so the shared pointers get a deleter that does
        // nothing. An ordinary one would delete objects that were not allocated on their own.
        context.set(std::shared_ptr<platform::Alerts>(&alerts, [](platform::Alerts*) {}));
        context.set(std::shared_ptr<platform::vendors::Store>(&platformStore, [](platform::vendors::Store*) {}));
        auto& registry = context.get<vl::VLModuleRegistry>();
        // Modules that ask for the activity indicator get the recording one, also under its
        // contract type, so a test can read `indicator` directly.
        registry.add("vlplinthlibrary.VLActivityIndicator", [this](vl::ModuleLoad&) {
            return vl::Module::of(indicator).with<vl::contract::ActivityIndicator>(indicator);
        });
        context.get<vl::VLModuleRegistry>().addDefaults(
            [](vl::VLModuleRegistry& registry) { vl::registerLibraryModules(registry); });
        auto& reporter = context.get<vl::VLStorageReporter>();
        // The reporter's three outputs end in separate lists, so a test can tell an error report
        // from a console line and from a failed save said aloud.
        reporter.sendErrorMessage = [this](const std::string& line) { errors.push_back(line); };
        reporter.print = [this](const std::string& line) { console.push_back(line); };
        reporter.printFailedSave = [this](const std::string& line) { aloud.push_back(line); };
        context.get<vl::VLLogger>().setConsole([this](std::string_view text, bool endLine) {
            // Text can come in pieces. They gather in `pending` and become one console line when a
            // piece ends the line, so printed() does not see a line that is still open.
            pending += text;
            if (endLine) {
                console.push_back(pending);
                pending.clear();
            }
        });
        context.get<vl::VLAnalytics>().addModule(analytics);
    }
    // The lists below `context` would be destroyed before it, although callbacks held by its
    // modules write to them. Resetting the context here lets the modules go while everything they
    // refer to still exists.
    ~EconomyRun() { context.reset(); }

    // Error reports reach `errors` (the debug build's presenter).
    void captureErrorReports() {
        // Relies on the config root that the constructor put into the context. The change belongs
        // to this run, so call this again after a start().
        context.find<vl::VLConfigRoot>()->configVL.debug = true;
        context.get<vl::VLErrorAnalytics>().setRecoverableErrorPresenter(
            [this](const std::string& description, const std::string&) { errors.push_back(description); });
    }
    bool printed(const std::string& text) const { return contains(console, text); }
    bool reported(const std::string& text) const { return contains(errors, text); }
    // True if the text occurs anywhere within one line. A text split over two lines is not found.
    static bool contains(const std::vector<std::string>& lines, const std::string& text) {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // Members are constructed in this order, whatever the initializer list says. The runtime and
    // the files come first because alerts, store, HTTP client and context are given references or
    // pointers to them.
    platform::Runtime runtime{platform::ClockMode::Virtual};
    platform::Files files;
    platform::PluginRegistry plugins;
    platform::Random random{11};
    platform::Alerts alerts;
    platform::vendors::Store platformStore;
    std::unique_ptr<platform::HttpClient> http;
    std::shared_ptr<RecordingIndicator> indicator = std::make_shared<RecordingIndicator>();
    vl::Context context;
    std::shared_ptr<RecordingBackend> analytics = std::make_shared<RecordingBackend>();
    std::vector<std::string> errors;
    std::vector<std::string> console;
    std::vector<std::string> aloud;  // what storage says on stderr in every build
    std::string pending;
};

class EconomyFixture : public ::testing::Test {
protected:
    EconomyFixture() : EconomyFixture(std::filesystem::temp_directory_path()) {}
    // The fixture's files under `tempBase`.
    explicit EconomyFixture(const std::filesystem::path& tempBase) : temp(tempBase) {
        // The parent directory has to exist first, because the copies below create only the folder
        // they are named after.
        std::filesystem::create_directories(temp.path() / "resources");
        for (const char* folder : {"VLConfig", "Store"}) {
            std::filesystem::copy(std::filesystem::path(PV_SOURCE_ASSETS_DIR) / folder, temp.path() / "resources" / folder,
                                  std::filesystem::copy_options::recursive);
        }
        start();
    }
    // A fresh start of the game on the same files.
    EconomyRun& start() {
        // The old run is destroyed before the new one is built, so the two never use the directory
        // at once. References taken from context() or get() before this call dangle after it.
        run.reset();
        run = std::make_unique<EconomyRun>(temp, store, withHttp);
        if (fileStorage) {
            // Replaces the table storage before the caller gets the run, so modules loaded later
            // work on JSON files.
            run->context.set(std::make_shared<vl::VLTableToDisk>(run->context, vl::VLTableToDiskParams{true, {}}));
        }
        return *run;
    }
    void writeResource(const std::string& relative, const std::string& contents) {
        auto path = temp.path() / "resources" / relative;
        std::filesystem::create_directories(path.parent_path());
        // On failure this ends only the helper, not the test that called it. A resource may lie in
        // a folder that does not exist yet, which is why the parents are created first.
        ASSERT_TRUE(platform::writeFileAtomically(path, contents));
    }
    // The store transactions use `manual` as the Google store's module.
    void useManualStore() {
        // Registered in the current run's registry, so a test that calls start() must call this
        // again. `manual` itself belongs to the fixture and keeps its records across starts.
        context().get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLPluginWrappers.VLGoogleIAPv3", [this](vl::ModuleLoad&) {
            return vl::Module::of(manual).with<vl::StoreModule>(manual);
        });
    }
    void removeResource(const std::string& relative) { std::filesystem::remove(temp.path() / "resources" / relative); }
    vl::Context& context() { return run->context; }
    platform::Runtime& runtime() { return run->runtime; }
    template <class T>
    T& get() {
        return run->context.get<T>();
    }
    vl::Module require(const std::string& path) { return run->context.get<vl::VLModuleRegistry>().load(path).module; }

    testsupport::TempDir temp;
    vl::VLStoreFlags store{{{"google", true}}};
    // Read by start(). The constructor has already started a run with the value given here, so a
    // test that sets it must call start() again.
    bool fileStorage = false;
    bool withHttp = false;
    std::shared_ptr<ManualStore> manual = std::make_shared<ManualStore>();  // tables as JSON files (the simulator's storage), which a test can damage
    // Declared last and so destroyed first, while the directory in `temp` that the run works on is
    // still there.
    std::unique_ptr<EconomyRun> run;
};

}  // namespace economytest
