// PhysicsDemo: the rope, the ball, the pointer-led anchor and the click sound.
#include "pondvault/demo/PhysicsDemo.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "platform/Runtime.h"

namespace pv::demo {

using namespace platform;

namespace {

// Every part of the rope shares a negative group, so the parts never collide with each other.
constexpr CollisionFilter kRopeFilter{0x0001, 0xFFFF, -1};
// pointerPressed steps through these by clicks_ modulo 3, so the fourth press is back at 1.0.
constexpr double kPitches[] = {1.0, 1.1, 1.3};

FixtureDef ropeFixture(FixtureShape shape, double density) {
    FixtureDef fixture;
    fixture.shape = shape;
    fixture.density = density;
    fixture.friction = 0.2;
    fixture.filter = kRopeFilter;
    return fixture;
}

}  // namespace

// The smaller ratio lets both axes fit, and the leftover pixels are split evenly. A 1280 by 720
// window gives min(2.67, 2.25) = 2.25, so the content covers 1080 by 720 with offsetX 100 and
// offsetY 0.
DemoViewport DemoViewport::letterbox(int pixelWidth, int pixelHeight) {
    DemoViewport viewport;
    viewport.pixelsPerUnit = std::min(pixelWidth / 480.0, pixelHeight / 320.0);
    viewport.offsetX = (pixelWidth - 480 * viewport.pixelsPerUnit) / 2;
    viewport.offsetY = (pixelHeight - 320 * viewport.pixelsPerUnit) / 2;
    return viewport;
}

PhysicsDemo::PhysicsDemo(Runtime& runtime, PhysicsWorld& world, Audio& audio)
    : runtime_(runtime), world_(world), audio_(audio) {}

std::unique_ptr<PhysicsDemo> PhysicsDemo::create(Runtime& runtime, PhysicsWorld& world, Audio& audio,
                                                 PhysicsDemoParams params) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<PhysicsDemo> demo(new PhysicsDemo(runtime, world, audio));
    demo->build(params);
    return demo;
}

void PhysicsDemo::build(const PhysicsDemoParams& params) {
    world_.setGravity(0, 14);
    click_ = audio_.loadSound(params.resourceDir / "Sounds" / "tap.ogg");
    // The target starts on the anchor, so steerAnchor gives it no speed until the pointer moves.
    targetX_ = params.anchorX;
    targetY_ = params.anchorY;

    BodyDef anchorDef;
    anchorDef.type = BodyType::Kinematic;
    anchorDef.x = params.anchorX;
    anchorDef.y = params.anchorY;
    anchorDef.fixtures.push_back(ropeFixture(BoxShape{6, 6}, 1));
    anchor_ = world_.createBody(anchorDef);

    // Links hang straight down, each pivoted to the one above at their shared end.
    BodyHandle previous = anchor_;
    double top = params.anchorY;
    for (int i = 0; i < params.links; ++i) {
        BodyDef linkDef;
        linkDef.x = params.anchorX;
        // A body is placed by its centre: with the default parameters the first link spans 40 to
        // 52 and sits at 46.
        linkDef.y = top + params.linkLength / 2;
        linkDef.angularDamping = 0.5;
        linkDef.fixtures.push_back(ropeFixture(BoxShape{2, params.linkLength / 2}, 4));
        const BodyHandle link = world_.createBody(linkDef);
        world_.createPivotJoint({.bodyA = previous, .bodyB = link, .anchorX = params.anchorX, .anchorY = top});
        links_.push_back(link);
        previous = link;
        top += params.linkLength;
    }

    BodyDef ballDef;
    ballDef.x = params.anchorX;
    // After the 12 default links top is 40 + 144 = 184, so the ball's upper edge meets the last
    // link and its centre lies at 198.
    ballDef.y = top + params.ballRadius;
    FixtureDef ballFixture = ropeFixture(CircleShape{params.ballRadius}, 0.5);
    ballFixture.bounce = 0.3;
    ballDef.fixtures.push_back(ballFixture);
    ball_ = world_.createBody(ballDef);
    world_.createPivotJoint({.bodyA = previous, .bodyB = ball_, .anchorX = params.anchorX, .anchorY = top});
    world_.setLinearVelocity(ball_, 200, 0);  // a first push, so it swings at once

    frameListener_ = runtime_.addEnterFrameListener([this](const FrameInfo&) { steerAnchor(); });
    world_.start();
}

