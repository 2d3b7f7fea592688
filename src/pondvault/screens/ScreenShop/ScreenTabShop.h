// ScreenTabShop: the shop scene. Three tabs, "Frogs", "Upgrade" and "Shop",
// over one content area filled by the tab contents (ContentViews), the
// player's tokens and coins in two counters, "Back" to the home scene (also
// the hardware back key while the shop is shown) and "Play" to the missions
// scene. The scene parameter `initialTab` (1 frogs, 2 upgrades, 3 packs;
// absent: 1) picks the tab shown first. While shown, every completed
// purchase refreshes the selected content and both counters, and a social
// grant refreshes the coins counter; nothing else moves the counters.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/SceneManager.h"
#include "pondvault/screens/GameScreen.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"

namespace vl {
class Context;
class VLLabelled;
class VLTabView;
}  // namespace vl

namespace pv {

class ScreenTabShop : public GameScreen {
public:
    explicit ScreenTabShop(vl::Context& context) : GameScreen(context, "ScreenTabShop"), context_(context) {}

    void create(const platform::SceneEvent& event) override;
    void didShow(const platform::SceneEvent& event) override;
    void willHide(const platform::SceneEvent& event) override;

    void backButtonEvent();
    void playButtonEvent();

    const std::shared_ptr<vl::VLTabView>& tabView() const { return tabView_; }
    const std::shared_ptr<vl::VLLabelled>& tokenHolder() const { return tokenHolder_; }
    const std::shared_ptr<vl::VLLabelled>& coinsHolder() const { return coinsHolder_; }
    const std::shared_ptr<platform::Group>& backButton() const { return backButton_; }
    const std::shared_ptr<platform::Group>& playButton() const { return playButton_; }

private:
    void buildTabView(int initialTab);
    void buildCounters();
    void buildButtons(platform::Group& layer);
    void purchaseRefresh();
    void coinRefresh();

    vl::Context& context_;
    std::shared_ptr<vl::VLTabView> tabView_;
    std::shared_ptr<vl::VLLabelled> tokenHolder_, coinsHolder_;
    std::shared_ptr<platform::Group> backButton_, playButton_;
};

// Registers the shop scene under its module path (tabShopScreenVeskFile).
void registerShopScenes(vl::Context& context, platform::SceneManager& scenes);

}  // namespace pv
