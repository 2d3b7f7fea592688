// VLCloudSave: backs the player's saved files up to a cloud service through
// a store-specific CloudSaveBackend, on demand and periodically, and restores
// them: the fetched archive must decode and carry a save-data version this
// build can migrate, the player confirms, the files are written back and the
// application ends. Every restore step is an analytics hit ("VL-Cloud Save").
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vlplinthlibrary/core/VLPausableTimer.h"

namespace vl {

class Context;

class CloudSaveBackend {
public:
    virtual ~CloudSaveBackend() = default;
    virtual std::string name() const = 0;
    // Stores the archive bytes; nothing is awaited.
    virtual void save(const std::string& data) = 0;
    // Fetches the stored archive and later calls back with it (or no success).
    virtual void load(std::function<void(bool success, std::optional<std::string> data)> callback) = 0;
    virtual bool isAvailableForThisPlatform() const = 0;
    virtual bool isAvailable() const = 0;
    virtual std::string getStringFor(const std::string& key) const = 0;
};

struct VLCloudSaveConfig {
    double periodicSaveIntervalInMilliseconds = 300000;
};

struct VLCloudSaveRestoreHandlers {
    std::function<void()> onLoadFailure;
    std::function<void()> onArchiveIncompatible;
    std::function<void(std::function<void()> onAccept)> onConfirmationRequested;
};

struct VLCloudSaveParams {
    // By default the device description's simulator flag.
    std::optional<bool> simulator;
    // "apple", "google", "amazon" or "microsoft"; by default the current store
    // of VLConfigSelectorByStore.
    std::optional<std::string> store;
    // Loads a back-end module by path; null when it is not built in. By
    // default the module loader (a module offering CloudSaveBackend).
    std::function<std::shared_ptr<CloudSaveBackend>(const std::string& modulePath)> loadBackend;
    // A platform alert: title, message, buttons (translation keys), and the
    // index of the pressed button (1-based). By default the platform's alerts
    // with the keys translated by VLI18n.
    std::function<void(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                       std::function<void(int button)> onButton)>
        showAlert;
    // By default VLActivityIndicator's.
    std::function<void(bool visible)> activityIndicator;
};

class VLCloudSave {
public:
    struct Strings {
        static constexpr const char* UnavailableReasons = "UnavailableReasons";
    };
    static constexpr const char* kPeriodicSetting = "VLCloudSavePeriodicCommitEnabled";

    explicit VLCloudSave(Context& context);
    VLCloudSave(Context& context, VLCloudSaveParams params);
    ~VLCloudSave();

    void init(VLCloudSaveConfig config = {});
    void commit();
    void restore(VLCloudSaveRestoreHandlers handlers = {});
    bool isAvailableForThisPlatform() const;
    bool isCurrentlyAvailable() const;
    void setPeriodicCommitEnabled(bool enabled);
    bool getPeriodicCommitEnabled() const;
    std::optional<std::string> getBackendName() const;
    std::string getStringFor(const std::string& key) const;
    bool periodicCommitRunning() const { return periodicTimer_ != nullptr; }

    static std::string backendPathFor(bool simulator, const std::string& store);

private:
    void startPeriodicCommit();
    void stopPeriodicCommit();
    void periodicStep();
    void requireInit() const;
    bool onSimulator() const;
    std::string currentStore() const;
    void alert(const std::string& message, std::vector<std::string> buttons, std::function<void(int)> onButton);
    VLCloudSaveRestoreHandlers withDefaults(VLCloudSaveRestoreHandlers handlers);

    Context& context_;
    VLCloudSaveParams params_;
    std::optional<VLCloudSaveConfig> config_;
    std::shared_ptr<CloudSaveBackend> backend_;
    TimerHandle periodicTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
