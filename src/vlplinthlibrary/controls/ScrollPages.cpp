// ScrollPages: the container joining content, model and controller.
#include "vlplinthlibrary/controls/ScrollPages.h"

#include "vlplinthlibrary/core/VLError.h"

namespace vl {

// Assembles the container in the order its parts depend on each other: game object, content, model
// and last the controller, whose factory receives the container with the others in place. create
// throws if the factory is missing or returns nothing.
ScrollPages::ScrollPages(Private, Context& context) : context_(context) {}

std::shared_ptr<ScrollPages> ScrollPages::create(Context& context, ScrollPagesConfig config) {
    if (!config.controller) throw Error("ScrollPages: new - a Controller is required");
    auto container = std::make_shared<ScrollPages>(Private{}, context);
    container->gameObject_ = VLGameObject::create(context, {}, config.gameObjectNotifications);
    container->content_ = config.contentBuilder ? config.contentBuilder() : platform::Group::create();
    container->insert(container->content_);
    container->model_ = std::make_unique<LineMosaic>(*container, config.modelConfig);
    container->controller_ = config.controller(*container);
    if (!container->controller_) throw Error("ScrollPages: new - the Controller made nothing");
    // A controller may have no game object; one that exists becomes a child of the container's.
    if (auto controllerObject = container->controller_->gameObject()) container->gameObject_->insert(controllerObject);
    return container;
}

}  // namespace vl
