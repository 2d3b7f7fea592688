// Stand-ins for the modules the button kinds reach by name: style factories
// that make plain rectangles and texts, and a skeletal-animation runtime that
// records what it plays. Registered in the world's module table as
// "vlplinthlibrary.VLStyle" and "vlplinthlibrary.VLSkeleton".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ControlsFixture.h"
#include "platform/display/Text.h"
#include "vlplinthlibrary/controls/ButtonBaseSkeleton.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"

namespace testsupport {

// Builds images as rectangles, 30 by 30 unless the parameters give a size, so no picture files are
// needed.
struct RectStyle : vl::contract::StyleFactories {
    explicit RectStyle(platform::Display& d) : display(d) {}
    std::shared_ptr<platform::DisplayObject> newImage(const nlohmann::json& params) override {
        auto rect = platform::Rect::create(params.value("width", 30.0), params.value("height", 30.0));
        rect->name = params.value("name", std::string());
        return rect;
    }
    std::shared_ptr<platform::DisplayObject> newText(const nlohmann::json& params) override {
        platform::TextParams text;
        text.text = params.value("label", std::string());
        // The parameters must hold style.color with at least three numbers. A fourth is not read,
        // and the alpha is fixed at 1.
        auto color = params["style"]["color"];
        text.color = platform::Color{color[0].get<float>(), color[1].get<float>(), color[2].get<float>(), 1};
        return std::make_shared<platform::Text>(display.fonts(), text);
    }
    platform::Display& display;
};

// Logs animation calls as short strings: a trailing * means looped and a leading + means queued.
// Queuing "pressed" in a loop gives "+pressed*".
struct RecordingSkeleton : vl::VLSkeletonObject {
    RecordingSkeleton(vl::Context& context, vl::VLSkeletonConfig c) : config(std::move(c)) {
        vl::VLGameObjectCallbacks hooks;
        // Passes the game object's start on to the configuration's hook, which lets the skeleton's
        // owner react when it starts.
        hooks.onStart = [this](const nlohmann::json&) {
            if (config.onGameObjectStart) config.onGameObjectStart(*this);
        };
        object = vl::VLGameObject::create(context, hooks);
    }
    std::shared_ptr<platform::Group> group() override { return view; }
    std::shared_ptr<vl::VLGameObject> gameObject() override { return object; }
    // The buttons take a quarter of this size, so 400 by 160 gives a button of 100 by 40.
    double authoredWidth() const override { return 400; }
    double authoredHeight() const override { return 160; }
    void setAnimationByName(const std::string& name, bool loop) override {
        // The entry is logged before the hooks run, so whatever a hook plays or queues comes after
        // it in the list.
        played.push_back(name + (loop ? "*" : ""));
        // The onStart of every state runs, not just that of the state being played; a hook has to
        // tell them apart by the name it is given.
        for (auto& [stateName, state] : config.animationStates) {
            if (state.onStart) state.onStart(*this, name);
        }
    }
    // Queuing calls no onStart hook, as the animation has not begun.
    void addAnimationByName(const std::string& name, bool loop) override { played.push_back("+" + name + (loop ? "*" : "")); }

    vl::VLSkeletonConfig config;
    std::shared_ptr<platform::Group> view = platform::Group::create();
    std::shared_ptr<vl::VLGameObject> object;
    std::vector<std::string> played;
};

// Hands out recording skeletons and keeps the newest in last, which is null until the first one is
// made. A test with several skeletons must take each from last before the next replaces it.
struct RecordingRuntime : vl::VLSkeletonRuntime {
    explicit RecordingRuntime(vl::Context& c) : context(c) {}
    std::shared_ptr<vl::VLSkeletonObject> newSkeleton(const vl::VLSkeletonConfig& config) override {
        last = std::make_shared<RecordingSkeleton>(context, config);
        return last;
    }
    // Held by reference, so the context must outlive the runtime.
    vl::Context& context;
    std::shared_ptr<RecordingSkeleton> last;
};

struct ButtonKindsWorld : ControlsWorld {
    // The base class is built before these members, so display and context are ready for use here.
    std::shared_ptr<RectStyle> style = std::make_shared<RectStyle>(display);
    std::shared_ptr<RecordingRuntime> skeletons = std::make_shared<RecordingRuntime>(context);

    ButtonKindsWorld() {
        auto& registry = context.get<vl::VLModuleRegistry>();
        // The loader runs when a control asks for the module, not at registration. A test can
        // therefore add the same name again, before it creates its button, to put another loader
        // in place.
        registry.add("vlplinthlibrary.VLStyle", [this](vl::ModuleLoad&) {
            // The same pointer is also offered under its contract type, which is how the controls
            // can use it without knowing RectStyle.
            return vl::Module::of(style).with<vl::contract::StyleFactories>(style);
        });
        registry.add("vlplinthlibrary.VLSkeleton", [this](vl::ModuleLoad&) {
            return vl::Module::of(skeletons).with<vl::VLSkeletonRuntime>(skeletons);
        });
    }
};

}  // namespace testsupport
