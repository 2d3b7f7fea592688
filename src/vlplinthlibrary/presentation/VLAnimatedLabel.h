// VLAnimatedLabel: a styled label, optionally over a shadow copy, that plays
// one short animation (it rises 20 units, grows to 1.2 and fades out in
// 500 ms) and then calls back; stop() cancels the animation and calls back
// at once. The label stays where the animation left it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Group.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace vl {

struct VLAnimatedLabelParams {
    std::string label;
    StyleRef defaultStyle = StyleRef(1);
    StyleRef shadowStyle;                 // nothing: no shadow copy
    TextOffset shadowOffset{-1, 1};
    std::optional<double> x, y;           // default: the screen's centre
    platform::Group* parent = nullptr;
};

class VLAnimatedLabel : public platform::Group {
public:
    static std::shared_ptr<VLAnimatedLabel> create(Context& context, const VLAnimatedLabelParams& params);
    explicit VLAnimatedLabel(VLTransitionImproved& engine) : engine_(engine), transitions_(engine) {}

    void play(std::function<void()> callback = {});
    void pause() { transitions_.pauseAllTransitions(); }
    void resume() { transitions_.resumeAllTransitions(); }
    // Cancels the animation and calls the pending callback.
    void stop();
    void onCompleteAnimation();

    const std::shared_ptr<platform::DisplayObject>& labelText() const { return label_; }
    const std::shared_ptr<platform::DisplayObject>& shadowText() const { return shadow_; }
    VLTransitionControls& transitions() { return transitions_; }

private:
    VLTransitionImproved& engine_;
    VLTransitionControls transitions_;
    std::function<void()> callback_;
    std::shared_ptr<platform::DisplayObject> label_, shadow_;
};

}  // namespace vl