PhysicsDemo::~PhysicsDemo() {
    // The listener goes first, since steerAnchor uses anchor_ and the callback holds this.
    runtime_.removeEnterFrameListener(frameListener_);
    world_.destroyBody(ball_);
    for (BodyHandle link : links_) {
        world_.destroyBody(link);
    }
    world_.destroyBody(anchor_);
    audio_.dispose(click_);
}

// The kinematic anchor glides towards the pointer with a capped speed: the
// rope feels the motion, and a jump of the mouse does not tear it apart.
void PhysicsDemo::steerAnchor() {
    constexpr double kCatchUpPerSecond = 12;
    constexpr double kMaxSpeed = 1200;  // content units per second
    const PhysicsPoint at = world_.position(anchor_);
    // Speed grows with distance: 10 units away gives 120 units per second, and the cap takes over
    // beyond 100 units.
    double vx = (targetX_ - at.x) * kCatchUpPerSecond;
    double vy = (targetY_ - at.y) * kCatchUpPerSecond;
    const double speed = std::hypot(vx, vy);
    if (speed > kMaxSpeed) {
        // One factor for both parts keeps the direction. A target 300 right and 400 down asks for
        // (3600, 4800), a speed of 6000, and gets (720, 960). A speed of zero skips the division.
        vx *= kMaxSpeed / speed;
        vy *= kMaxSpeed / speed;
    }
    world_.setLinearVelocity(anchor_, vx, vy);
}

void PhysicsDemo::pointerMoved(double x, double y) {
    // A pointer over the letterbox bars maps outside the content area; clamping keeps the anchor
    // at the edge.
    targetX_ = std::clamp(x, 0.0, 480.0);
    targetY_ = std::clamp(y, 0.0, 320.0);
}

void PhysicsDemo::pointerPressed(double x, double y) {
    pointerMoved(x, y);
    // The pitch is picked before clicks_ is raised, so the first press takes entry 0.
    const double pitch = kPitches[static_cast<size_t>(clicks_) % std::size(kPitches)];
    audio_.play(click_, {.pitch = pitch});
    ++clicks_;
}

void PhysicsDemo::handleSdlEvent(const SDL_Event& event, const DemoViewport& viewport) {
    // Undoes the letterbox mapping. In the 1280 by 720 window, pixel (640, 360) becomes (540 /
    // 2.25, 360 / 2.25) = (240, 160), the middle of the content.
    auto toContent = [&](int px, int py, double& x, double& y) {
        x = (px - viewport.offsetX) / viewport.pixelsPerUnit;
        y = (py - viewport.offsetY) / viewport.pixelsPerUnit;
    };
    double x = 0;
    double y = 0;
    if (event.type == SDL_MOUSEMOTION) {
        toContent(event.motion.x, event.motion.y, x, y);
        pointerMoved(x, y);
    } else if (event.type == SDL_MOUSEBUTTONDOWN) {
        toContent(event.button.x, event.button.y, x, y);
        pointerPressed(x, y);
    }
}

void PhysicsDemo::draw(SDL_Renderer* renderer, const DemoViewport& viewport) {
    drawPhysicsDebug(renderer, world_.refreshDebugDrawing(), viewport.pixelsPerUnit, viewport.offsetX,
                     viewport.offsetY);
}

std::unique_ptr<PhysicsDemo> startPhysicsDemo(Runtime& runtime, PhysicsWorld& world, Audio& audio,
                                              const std::filesystem::path& resourceDir) {
    PhysicsDemoParams params;
    params.resourceDir = resourceDir;
    return PhysicsDemo::create(runtime, world, audio, params);
}

}  // namespace pv::demo
