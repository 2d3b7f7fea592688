// VLDebug: the debug overlay of debug builds: a one-line status (build name,
// texture and script memory, frame rates) at the top-left of the screen,
// updated every few frames and toggled by three quick touches, plus debug keys
// for the draw mode and a simulated Android navigation bar that shrinks the
// visible screen by 30 units. The line's state is a plain model (DebugLine);
// with a display attached it is also drawn, above every scene.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Events.h"

namespace platform {
class Display;
class Group;
class Rect;
class Text;
}  // namespace platform

namespace vl {

class Context;

struct DebugDisplayConfig {
    bool showMemoryUsage = true;
    bool showFrameTimeAsFPS = true;
    int maxSavedTimes = 60;  // the content frame rate
    int updateInterval = 10;
    double fontSize = 8;
    bool textualDisplay = true;
};

struct DebugKeyMapping {
    std::string wireframe = "v";
    std::string physicsHybrid = "n";
    std::string fakeNavigationBar = "m";
};

// The line's texts and state, in the order the line shows them.
struct DebugLine {
    double x = 0, y = 0;
    std::string buildName;
    std::optional<std::string> parseEnvironment;
    std::string textureMemory = "T: 150.50 MiB";
    std::string scriptMemory = "L: 0 KiB";
    std::string frameRates;
    bool visible = true;
    int touchCount = 0;
    double lastTouchMs = -1e18;
    // Square colours (average, worst, current) when not textual: r, g, b.
    std::vector<std::array<double, 3>> squares;
};

class VLDebug {
public:
    struct Memory {
        std::function<double()> textureBytes;   // the platform's texture memory
        std::function<double()> scriptKiB;      // the runtime's own memory
    };

    explicit VLDebug(Context& context);
    ~VLDebug();

    void setEnabled(bool enabled);
    void showFPS(const nlohmann::json& params);
    void addDebugToggles(const nlohmann::json& params);
    void setDisplayConfig(const nlohmann::json& params);
    void setKeyMapping(const nlohmann::json& params);
    void toggleFakeNavigationBar();

    bool isEnabled() const { return enabled_; }
    const DebugLine* currentDisplayLine() const { return line_ ? &*line_ : nullptr; }
    const DebugDisplayConfig& displayConfig() const { return config_; }
    const DebugKeyMapping& keyMapping() const { return keys_; }
    const std::string& drawMode() const { return drawMode_; }
    bool fakeNavigationBarShown() const { return fakeBar_; }
    const std::shared_ptr<platform::Rect>& fakeNavigationBar() const { return fakeBarRect_; }
    void setMemorySources(Memory memory) { memory_ = std::move(memory); }
    // Draws the line on `display` (its top layer) from now on.
    void attachDisplay(platform::Display& display);
    // The drawn line's group, once drawn.
    const std::shared_ptr<platform::Group>& view() const { return view_.group; }

    // A touch that begins on the line at `timeMs`.
    void touchLine(double timeMs);
    // A key event ({phase, keyName}); answers whether it was handled.
    bool onKey(const nlohmann::json& event);
    void onFrame(double nowMs);

    // "%02d/%02d/%02d fps" (or ms) from the ring of frame times.
    static std::string frameRateText(const std::vector<double>& times, double current, bool asFps);
    static std::string frameRateFigures(double current, double worst, double average, bool asFps);
    static std::array<double, 3> rateColour(double rate, double frameRate);

private:
    void applyDrawMode();
    struct View {
        std::shared_ptr<platform::Group> group;
        std::shared_ptr<platform::Rect> background;
        std::vector<std::shared_ptr<platform::Text>> texts;  // build, [parse], texture, script
        std::shared_ptr<platform::Text> rates;
        std::shared_ptr<platform::Group> squares;
        std::vector<std::shared_ptr<platform::Rect>> squareRects;
    };

    void makeLine();
    void makeView();
    void syncView();
    void layoutView();
    void update();

    Context& context_;
    DebugDisplayConfig config_;
    DebugKeyMapping keys_;
    Memory memory_;
    std::optional<DebugLine> line_;
    bool enabled_ = false;
    std::string drawMode_ = "default";
    bool fakeBar_ = false;
    std::shared_ptr<platform::Rect> fakeBarRect_;
    std::vector<double> times_;
    size_t nextTime_ = 0;
    double previousFrameMs_ = 0;
    std::uint64_t frames_ = 0;
    double lastTexture_ = -1;
    platform::ListenerId frameListener_ = 0;
    platform::ListenerId keyListener_ = 0;
    platform::Display* display_ = nullptr;
    View view_;
};

}  // namespace vl
