// GoogleGameNetworkCloudSave: the Google store's cloud-save back-end over the
// saved games of the platform's game network (which the game network starts
// with saved games on when the build lists the feature
// "googleplaygameservices_savedgames").
#pragma once

#include <memory>

#include "vlplinthlibrary/persistence/VLCloudSave.h"

namespace platform::vendors {
class GameNetwork;
}

namespace vl {

class GoogleGameNetworkCloudSave : public CloudSaveBackend {
public:
    // Throws vl::Error without a game-network service.
    explicit GoogleGameNetworkCloudSave(Context& context);
    ~GoogleGameNetworkCloudSave() override;

    std::string name() const override { return "googleplaygameservices_savedgames"; }
    void save(const std::string& data) override;
    // Throws vl::Error without a callback.
    void load(std::function<void(bool success, std::optional<std::string> data)> callback) override;
    bool isAvailableForThisPlatform() const override;
    bool isAvailable() const override;
    std::string getStringFor(const std::string& key) const override;

private:
    Context& context_;
    platform::vendors::GameNetwork* network_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
