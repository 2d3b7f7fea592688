// VLiCloud: the iOS store's cloud-save back-end over the native iCloud
// plug-in "plugin.vlnicloud". Without the plug-in, the loader's substitute
// prints each call and the store counts as unavailable.
#pragma once

#include "platform/Plugins.h"
#include "vlplinthlibrary/core/VLNativePluginLoader.h"
#include "vlplinthlibrary/persistence/VLCloudSave.h"

namespace vl {

// What the native side offers under "plugin.vlnicloud".
class ICloudPlugin : public platform::Plugin {
public:
    std::string name() const override { return "plugin.vlnicloud"; }
    virtual void save(const std::string& data) = 0;
    // Calls back once with whether an archive was fetched, and its text.
    virtual void load(std::function<void(bool success, std::optional<std::string> data)> callback) = 0;
    virtual bool isAvailable() = 0;
};

class VLiCloud : public CloudSaveBackend {
public:
    static constexpr const char* kPluginName = "plugin.vlnicloud";

    explicit VLiCloud(Context& context);

    std::string name() const override { return "icloud"; }
    void save(const std::string& data) override;
    void load(std::function<void(bool success, std::optional<std::string> data)> callback) override;
    bool isAvailableForThisPlatform() const override;
    bool isAvailable() const override;
    std::string getStringFor(const std::string& key) const override { return "VLCloudSave iCloud " + key; }

private:
    Context& context_;
    LoadedPlugin loaded_;
    std::shared_ptr<ICloudPlugin> plugin_;
};

}  // namespace vl
