// ActivityIndicatorView: draws the platform's own busy indicator in the
// window while it is on: the dimmed layer of the native dialogs, which keeps
// touches from the game, and a turning ring of twelve bars in the middle.
#pragma once

#include <memory>

#include "platform/Events.h"

namespace platform {

class Display;
class Group;
class NativeUi;
class Runtime;

class ActivityIndicatorView {
public:
    ActivityIndicatorView(Runtime& runtime, Display& display, NativeUi& ui);
    ~ActivityIndicatorView();
    ActivityIndicatorView(const ActivityIndicatorView&) = delete;
    ActivityIndicatorView& operator=(const ActivityIndicatorView&) = delete;

    bool isShowing() const { return layer_ != nullptr; }
    // The ring, for tests; null while hidden.
    const Group* spinner() const { return spinner_.get(); }

private:
    void show();
    void hide();
    void turn(double frameTimeMs);

    Runtime& runtime_;
    Display& display_;
    NativeUi& ui_;
    std::shared_ptr<Group> layer_;
    std::shared_ptr<Group> spinner_;
    ListenerId frameListener_ = 0;
    double shownAtMs_ = 0;
};

}  // namespace platform
