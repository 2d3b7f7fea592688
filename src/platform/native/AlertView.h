// AlertView: draws the front dialog of Alerts in the window, over every
// scene: a dimmed screen that swallows touches, a panel with the title, the
// message and one button per choice. A click presses the button; the back
// key dismisses the dialog; while it shows, no key reaches the game.
#pragma once

#include <memory>

#include "platform/Runtime.h"

namespace platform {

class Alerts;
class Display;
class Group;

class AlertView {
public:
    AlertView(Runtime& runtime, Display& display, Alerts& alerts);
    ~AlertView();
    AlertView(const AlertView&) = delete;
    AlertView& operator=(const AlertView&) = delete;

    bool isShowing() const { return panel_ != nullptr; }

private:
    void redraw();
    void clear();
    bool takeKey(const nlohmann::json& key);

    Display& display_;
    Alerts& alerts_;
    std::shared_ptr<Group> panel_;
    ModalKeyGrab keys_;
};

}  // namespace platform
