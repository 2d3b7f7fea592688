// VLAdsOverlay: a scene meant to be shown as a modal overlay. It dims the
// screen, asks the ads facade for a full-screen web advertisement in the
// frame (0, 0, 320, 320) when entered, and offers a close button and, while
// the remove-ads product of VLAdsConfig exists and is not bought, a "Remove
// Ads" button. Closing hides the advertisement, then the overlay. A remove-ads
// purchase closes it on its first outcome (bought, not bought or not
// available). The facade is reached through the module loader under the
// FullScreenWebAd facet; without it the overlay shows no advertisement.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/SceneManager.h"
#include "vlplinthlibrary/core/VLNotification.h"

namespace vl {

class Context;
class WidgetButton;

namespace contract {

// What the overlay asks of the ads facade: a web advertisement over a frame
// in content units, and its removal.
struct FullScreenWebAd {
    virtual ~FullScreenWebAd() = default;
    virtual void showFullScreenWebAd(double x, double y, double width, double height) = 0;
    virtual void hideFullScreenWebAd() = 0;
};

}  // namespace contract

class VLAdsOverlay : public platform::Scene {
public:
    static constexpr const char* kCloseButtonId = "adsOverlayCloseBtn";
    static constexpr const char* kRemoveAdsButtonId = "adsOverlayRemoveAdsBtn";
    static constexpr const char* kCloseImage = "VLClose_button.png";

    explicit VLAdsOverlay(Context& context);
    ~VLAdsOverlay() override;

    // Registers the scene under `name` with the context's scene manager.
    static void registerScene(Context& context, const std::string& name);

    void create(const platform::SceneEvent& event) override;
    void didShow(const platform::SceneEvent& event) override;

    void close();
    // What releasing "Remove Ads" does: the store purchase of the product.
    void buyRemoveAds();
    WidgetButton* closeButton() const { return closeButton_.get(); }
    WidgetButton* removeAdsButton() const { return removeAdsButton_.get(); }

private:
    void addBackdrop();
    void addCloseButton();
    void addRemoveAdsButton();
    void stopListening();
    std::shared_ptr<contract::FullScreenWebAd> facade() const;

    Context& context_;
    std::shared_ptr<WidgetButton> closeButton_;
    std::shared_ptr<WidgetButton> removeAdsButton_;
    std::vector<NotificationToken> purchaseListeners_;
};

}  // namespace vl
