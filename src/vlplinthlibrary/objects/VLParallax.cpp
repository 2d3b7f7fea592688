/*
 * Builds one tiled grid per layer, each in its own group, and moves those groups by a weighted
 * share of every movement. After each shift the layer's grid is updated, so its tiles follow the
 * new position. Movement comes from the caller or, between start() and stop(), from a frame
 * listener that calls move().
 */
#include "vlplinthlibrary/objects/VLParallax.h"

#include "platform/Runtime.h"
#include "platform/display/Group.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

std::unique_ptr<VLParallax> VLParallax::create(Context& context, VLParallaxParams params) {
    std::unique_ptr<VLParallax> parallax(new VLParallax(context));
    parallax->group_ = platform::Group::create();
    parallax->velocity = params.velocity;
    parallax->orientationX = params.orientationX;
    parallax->orientationY = params.orientationY;
    for (VLParallaxLayerParams& layerParams : params.layers) {
        Layer layer;
        layer.group = platform::Group::create();
        parallax->group_->insert(layerParams.zIndex, layer.group);
        // The grid is created on the layer's group, so the group must be set in the parameters
        // first.
        layerParams.grid.group = layer.group;
        layer.grid = VLGridController::create(context, layerParams.grid);
        layer.factorX = layerParams.velocityFactorX;
        layer.factorY = layerParams.velocityFactorY;
        // Positioned before the first update, so that update already works with the layer's
        // offset.
        layer.group->setPosition(layerParams.layerXOffset, layerParams.layerYOffset);
        layer.grid->update();
        parallax->layers_.push_back(std::move(layer));
    }
    return parallax;
}

// The frame listener captures this, so it must be gone before the object is.
VLParallax::~VLParallax() { stop(); }

void VLParallax::move(double dx, double dy) {
    for (Layer& layer : layers_) {
        layer.group->translate(dx * layer.factorX, dy * layer.factorY);
        layer.grid->update();
    }
}

void VLParallax::setPosition(double x, double y) {
    // The change has to be measured before the group takes its new position.
    const double dx = x - group_->x();
    const double dy = y - group_->y();
    group_->setPosition(x, y);
    for (Layer& layer : layers_) {
        // The layer already travels dx with its parent, so it is moved back by the part it should
        // not follow. With dx 100 and factor 0.25 it shifts by -75 and moves 25 on the screen.
        layer.group->translate(-(dx - dx * layer.factorX), -(dy - dy * layer.factorY));
        layer.grid->update();
    }
}

void VLParallax::loadPosition(double x, double y) {
    for (Layer& layer : layers_) {
        layer.grid->finish();
        layer.grid->loadCoordinate(x, y);
    }
}

void VLParallax::start() {
    // A non-zero id means the listener is installed; a second one would double the drift.
    if (frameListener_ != 0) return;
    // The drift is per frame, not per unit of time.
    frameListener_ = context_.runtime().addEnterFrameListener(
        [this](const platform::FrameInfo&) { move(velocity * orientationX, velocity * orientationY); });
}

void VLParallax::stop() {
    if (frameListener_ == 0) return;
    context_.runtime().removeEnterFrameListener(frameListener_);
    frameListener_ = 0;
}

}  // namespace vl
