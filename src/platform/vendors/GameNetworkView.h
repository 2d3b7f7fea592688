// GameNetworkView: draws the game network's open screen (leaderboards or
// achievements) in the window, over every scene: a dimmed screen that
// swallows touches, a panel with the screen's title, its first rows and a
// Close button. A click on Close or the back key closes it.
#pragma once

#include <memory>

#include "platform/Runtime.h"

namespace platform {
class Display;
class Group;
}  // namespace platform

namespace platform::vendors {

class GameNetwork;

class GameNetworkView {
public:
    static constexpr int kShownRows = 8;

    GameNetworkView(Runtime& runtime, Display& display, GameNetwork& network);
    ~GameNetworkView();
    GameNetworkView(const GameNetworkView&) = delete;
    GameNetworkView& operator=(const GameNetworkView&) = delete;

    bool isShowing() const { return panel_ != nullptr; }
    const std::shared_ptr<Group>& panel() const { return panel_; }

private:
    void redraw();
    void clear();

    Display& display_;
    GameNetwork& network_;
    std::shared_ptr<Group> panel_;
    ModalKeyGrab keys_;
};

}  // namespace platform::vendors
