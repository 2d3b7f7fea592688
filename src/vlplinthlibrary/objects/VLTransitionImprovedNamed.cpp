// Named and numbered tweens of one owner, and their controls.
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

#include <string>
#include <vector>

namespace vl {

// Keeps one owner's tweens under names or numbers and passes pause, resume and cancel on to the
// engine. Both registries hold weak references, so an entry can outlast its tween and then finds
// null. Starting under a name already taken cancels the tween before it and reuses its entry,
// while numbered tweens only pile up until reset().
std::string VLTransitionControls::startTransition(const std::string& id, const VLTweenHandle& handle) {
    for (auto& [name, weak] : named_) {
        if (name != id) continue;
        const VLTweenHandle previous = weak.lock();
        weak.reset();  // cleared before its callbacks run: they find nothing under id
        if (previous) engine_->cancel(previous);
        break;
    }
    // Looked up again: the cancelled tween's callbacks may have grown the registry.
    for (auto& [name, weak] : named_) {
        if (name == id) {
            weak = handle;
            return id;
        }
    }
    named_.emplace_back(id, handle);
    return id;
}

size_t VLTransitionControls::startTransition(const VLTweenHandle& handle) {
    listed_.push_back(handle);
    // The size after the push is the number, so the first tween gets 1.
    return listed_.size();
}

VLTweenHandle VLTransitionControls::find(const std::string& id) const {
    for (const auto& [name, weak] : named_) {
        if (name == id) return weak.lock();
    }
    return nullptr;
}

VLTweenHandle VLTransitionControls::find(size_t index) const {
    // Numbers start at 1: with three listed, 3 reads element 2, while 0 and 4 answer null.
    // Unchecked, 0 would wrap around in the subtraction.
    if (index == 0 || index > listed_.size()) return nullptr;
    return listed_[index - 1].lock();
}

template <class Visit>
void VLTransitionControls::forEach(Visit visit) const {
    // Locked first: a visit may cancel tweens whose callbacks touch this registry.
    std::vector<VLTweenHandle> handles;
    handles.reserve(named_.size() + listed_.size());
    for (const auto& entry : named_) {
        if (auto handle = entry.second.lock()) handles.push_back(std::move(handle));
    }
    for (const auto& weak : listed_) {
        if (auto handle = weak.lock()) handles.push_back(std::move(handle));
    }
    // Visits the snapshot alone: what a callback registers meanwhile is not visited, and a tween
    // held under both a name and a number is visited twice.
    for (const VLTweenHandle& handle : handles) visit(handle);
}

void VLTransitionControls::pauseTransition(const std::string& id) { engine_->pause(find(id)); }
void VLTransitionControls::pauseTransition(size_t index) { engine_->pause(find(index)); }
void VLTransitionControls::resumeTransition(const std::string& id) { engine_->resume(find(id)); }
void VLTransitionControls::resumeTransition(size_t index) { engine_->resume(find(index)); }
void VLTransitionControls::cancelTransition(const std::string& id) { engine_->cancel(find(id)); }
void VLTransitionControls::cancelTransition(size_t index) { engine_->cancel(find(index)); }

void VLTransitionControls::pauseAllTransitions() {
    forEach([this](const VLTweenHandle& handle) { engine_->pause(handle); });
}

void VLTransitionControls::resumeAllTransitions() {
    forEach([this](const VLTweenHandle& handle) { engine_->resume(handle); });
}

void VLTransitionControls::cancelAllTransitions() {
    forEach([this](const VLTweenHandle& handle) { engine_->cancel(handle); });
}

// Only forgets the tweens, without cancelling them; numbering starts at 1 again, so numbers handed
// out earlier may come to mean other tweens.
void VLTransitionControls::reset() {
    named_.clear();
    listed_.clear();
}

}  // namespace vl
