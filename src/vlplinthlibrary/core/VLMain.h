// VLMain: the library's start-up sequences. `requireCore`, `requireAnalytics`
// and `replacePlinthFunctions` are shared by both starts; `requireLegacy` is
// the legacy sequence in its fixed order (loading "VLLibrary" runs it, then
// the start-time checks: remote tags, version gate, debug tools, load
// tracking). `main` is the newer start: a loading content on screen while the
// start-up work runs as cooperative tasks, one step per frame, then the
// game's "GameMain". Every module is loaded by name: a missing one is
// reported by the loader, yields nothing, and the sequence goes on.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Events.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace platform {
class Group;
}

namespace vl {

class VLNonPreemptionManager;
namespace contract {
struct GameMain;
struct LoadingContent;
}  // namespace contract

class VLMain {
public:
    explicit VLMain(Context& context);
    ~VLMain();

    void requireCore();
    void requireAnalytics();
    void replacePlinthFunctions();
    void requireLegacy();
    // What loading "VLLibrary" does.
    void legacyStart();

    // The newer start path; `launchArgs` may be null.
    void main(const nlohmann::json* launchArgs);
    void system(const nlohmann::json& event);
    void enterFrame();

    // The newer start's state.
    const std::shared_ptr<contract::GameMain>& gameMain() const { return gameMain_; }
    // The group given to the game's instance, at the back of the display.
    const std::shared_ptr<platform::Group>& gameDisplayGroup() const { return gameDisplayGroup_; }
    bool startingUp() const { return taskManager_ != nullptr; }
    bool gameStarted() const { return gameStarted_; }

private:
    Module loadLib(const std::string& name);
    Module loadBound(const std::string& global, const std::string& name);
    std::string libPath() const;
    std::string libConfigPath() const;
    bool debugBuild() const;
    bool debugTools() const;
    void startLoading();
    void createGameInstance();
    void startGame();

    Context& context_;
    platform::ListenerId legacySystemListener_ = 0;
    platform::ListenerId systemListener_ = 0;
    platform::ListenerId frameListener_ = 0;
    std::shared_ptr<VLNonPreemptionManager> taskManager_;
    std::shared_ptr<contract::LoadingContent> loadingContent_;
    std::shared_ptr<contract::GameMain> gameMain_;
    std::shared_ptr<platform::Group> gameDisplayGroup_;
    bool gameStarted_ = false;
};

}  // namespace vl
