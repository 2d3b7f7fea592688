// VLTagsManager: remote configuration values ("tags") by key. It asks an
// ordered list of providers (the remote ones first, the shipped defaults
// last), reads whole tables through a view guarded by the default table's
// types, fetches fresh values from every provider with a time-out, applies
// them, logs one analytics event per provider, and keeps a persistent data
// layer ("VLPersistentDataLayer.json") pushed again at every start.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Timers.h"

namespace vl {

class Context;

// One source of tags (analytics channel, tag-manager container, defaults).
class TagProvider {
public:
    virtual ~TagProvider() = default;
    virtual std::string name() const = 0;
    virtual void initGTM() {}
    virtual bool hasLoadedData() const = 0;
    virtual std::optional<std::string> getString(const std::string& key) = 0;
    virtual std::optional<bool> getBoolean(const std::string& key) = 0;
    virtual std::optional<double> getNumber(const std::string& key) = 0;
    virtual std::optional<nlohmann::json> getTable(const std::string&) { return std::nullopt; }
    // Calls `done` once, later or at once, with whether fresh values came.
    virtual void fetch(std::function<void(bool success)> done) = 0;
    // null or false when nothing was applied, else {hadData, valuesChanged, hasDeltaness}.
    virtual nlohmann::json apply() = 0;
    virtual void pushValue(const std::string&, const nlohmann::json&) {}
};

// The shipped defaults: the deep merge of the files listed in `fileList` of
// the configuration VLTagsManagerConfig (resource directory), built at first use.
class VLDefaultTagProvider : public TagProvider {
public:
    explicit VLDefaultTagProvider(Context& context) : context_(context) {}
    std::string name() const override { return "default"; }
    bool hasLoadedData() const override { return true; }
    std::optional<std::string> getString(const std::string& key) override;
    std::optional<bool> getBoolean(const std::string& key) override;
    std::optional<double> getNumber(const std::string& key) override;
    void fetch(std::function<void(bool)> done) override;
    nlohmann::json apply() override { return nullptr; }

    // The default of a key, or null; raises the wrong-type assertion.
    const nlohmann::json& defaultOfType(const std::string& key, const char* type);
    const nlohmann::json& defaults();

private:
    Context& context_;
    std::optional<nlohmann::json> defaults_;
};

// Stands in for the tag-manager provider when it is not built in.
class VLSubstituteTagProvider : public TagProvider {
public:
    explicit VLSubstituteTagProvider(Context& context) : context_(context) {}
    std::string name() const override { return "gtm"; }
    bool hasLoadedData() const override { return false; }
    std::optional<std::string> getString(const std::string&) override { return std::nullopt; }
    std::optional<bool> getBoolean(const std::string&) override { return std::nullopt; }
    std::optional<double> getNumber(const std::string&) override { return std::nullopt; }
    void fetch(std::function<void(bool)> done) override;
    nlohmann::json apply() override { return nullptr; }

private:
    Context& context_;
};

class VLTagsManager;

// A read-only view over a remote table, guarded by the default table: an
// entry whose type differs from the default's reads as the default (reported).
class VLTagsTableView {
public:
    VLTagsTableView(VLTagsManager& manager, std::string key, nlohmann::json target, nlohmann::json defaults)
        : manager_(&manager), key_(std::move(key)), target_(std::move(target)), defaults_(std::move(defaults)) {}
    nlohmann::json get(const std::string& entry) const;
    // The default table's keys with their values read through the view.
    std::vector<std::pair<std::string, nlohmann::json>> pairs() const;

private:
    VLTagsManager* manager_;
    std::string key_;
    nlohmann::json target_;
    nlohmann::json defaults_;
};

struct VLTagsFetchParams {
    std::function<void(const nlohmann::json& results)> onFinish;
    double fetchTimeout = 5000;  // ms
};

struct VLTagsManagerParams {
    // The remote providers in order (analytics channel, tag manager); the
    // default provider always comes last. Without a "gtm" provider, the
    // substitute stands in for the tag manager after the others.
    std::vector<std::shared_ptr<TagProvider>> remoteProviders;
    bool debug = false;
    // The shipped defaults; made from the configuration when null.
    std::shared_ptr<VLDefaultTagProvider> defaultProvider;
};

// The remote providers in order, installed in the context by start-up before
// the manager is first asked for (ctx.set(std::make_shared<VLTagProviderList>(...))).
struct VLTagProviderList {
    std::vector<std::shared_ptr<TagProvider>> providers;
};

class VLTagsManager {
public:
    static constexpr const char* kDataLayerFile = "VLPersistentDataLayer.json";

    // Takes the remote providers of the context's VLTagProviderList, if any.
    explicit VLTagsManager(Context& context) : VLTagsManager(context, paramsFromContext(context)) {}
    VLTagsManager(Context& context, VLTagsManagerParams params);
    ~VLTagsManager();

    std::string getString(const std::string& key);
    bool getBoolean(const std::string& key);
    double getNumber(const std::string& key);
    std::optional<nlohmann::json> getTableWithoutDefault(const std::string& key);
    VLTagsTableView getTable(const std::string& key);
    // The remote table's keys, each with its value read through the view.
    std::vector<std::pair<std::string, nlohmann::json>> remotePairs(const std::string& key);

    void pushValue(const std::string& key, const nlohmann::json& value);
    void pushPersistentValue(const std::string& key, const nlohmann::json& value);

    void fetch(VLTagsFetchParams params = {});
    nlohmann::json apply();
    void logFetchApplyAnalytics(const nlohmann::json& fetchResults, const nlohmann::json& applyResults);

    const std::vector<std::shared_ptr<TagProvider>>& providers() const { return providers_; }
    void reportWrongType(const std::string& table, const std::string& entry, const nlohmann::json& expected,
                         const nlohmann::json& got);

private:
    struct FetchState;
    template <class T>
    std::optional<T> firstRemote(const std::function<std::optional<T>(TagProvider&)>& ask);
    void loadDataLayer();
    static VLTagsManagerParams paramsFromContext(Context& context);

    Context& context_;
    VLTagsManagerParams params_;
    std::vector<std::shared_ptr<TagProvider>> providers_;
    std::shared_ptr<VLDefaultTagProvider> defaults_;
    nlohmann::json dataLayer_ = nlohmann::json::object();
    std::vector<platform::TimerId> timers_;
};

// The type names used in reports: "string", "number", "boolean", "table", "nil".
const char* tagTypeName(const nlohmann::json& value);

}  // namespace vl
