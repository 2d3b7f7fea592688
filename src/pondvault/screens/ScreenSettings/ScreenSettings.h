// ScreenSettings: the switches for music, sound effects and the local
// reminders, restoring earlier store purchases and the legal links. Each
// switch shows its service's value and changes it; its confirmation sound
// follows the new value (switching effects off is silent). Restore asks the
// shop, which reports for itself: the screen says nothing of its own. Back
// and the back key return home.
#pragma once

#include <memory>
#include <string>

#include "pondvault/screens/GameScreen.h"

namespace vl {
class VLStateButton;
}

namespace pv {

class ScreenSettings : public GameScreen {
public:
    explicit ScreenSettings(vl::Context& context);

    void create(const platform::SceneEvent& event) override;
    void didShow(const platform::SceneEvent& event) override;
    void willHide(const platform::SceneEvent& event) override;
    void overlayBegan(const platform::SceneEvent& event) override;
    void overlayEnded(const platform::SceneEvent& event) override;

    void switchMusic();
    void switchEffects();
    void switchReminders();
    void restore();
    void back();

    vl::VLStateButton* musicSwitch() const { return music_.get(); }
    vl::VLStateButton* effectsSwitch() const { return effects_.get(); }
    vl::VLStateButton* remindersSwitch() const { return reminders_.get(); }

private:
    std::shared_ptr<vl::VLStateButton> addSwitch(const std::string& label, double y, bool on, void (ScreenSettings::*action)());
    void addLegalLinks();
    bool switchedOn(const std::shared_ptr<vl::VLStateButton>& toggle) const;

    std::shared_ptr<vl::VLStateButton> music_, effects_, reminders_;
};

}  // namespace pv
