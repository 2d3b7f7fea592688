// ProgressionFixture: the economy fixture's library context (virtual clock,
// files that outlive a start, the game's configuration modules, recorded
// analytics and storage reports) plus the platform's game-network substitute
// in scripted mode and a device description, made again at every start.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Device.h"
#include "platform/vendors/GameNetwork.h"
#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/persistence/VLCloudSave.h"

namespace progressiontest {

// What a cloud-save back-end's load answered.
struct LoadedArchive {
    int calls = 0;
    bool success = false;
    std::optional<std::string> data;
    auto callback() {
        return [this](bool ok, std::optional<std::string> text) {
            ++calls;
            success = ok;
            data = std::move(text);
        };
    }
};

class ProgressionFixture : public economytest::EconomyFixture {
protected:
    ProgressionFixture() { restart(); }

    // The next start of the game on the same files, at `wallSeconds` when given.
    void restart(std::optional<double> wallSeconds = {}) {
        listeners.clear();
        network.reset();
        start();
        run->runtime.virtualClock()->setWallSeconds(wallSeconds.value_or(wall));
        wall = wallSeconds.value_or(wall);
        device.isSimulator = simulator;
        run->context.set(std::shared_ptr<platform::DeviceInfo>(&device, [](platform::DeviceInfo*) {}));
        platform::vendors::GameNetworkParams params;
        params.mode = platform::NativeMode::Scripted;
        network = std::make_unique<platform::vendors::GameNetwork>(run->runtime, run->files, params);
        run->context.set(std::shared_ptr<platform::vendors::GameNetwork>(network.get(), [](platform::vendors::GameNetwork*) {}));
    }
    // The store the next restart() builds for.
    void buildFor(const std::string& storeName) { store = vl::VLStoreFlags{{{storeName, true}}}; }

    // The game network's requests of `command`, with their parameters.
    std::vector<nlohmann::json> requests(const std::string& command) const {
        std::vector<nlohmann::json> found;
        for (const auto& call : network->calls())
            if (call.name == "request" && call.args["command"] == command) found.push_back(call.args["params"]);
        return found;
    }
    // A cloud-save back-end module of the library, by its path below the library.
    std::shared_ptr<vl::CloudSaveBackend> backend(const std::string& path) {
        return require("vlplinthlibrary." + path).as<vl::CloudSaveBackend>();
    }
    // Records every runtime event of `name`.
    std::shared_ptr<std::vector<nlohmann::json>> listen(const std::string& name) {
        auto heard = std::make_shared<std::vector<nlohmann::json>>();
        listeners.emplace_back(run->runtime.events(),
                               run->runtime.events().addListener(name, [heard](const platform::Event& event) {
                                   heard->push_back(event.data);
                               }));
        return heard;
    }

    platform::DeviceInfo device;
    bool simulator = false;
    double wall = 1'800'000'000;
    std::unique_ptr<platform::vendors::GameNetwork> network;
    std::vector<platform::ScopedListener> listeners;
};

}  // namespace progressiontest
