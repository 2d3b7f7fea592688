// VLTouchControl: turns the touches on one display group into one stream of
// runtime events "touchControl" that follows one finger at a time. The first
// finger down starts the stream ("began"), the most recent finger still down
// is the active one whose moves are reported ("moved"), and the stream ends
// ("ended" or "cancelled") when the last finger lifts. A lifted active finger
// hands the stream back to the previous one without an event. The control
// answers every touch on the group, so nothing below it sees them.
//
// Event records: {name "touchControl", phase, x, y, xStart, yStart, id, time}.
// `deactivate` ends the stream with {name, phase "ended", x, y} (no id; x and
// y absent after `initialize`).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Events.h"
#include "platform/display/Group.h"

namespace vl {

class Context;

struct VLTouchControlParams {
    std::shared_ptr<platform::Group> group;
};

class VLTouchControl {
public:
    static constexpr const char* kEventName = "touchControl";

    // Initialised, holding no touch and not yet listening.
    VLTouchControl(Context& context, VLTouchControlParams params);
    ~VLTouchControl();
    VLTouchControl(const VLTouchControl&) = delete;
    VLTouchControl& operator=(const VLTouchControl&) = delete;

    void activate();
    // Stops listening, releases the focus, ends the stream and forgets the touches.
    void deactivate();
    void initialize() { x_.reset(), y_.reset(); }
    void calibrate() {}
    void setFocus();
    void removeFocus();
    bool onTouch(const platform::TouchEvent& event);

    const std::vector<int>& touchIds() const { return touchIds_; }
    std::optional<double> x() const { return x_; }
    std::optional<double> y() const { return y_; }

private:
    void dispatch(const platform::TouchEvent& event);

    Context& context_;
    std::shared_ptr<platform::Group> group_;
    std::vector<int> touchIds_;                     // in the order they began; the last is active
    std::map<int, platform::TouchEvent> touches_;  // each held touch as it began
    std::optional<double> x_, y_;
    platform::ListenerId listener_ = 0;
};

}  // namespace vl
