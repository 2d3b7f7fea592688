// VLCloudSave: cloud backup and restore of the save archive (see the header).
#include "vlplinthlibrary/persistence/VLCloudSave.h"

#include "platform/Device.h"
#include "platform/Runtime.h"
#include "platform/native/Alerts.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/persistence/VLPersistenceAnalytics.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLTimer.h"
#include "vlplinthlibrary/persistence/VLSaveArchive.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/VLVersion.h"

namespace vl {

namespace {
constexpr const char* kCategory = "VL-Cloud Save";
}

namespace {

// The name is appended with no separator, so libPath must end in its own dot: "vlplinthlibrary."
// plus "VLI18n" gives "vlplinthlibrary.VLI18n". Without a VLConfigRoot the built-in prefix is
// used.
std::string libraryPath(Context& context, const char* name) {
    const auto* root = context.find<VLConfigRoot>();
    return (root ? root->configVL.libPath : std::string("vlplinthlibrary.")) + name;
}

// Falls back to the key itself when the module offers no Translator, so an alert still has some
// text.
std::string translated(Context& context, const std::string& key) {
    auto i18n = context.get<VLRequire>().require(libraryPath(context, "VLI18n")).as<contract::Translator>();
    return i18n ? i18n->t(key) : key;
}

}  // namespace

VLCloudSave::VLCloudSave(Context& context) : VLCloudSave(context, VLCloudSaveParams{}) {}

// Only the hooks the caller left empty are filled in. The default hooks capture the context
// pointer, not this object, and look services up when they are called, so the context must outlive
// them.
VLCloudSave::VLCloudSave(Context& context, VLCloudSaveParams params) : context_(context), params_(std::move(params)) {
    Context* owner = &context;
    if (!params_.loadBackend) {
        params_.loadBackend = [owner](const std::string& path) {
            return owner->get<VLRequire>().require(path).as<CloudSaveBackend>();
        };
    }
    if (!params_.showAlert) {
        params_.showAlert = [owner](const std::string& title, const std::string& message,
                                    const std::vector<std::string>& buttons, std::function<void(int)> onButton) {
            // Without an alert service the message is only logged and onButton never runs, so a
            // restore waiting for confirmation goes no further.
            auto* alerts = owner->find<platform::Alerts>();
            if (alerts == nullptr) {
                storageReporter(*owner).error("VLCloudSave: no alert to show '" + message + "'");
                return;
            }
            std::vector<std::string> texts;
            for (const std::string& key : buttons) texts.push_back(translated(*owner, key));
            alerts->show(translated(*owner, title), translated(*owner, message), std::move(texts),
                         [onButton = std::move(onButton)](const platform::AlertAnswer& answer) {
                             // A cancelled alert reports no button at all, so callers can't treat
                             // dismissal as an answer.
                             if (onButton && !answer.cancelled) onButton(answer.index);
                         });
        };
    }
    if (!params_.activityIndicator) {
        params_.activityIndicator = [owner](bool visible) {
            const std::string path = libraryPath(*owner, "VLActivityIndicator");
            if (auto indicator = owner->get<VLRequire>().require(path).as<contract::ActivityIndicator>())
                indicator->setActivityIndicator(visible);
        };
    }
}

// An explicit parameter wins, then VLDevices, then the platform's device description; with none of
// them the answer is false.
bool VLCloudSave::onSimulator() const {
    if (params_.simulator) return *params_.simulator;
    const auto* devices = context_.find<VLDevices>();
    if (devices != nullptr) return devices->simulator;
    const auto* device = context_.find<platform::DeviceInfo>();
    return device != nullptr && device->isSimulator;
}

// Returns an empty string when no store can be determined, which backendPathFor turns into an
// empty path unless on a simulator.
std::string VLCloudSave::currentStore() const {
    if (params_.store) return *params_.store;
    const auto* selector = context_.find<VLConfigSelectorByStore>();
    if (selector == nullptr) {
        const auto* root = context_.find<VLConfigRoot>();
        if (root == nullptr || !root->store) return {};
        // Although this method is const, it registers the selector in the context, so the next
        // lookup finds it instead of building another.
        selector = &context_.set(std::make_shared<VLConfigSelectorByStore>(*root->store));
    }
    return selector->getCurrentStore().value_or("");
}

// The timer callback holds a bare this and has to be cancelled here. Pending load and confirmation
// callbacks hold a weak pointer to alive_ instead, which expires with this object and makes them
// return early.
VLCloudSave::~VLCloudSave() {
    *alive_ = false;
    stopPeriodicCommit();
}

// The simulator flag is tested first, so (true, "apple") still gives the dummy module. Stores
// without a back end here, such as "amazon", give an empty path.
std::string VLCloudSave::backendPathFor(bool simulator, const std::string& store) {
    if (simulator) return "vlplinthlibrary.VLPluginWrappers.DummyCloudSave";
    if (store == "apple") return "vlplinthlibrary.VLNatives.VLiCloud";
    if (store == "google") return "vlplinthlibrary.VLPluginWrappers.GoogleGameNetworkCloudSave";
    return {};
}

// Order matters: starting the periodic commit needs config_ for its interval and commits at once,
// and with backend_ still unset that first step would find nothing available and switch the stored
// setting off.
void VLCloudSave::init(VLCloudSaveConfig config) {
    if (context_.find<VLSaveArchive>() == nullptr) throw Error("VLSaveArchive must exist");
    config_ = config;
    std::string path = backendPathFor(onSimulator(), currentStore());
    if (!path.empty() && params_.loadBackend) backend_ = params_.loadBackend(path);
    if (getPeriodicCommitEnabled()) startPeriodicCommit();
}

// config_ doubles as the initialized flag, since only init fills it.
void VLCloudSave::requireInit() const {
    if (!config_) throw Error("VLCloudSave not initialized");
}

bool VLCloudSave::isAvailableForThisPlatform() const {
    requireInit();
    return backend_ && backend_->isAvailableForThisPlatform();
}

// Throws before init, and so do commit and restore, which both begin with this check. Without a
// back end it is simply false.
bool VLCloudSave::isCurrentlyAvailable() const {
    requireInit();
    return backend_ && backend_->isAvailable();
}

std::optional<std::string> VLCloudSave::getBackendName() const {
    if (!backend_) return std::nullopt;
    return backend_->name();
}

std::string VLCloudSave::getStringFor(const std::string& key) const {
    if (key != Strings::UnavailableReasons) throw Error("Key must be in VLCloudSave.Strings");
    return backend_ ? backend_->getStringFor(key) : std::string();
}

bool VLCloudSave::getPeriodicCommitEnabled() const {
    return context_.get<VLSettingsFile>().readBool(kPeriodicSetting, false);
}

// The signal goes out before the archive is built, because the archive is read from disk: what
// listeners have written by then is included in the upload.
void VLCloudSave::commit() {
    if (!isCurrentlyAvailable()) throw Error("Attempting to commit when cloud save is not available");
    context_.get<VLNotification>().notify(VLSettingsFile::kCommitSignal);
    backend_->save(context_.get<VLSaveArchive>().createEncodedArchiveFromDisk());
}

void VLCloudSave::alert(const std::string& message, std::vector<std::string> buttons, std::function<void(int)> onButton) {
    if (!params_.showAlert) {
        storageReporter(context_).error("VLCloudSave: no alert to show '" + message + "'");
        return;
    }
    params_.showAlert("VLCloudSave Title", message, buttons, std::move(onButton));
}

// Fills each missing handler, so restore can call all three without testing them. The defaults
// show alerts whose texts are translation keys.
VLCloudSaveRestoreHandlers VLCloudSave::withDefaults(VLCloudSaveRestoreHandlers handlers) {
    if (!handlers.onLoadFailure) {
        handlers.onLoadFailure = [this] { alert("VLCloudSave Restore Failure", {"VL Generic Confirm"}, [](int) {}); };
    }
    if (!handlers.onArchiveIncompatible) {
        handlers.onArchiveIncompatible = [this] {
            alert("VLCloudSave Incompatible Save", {"VL Generic Confirm"}, [](int) {});
        };
    }
    if (!handlers.onConfirmationRequested) {
        handlers.onConfirmationRequested = [this](std::function<void()> onAccept) {
            alert("VLCloudSave Restart Request Description",
                  {"VLCloudSave Restart Request Confirm", "VLCloudSave Restart Request Reject"},
                  [onAccept](int button) {
                      // Buttons count from 1 in the order listed, so 1 is Confirm and 2 is Reject.
                      // Rejecting does nothing and leaves the local files as they are.
                      if (button == 1) onAccept();
                  });
        };
    }
    return handlers;
}

// Runs in stages: load, decode and version check, confirmation, write. Each failure ends the chain
// through its own handler, and nothing on disk is touched before onAccept is called.
void VLCloudSave::restore(VLCloudSaveRestoreHandlers handlers) {
    if (!isCurrentlyAvailable()) throw Error("Attempting to restore when cloud save is not available");
    handlers = withDefaults(std::move(handlers));
    auto& analytics = context_.get<VLPersistenceAnalytics>();
    analytics.hit(kCategory, "Restore Request");
    if (params_.activityIndicator) params_.activityIndicator(true);
    std::weak_ptr<bool> alive = alive_;
    backend_->load([this, alive, handlers](bool success, std::optional<std::string> data) {
        if (alive.expired()) return;
        // Hidden before any handler runs, so the indicator is gone on every outcome and does not
        // stay up behind an alert.
        if (params_.activityIndicator) params_.activityIndicator(false);
        auto& analytics = context_.get<VLPersistenceAnalytics>();
        // A load that reports success but brings no data counts as a failure too.
        if (!success || !data) {
            analytics.hit(kCategory, "Restore Load Failure");
            handlers.onLoadFailure();
            return;
        }
        auto decoded = context_.get<VLSaveArchive>().decodeArchive(*data);
        // The tests run left to right: the version is read only from a decoded archive and
        // compared only when it is not null.
        bool compatible = decoded && !decoded->contentsVersion.is_null() &&
                          context_.get<VLVersion>().canForwardToVersion(decoded->contentsVersion);
        if (!compatible) {
            analytics.hit(kCategory, "Restore Invalid Data");
            handlers.onArchiveIncompatible();
            return;
        }
        analytics.hit(kCategory, "Restore Has Data");
        // Shared ownership keeps the files alive after this callback returns and lets the
        // handler's std::function be copied without copying the archive.
        auto files = std::make_shared<ArchiveFiles>(std::move(decoded->files));
        handlers.onConfirmationRequested([this, alive, files] {
            // Checked again because the player may answer long after the load finished, when this
            // object could be gone.
            if (alive.expired()) return;
            // Recorded before the write, since that call ends the application.
            context_.get<VLPersistenceAnalytics>().hit(kCategory, "Restore Apply");
            context_.get<VLSaveArchive>().writeDecodedArchiveToDiskAndExit(*files);
        });
    });
}

// The file is written only when the value changes, but the timer is always handled: enabling twice
// restarts the interval and commits again.
void VLCloudSave::setPeriodicCommitEnabled(bool enabled) {
    context_.get<VLPersistenceAnalytics>().hit(kCategory, "Changed Periodic Commit", enabled ? "true" : "false");
    if (enabled != getPeriodicCommitEnabled()) context_.get<VLSettingsFile>().write(kPeriodicSetting, enabled);
    if (enabled) {
        startPeriodicCommit();
    } else {
        stopPeriodicCommit();
    }
}

// Cancels any running timer first, so there is never more than one. The default interval of 300000
// ms is five minutes.
void VLCloudSave::startPeriodicCommit() {
    requireInit();
    stopPeriodicCommit();
    periodicTimer_ = context_.get<VLTimer>().performWithDelay(
        config_->periodicSaveIntervalInMilliseconds, [this](const TimerFiring&) { periodicStep(); }, 0);
    // The first commit happens now, not after one interval. It must follow the timer's creation:
    // if the step finds cloud save unavailable it cancels through periodicTimer_, and a timer
    // created afterwards would keep running with the setting off.
    periodicStep();
}

// Does nothing when no timer runs. The handle is cleared even if the timer service is absent,
// because periodicCommitRunning tests it.
void VLCloudSave::stopPeriodicCommit() {
    if (!periodicTimer_) return;
    if (auto* timers = context_.find<VLTimer>()) timers->cancel(periodicTimer_);
    periodicTimer_ = nullptr;
}

// Losing availability is not retried: the stored setting is turned off and the timer cancelled, so
// commits resume only after someone enables them again. Listeners are told last and already see
// the setting off.
void VLCloudSave::periodicStep() {
    if (isCurrentlyAvailable()) {
        commit();
        return;
    }
    setPeriodicCommitEnabled(false);
    context_.get<VLNotification>().notify({"VLCloudSave", "PeriodicSaveFailed"});
}

}  // namespace vl
