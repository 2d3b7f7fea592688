// GoogleGameNetworkCloudSave: saved games as the cloud store (see the header).
#include "vlplinthlibrary/progression/GoogleGameNetworkCloudSave.h"

#include <nlohmann/json.hpp>

#include "platform/vendors/GameNetwork.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/progression/VLProgressionRecords.h"

namespace vl {

// Passes saves and loads on as requests to the platform's game network, whose answer to a load
// arrives later through an event; the constructor refuses a missing service, so the other methods
// use network_ unchecked.
GoogleGameNetworkCloudSave::GoogleGameNetworkCloudSave(Context& context)
    : context_(context), network_(context.find<platform::vendors::GameNetwork>()) {
    if (network_ == nullptr) throw Error("GoogleGameNetworkCloudSave: the game-network service is missing");
}

// The answer to a load may come after this object is gone. It holds the flag weakly, so it then
// finds nothing to lock and skips the callback.
GoogleGameNetworkCloudSave::~GoogleGameNetworkCloudSave() { *alive_ = false; }

void GoogleGameNetworkCloudSave::save(const std::string& data) { network_->request("saveData", {{"data", data}}); }

void GoogleGameNetworkCloudSave::load(std::function<void(bool success, std::optional<std::string> data)> callback) {
    if (!callback) throw Error("ERROR : GoogleGameNetworkCloudSave : load - callback expected");
    std::weak_ptr<bool> alive = alive_;
    network_->request("receiveData", nlohmann::json::object(), [alive, callback](const nlohmann::json& event) {
        if (!alive.lock()) return;
        const nlohmann::json& data = fieldOf(event, "data");
        // Success and data are passed on separately: an event without a text gives the callback no
        // data, whatever its success flag says.
        callback(flagOf(event, "success"), data.is_string() ? std::optional<std::string>(data.get<std::string>()) : std::nullopt);
    });
}

bool GoogleGameNetworkCloudSave::isAvailableForThisPlatform() const {
    const auto* settings = context_.find<VLBuildSettingsInfo>();
    // Without build settings the back-end counts as unavailable.
    return settings != nullptr && settings->usesFeature("googleplaygameservices_savedgames");
}

bool GoogleGameNetworkCloudSave::isAvailable() const {
    const nlohmann::json answer = network_->request("isConnected");
    // Asked afresh on each call; an answer that is not a boolean counts as not connected.
    return answer.is_boolean() && answer.get<bool>();
}

std::string GoogleGameNetworkCloudSave::getStringFor(const std::string& key) const {
    return "VLCloudSave GooglePlayGameServicesSavedGames " + key;
}

}  // namespace vl
