// A stand-in for the style module's state buttons and sound player: state
// buttons of the widget kit as rectangles (the params' "width", 60 by
// default, 30 high), sounds logged as "sound <name>".
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/controls/WidgetKit.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace testsupport {

// Turns the style module's requests into real widget-kit buttons. The test owns both the kit and
// the log and must set the pointers before the first button or sound, because neither is checked
// for null; both must outlive their use here.
struct StyleButtonsStub : vl::contract::StyleStateButtons, vl::contract::SoundPlayer {
    vl::WidgetKit* kit = nullptr;
    std::vector<std::string>* log = nullptr;
    std::shared_ptr<platform::Group> newStateButton(const std::vector<vl::contract::StyleStateRequest>& states,
                                                    const nlohmann::json& initialState) override {
        vl::VLStateButtonParams params;
        for (const auto& request : states) {
            vl::VLStateButtonState state;
            // A request without "state" leaves the state unnamed. When present it must be a
            // boolean, and the params must be a JSON object, since value() throws on anything
            // else, null included.
            if (request.params.contains("state")) state.state = vl::VLStateName{request.params["state"].get<bool>()};
            state.button.shape = "rect";
            state.button.width = request.params.value("width", 60.0);
            state.button.height = 30;
            state.button.label = request.params.value("label", "");
            if (request.onRelease) {
                // Keeps its own copy of the callback, as the request may be gone by the time of
                // the release, and passes on only the touch.
                state.button.onRelease = [f = request.onRelease](const vl::WidgetButtonEvent& event) { f(event.touch); };
            }
            params.states.push_back(state);
        }
        if (initialState.is_boolean()) {
            params.initialState = vl::VLStateName{initialState.get<bool>()};
        } else {
            // Anything that is not a boolean is read as an int, so a null or text initial state
            // throws.
            params.initialState = initialState.get<int>();
        }
        return vl::VLStateButton::newButton(*kit, params);
    }
    void playSound(std::string_view descriptor) override { log->push_back("sound " + std::string(descriptor)); }
    void stopSound(std::string_view) override {}
};

}  // namespace testsupport
