// DisplayDemo: a scene that shows the display facility at work until the
// game's own screens exist: an animated sprite, a button that changes colour
// when touched, a text, a draggable leaf and a bobbing firefly.
#pragma once

namespace platform {
class Display;
class Runtime;
class SceneManager;
class Tweens;
}  // namespace platform

namespace pv::demo {

inline constexpr const char* kDisplayDemoScene = "displayDemo";

// Registers the demo scene under kDisplayDemoScene.
void registerDisplayDemo(platform::SceneManager& scenes, platform::Display& display, platform::Tweens& tweens);
// Headless runs: scripted touches that press the button and drag the leaf.
void scriptDemoTouches(platform::Runtime& runtime, platform::Display& display);

}  // namespace pv::demo
