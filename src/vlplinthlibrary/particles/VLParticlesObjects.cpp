// The particle engine's display objects: what a new particle shows (the
// slot's image shown again, a frame of a sheet, a sprite or a text), and the
// births of an emitter pass raised on top of their groups together.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/Random.h"
#include "vlplinthlibrary/particles/VLParticleImageArena.h"
#include "vlplinthlibrary/particles/VLParticles.h"

namespace vl {

namespace {

// Shows a particle's object where it is born. Called with the engine's own
// image class, whose setters the compiler then calls without dispatch.
template <class Object>
void show(Object& object, double x, double y) {
    object.setVisible(true);
    object.setX(x), object.setY(y);
}

}  // namespace

void VLParticles::resolveFrames(ParticleType& type) {
    const void* source[3] = {type.ImageSheet.get(), type.SheetInfo.get(), &*type.frames};
    if (std::equal(std::begin(source), std::end(source), std::begin(type.frameRefsSource)) &&
        type.frameRefs.size() == type.frames->size()) {
        return;
    }
    std::copy(std::begin(source), std::end(source), std::begin(type.frameRefsSource));
    const platform::SheetInfo& info = type.SheetInfo ? *type.SheetInfo : type.ImageSheet->info();
    type.frameRefs.clear();
    for (const std::string& name : *type.frames) {
        const std::optional<int> number = info.indexOf(name);
        const platform::SheetFrame* frame = number ? info.frame(*number) : nullptr;
        if (frame == nullptr) {
            type.frameRefs.emplace_back();
            continue;
        }
        ParticleType::FrameRef ref{frame->width, frame->height, 0, 0, 0, 0};
        type.ImageSheet->frameTexture(*frame, ref.u0, ref.v0, ref.u1, ref.v1);
        type.frameRefs.emplace_back(ref);
    }
}

void VLParticles::raiseBorn() {
    for (size_t start = 0; start < born_.size();) {
        platform::Group* parent = born_[start].first;
        bornRun_.clear();
        size_t end = start;
        while (end < born_.size() && born_[end].first == parent) bornRun_.push_back(born_[end++].second);
        parent->raiseToTop(bornRun_);
        start = end;
    }
    born_.clear();
    bornRun_.clear();
}

platform::DisplayObject* VLParticles::makeDisplayObject(ParticleSlot& particle, ParticleType& type,
                                                                        platform::Group& parent, double x,
                                                                        double y) {
    // An image goes on top of its group, as a new one would, also when it
    // is the slot's hidden one shown again; the births of an emitter pass
    // are raised together (raiseBorn()).
    auto reuseImage = [&]() -> ParticleImage& {
        if (particle.reusable && particle.object) {
            born_.emplace_back(&parent, particle.object.get());
            return static_cast<ParticleImage&>(*particle.object);
        }
        if (particle.object) particle.object->removeSelf();
        if (!imageArena_) imageArena_ = makeImageArena();
        auto image = std::allocate_shared<ParticleImage>(ArenaAllocator<ParticleImage>(imageArena_));
        born_.emplace_back(&parent, image.get());
        particle.object = image;
        particle.reusable = true;
        return *image;
    };
    // Objects that are no images are placed at once (the births before them
    // are raised first, to keep the order of birth).
    auto fresh = [&](std::shared_ptr<platform::DisplayObject> object) {
        if (particle.object) particle.object->removeSelf();
        particle.object = std::move(object);
        particle.reusable = false;
        return particle.object;
    };

    if (type.ImageSheet && !type.AnimationInfo) {
        if (!type.frames || type.frames->empty()) return nullptr;
        resolveFrames(type);
        const auto pick = static_cast<size_t>(random_.next() * static_cast<double>(type.frameRefs.size()));
        const auto& frame = type.frameRefs[std::min(pick, type.frameRefs.size() - 1)];
        if (!frame) return nullptr;
        ParticleImage& image = reuseImage();
        image.show(type.ImageSheet->bitmap(), frame->width, frame->height, frame->u0, frame->v0, frame->u1,
                   frame->v1);
        if (image.keepAlive.get() != type.ImageSheet.get()) image.keepAlive = type.ImageSheet;  // a reused image mostly holds it
        image.anchorAt(type.xReference, type.yReference);
    } else if (type.ImageSheet) {
        raiseBorn();
        auto sprite = display_.newSprite(&parent, type.ImageSheet, *type.AnimationInfo);
        sprite->setAnchor(type.xReference, type.yReference);
        sprite->play();
        fresh(sprite);
    } else if (type.text) {
        raiseBorn();
        platform::TextParams params;
        params.text = *type.text;
        params.font = type.font;
        params.fontSize = type.fontSize;
        params.color = platform::Color{static_cast<float>(type.textColor[0] / 255),
                                       static_cast<float>(type.textColor[1] / 255),
                                       static_cast<float>(type.textColor[2] / 255), 1};
        auto text = display_.newText(&parent, params, x, y);
        text->setAnchor(type.xReference, type.yReference);
        fresh(text);
    } else if (!type.SpriteSet) {
        if (type.bitmaps.empty()) return nullptr;
        const auto pick = static_cast<size_t>(random_.next() * static_cast<double>(type.bitmaps.size()));
        const auto& bitmap = type.bitmaps[std::min(pick, type.bitmaps.size() - 1)];
        if (!bitmap) return nullptr;
        ParticleImage& image = reuseImage();
        image.show(bitmap, type.imageWidth, type.imageHeight);
        image.keepAlive.reset();
        image.anchorAt(type.xReference, type.yReference);
    } else if (gSpriteAPI) {
        raiseBorn();
        auto sprite = gSpriteAPI->newSprite(type.SpriteSet);
        if (!sprite) return nullptr;
        parent.insert(sprite);
        gSpriteAPI->prepare(*sprite, type.animSequence);
        gSpriteAPI->play(*sprite);
        fresh(sprite);
    } else {
        const std::string rule(56, '-');
        print(rule);
        print("!!! Sparkwell.Update(): SPRITE API NOT SET! USE UseSpriteAPI() TO SET A REFERENCE!");
        print(rule);
        return nullptr;
    }
    platform::DisplayObject& object = *particle.object;
    if (particle.reusable) {
        show(static_cast<ParticleImage&>(object), x, y);  // known class: no dispatch
    } else {
        show(object, x, y);
    }
    return &object;
}

}  // namespace vl
