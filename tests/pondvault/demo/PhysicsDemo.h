// PhysicsDemo: a test playground for the physics and audio facilities — a
// ball on a rope of linked bodies swinging from an anchor that follows the
// pointer; every click plays a sound. It draws the bodies' outlines with
// SDL until display objects are attached to them.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/Events.h"
#include "platform/audio/Audio.h"
#include "platform/physics/PhysicsWorld.h"

union SDL_Event;
struct SDL_Renderer;

namespace platform {
class Runtime;
}

namespace pv::demo {

// Where the 480 by 320 content area lies in a window (letterboxed, centred).
struct DemoViewport {
    double pixelsPerUnit = 2;
    double offsetX = 0;
    double offsetY = 0;
    static DemoViewport letterbox(int pixelWidth, int pixelHeight);
};

struct PhysicsDemoParams {
    double anchorX = 240;
    double anchorY = 40;
    int links = 12;
    double linkLength = 12;  // content units
    double ballRadius = 14;
    // The resource directory; the click sound is Sounds/tap.ogg in it.
    std::filesystem::path resourceDir;
};

class PhysicsDemo {
public:
    // Builds the scene in `world` and starts it (gravity 0, 14). The demo
    // must not outlive the runtime, the world or the audio.
    static std::unique_ptr<PhysicsDemo> create(platform::Runtime& runtime, platform::PhysicsWorld& world,
                                               platform::Audio& audio, PhysicsDemoParams params = {});
    ~PhysicsDemo();
    PhysicsDemo(const PhysicsDemo&) = delete;
    PhysicsDemo& operator=(const PhysicsDemo&) = delete;

    // Content coordinates. The anchor glides to the pointer; a press also plays the click.
    void pointerMoved(double x, double y);
    void pointerPressed(double x, double y);
    // Mouse motion and button presses, in window pixels.
    void handleSdlEvent(const SDL_Event& event, const DemoViewport& viewport);
    void draw(SDL_Renderer* renderer, const DemoViewport& viewport);

    platform::BodyHandle anchor() const { return anchor_; }
    platform::BodyHandle ball() const { return ball_; }
    const std::vector<platform::BodyHandle>& links() const { return links_; }
    int clicks() const { return clicks_; }

private:
    PhysicsDemo(platform::Runtime& runtime, platform::PhysicsWorld& world, platform::Audio& audio);
    void build(const PhysicsDemoParams& params);
    void steerAnchor();

    platform::Runtime& runtime_;
    platform::PhysicsWorld& world_;
    platform::Audio& audio_;
    platform::SoundHandle click_;
    platform::BodyHandle anchor_;
    platform::BodyHandle ball_;
    std::vector<platform::BodyHandle> links_;
    double targetX_ = 0;
    double targetY_ = 0;
    int clicks_ = 0;
    platform::ListenerId frameListener_ = 0;
};

// The scripts/play entry: builds the demo from the game's resource directory.
std::unique_ptr<PhysicsDemo> startPhysicsDemo(platform::Runtime& runtime, platform::PhysicsWorld& world,
                                              platform::Audio& audio, const std::filesystem::path& resourceDir);

}  // namespace pv::demo
