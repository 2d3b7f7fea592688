// VLTracker: the token set behind the back-key locks (see the header).
#include "vlplinthlibrary/objects/VLTracker.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "vlplinthlibrary/core/VLError.h"

namespace vl {

// Texts and numbers stay until untracked. A token made from a null shared_ptr counts as lapsed
// from the start, so it never keeps the tracker locked.
bool VLTracker::Token::lapsed() const {
    const auto* object = std::get_if<std::weak_ptr<const void>>(&value_);
    return object != nullptr && object->expired();
}

bool VLTracker::Token::sameAs(const Token& other) const {
    if (value_.index() != other.value_.index()) return false;
    if (const auto* object = std::get_if<std::weak_ptr<const void>>(&value_)) {
        const auto& otherObject = std::get<std::weak_ptr<const void>>(other.value_);
        // Compares ownership rather than addresses, so a token still matches its own copies after
        // the object is gone, and a new object at the same address does not match it.
        return !object->owner_before(otherObject) && !otherObject.owner_before(*object);
    }
    if (const auto* text = std::get_if<std::string>(&value_)) return *text == std::get<std::string>(other.value_);
    return std::get<double>(value_) == std::get<double>(other.value_);
}

std::string VLTracker::Token::describe() const {
    if (const auto* text = std::get_if<std::string>(&value_)) return *text;
    if (const auto* number = std::get_if<double>(&value_)) return fmt::format("{}", *number);
    return fmt::format("object: {}", std::get<std::weak_ptr<const void>>(value_).lock().get());
}

// Lapsed tokens are only noticed here, so each public call that reads the set goes through this
// first. It is const, with tokens_ mutable, so that the queries can use it too.
void VLTracker::dropLapsed() const {
    tokens_.erase(std::remove_if(tokens_.begin(), tokens_.end(), [](const Token& token) { return token.lapsed(); }),
                  tokens_.end());
}

void VLTracker::track(const Token& token) {
    // This check keeps equal tokens from being stored twice, which is why untrack() can stop after
    // erasing one. On a repeat the set is left unchanged, whether or not the error is thrown.
    if (isTrackedBy(token)) {
        if (!debug_) return;
        std::printf("%s\n", token.describe().c_str());
        throw Error("ERROR : VLTracker : track : Cannot track - trackedObject are already tracked by this tracker.");
    }
    tokens_.push_back(token);
}

void VLTracker::untrack(const Token& token) {
    dropLapsed();
    auto it = std::find_if(tokens_.begin(), tokens_.end(), [&token](const Token& held) { return held.sameAs(token); });
    if (it == tokens_.end()) {
        if (!debug_) return;
        std::printf("%s\n", token.describe().c_str());
        throw Error("ERROR : VLTracker : untrack : Cannot untrack - trackedObject are not tracked by this tracker.");
    }
    tokens_.erase(it);
}

bool VLTracker::isTracked() const {
    dropLapsed();
    return !tokens_.empty();
}

bool VLTracker::isTrackedBy(const Token& token) const {
    dropLapsed();
    return std::any_of(tokens_.begin(), tokens_.end(), [&token](const Token& held) { return held.sameAs(token); });
}

}  // namespace vl
