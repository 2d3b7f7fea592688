// ScrollPages: a scrolling container for long lists of pages that exist
// only while they can be seen. It joins a content group that moves along one
// axis, the layout model (LineMosaic) that knows where every page belongs,
// and a controller that moves the content in answer to touches, frames and
// programmed moves. The container is a game object, dead until its owner
// starts it; its controller and its game-object pages follow its life cycle.
// Children, back to front: the controller's touch area, then the content.
#pragma once

#include <functional>
#include <memory>

#include "platform/display/Group.h"
#include "vlplinthlibrary/controls/LineMosaic.h"
#include "vlplinthlibrary/objects/VLGameObject.h"

namespace vl {

class Context;
class ScrollPages;

// What the container needs of a controller.
class ScrollController {
public:
    virtual ~ScrollController() = default;
    virtual std::shared_ptr<VLGameObject> gameObject() = 0;
};

struct ScrollPagesConfig {
    std::function<std::shared_ptr<platform::Group>()> contentBuilder;  // default: a new empty group
    LineMosaicConfig modelConfig;
    // Makes the controller once the model exists (required).
    std::function<std::shared_ptr<ScrollController>(ScrollPages& container)> controller;
    VLGameObjectNotifications gameObjectNotifications;
};

class ScrollPages : public platform::Group {
public:
    static std::shared_ptr<ScrollPages> create(Context& context, ScrollPagesConfig config);

    Context& context() const { return context_; }
    VLGameObject& gameObject() { return *gameObject_; }
    platform::Group& content() { return *content_; }
    LineMosaic& model() { return *model_; }
    ScrollController& controller() { return *controller_; }

    struct Private {};
    ScrollPages(Private, Context& context);

private:
    Context& context_;
    std::shared_ptr<VLGameObject> gameObject_;
    std::shared_ptr<platform::Group> content_;
    std::unique_ptr<LineMosaic> model_;
    std::shared_ptr<ScrollController> controller_;
};

}  // namespace vl
