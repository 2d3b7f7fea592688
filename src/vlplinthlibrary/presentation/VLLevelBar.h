// VLLevelBar: a level label ("LEVEL 03") beside a masked fill bar that
// animates percent changes and level-ups, with sounds, and queues the
// changes asked for while one runs. Made by VLStyle::newLevelBar from a
// "levelBar" style record {text, background, fill, mask}. The bar carries
// timer and tween controls; a change cancels every tween and timer on it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Group.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/presentation/VLAudio.h"

namespace vl {

class Context;
class VLTransitionControls;

class VLLevelBar : public platform::Group {
public:
    using Action = std::function<void()>;
    static constexpr const char* kFillTransition = "kFillTransition";

    struct PercentChange {
        double percent = 0;
        Action callback;
        SoundRef sound;
        double soundVolume = 1;
        bool notAnimated = false;
        double timeFactor = 12;  // ms per percent point
        Action onStart;
    };
    struct LevelUp {
        int level = 1;
        Action callback;
        SoundRef sound;
        double soundVolume = 1;
        SoundRef barSound;
        double barSoundVolume = 1;
        Action onStart;
    };

    VLLevelBar(Context& context, std::string levelStringFormat, double minX, double maxX);
    ~VLLevelBar() override;

    std::string levelString(int level) const;
    void setLevelString(int level);
    void setPercentComplete(PercentChange change);
    void setPercentComplete(double percent, Action callback = nullptr);
    void levelUp(LevelUp change);
    void levelUp(int level, Action callback = nullptr);
    void addCallbackToActionBuffer(Action action) { actionBuffer.push_back(std::move(action)); }
    // The first pending action, removed; empty when none waits.
    Action getCallbackFromActionBuffer();
    // Timers and tweens of the bar with the sounds of `sounds`.
    void pause();
    void resume();
    // Stops the timers, cancels the tweens and stops the sounds. A change
    // under way never completes, so the bar stays busy and later calls queue.
    void stop();
    void stopAllSounds();

    VLTimerControls& timers() { return timers_; }
    VLTransitionControls& transitions() { return *transitions_; }

    std::shared_ptr<platform::DisplayObject> levelTextLabel;
    std::shared_ptr<platform::DisplayObject> background;
    std::shared_ptr<platform::Group> fillGroup;
    std::shared_ptr<platform::DisplayObject> fill;
    std::string levelStringFormat;
    double minX, maxX;
    std::deque<Action> actionBuffer;
    std::vector<SoundRef> sounds;  // every sound a change was given, in order, repeats included
    bool isBusy = false;
    std::optional<double> currentPercent;

private:
    void complete(double targetX, const PercentChange& change);
    VLAudio* audio() const;

    Context& context_;
    VLTimerControls timers_;
    std::unique_ptr<VLTransitionControls> transitions_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
