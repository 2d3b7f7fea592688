#include "platform/Timers.h"

namespace platform {

// A timer id packs the slot index (low 32 bits) with the slot's generation,
// so an id of a finished timer never reaches the slot's next occupant.
namespace {
TimerId makeId(std::uint32_t slot, std::uint32_t generation) {
    return (static_cast<TimerId>(generation) << 32) | slot;
}
std::uint32_t slotIndex(TimerId id) { return static_cast<std::uint32_t>(id & 0xffffffffu); }
std::uint32_t generationOf(TimerId id) { return static_cast<std::uint32_t>(id >> 32); }
}  // namespace

TimerId Timers::performWithDelay(double nowMs, double delayMs, TimerCallback callback, int iterations) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.generation += 1;
    slot.id = makeId(index, slot.generation);
    slot.callback = std::move(callback);
    slot.delayMs = delayMs < 0 ? 0 : delayMs;
    slot.dueMs = nowMs + slot.delayMs;
    slot.iterations = iterations < 0 ? 1 : iterations;
    slot.count = 0;
    slot.paused = false;
    slot.live = true;
    ++activeCount_;
    schedule(index);
    return slot.id;
}

bool Timers::cancel(TimerId id) {
    Slot* slot = slotOf(id);
    if (slot == nullptr) {
        return false;
    }
    release(slotIndex(id));
    return true;
}

std::optional<double> Timers::pause(TimerId id, double nowMs) {
    Slot* slot = slotOf(id);
    if (slot == nullptr || slot->paused) {
        return std::nullopt;
    }
    slot->paused = true;
    slot->remainingMs = slot->dueMs > nowMs ? slot->dueMs - nowMs : 0;
    return slot->remainingMs;
}

std::optional<double> Timers::resume(TimerId id, double nowMs) {
    Slot* slot = slotOf(id);
    if (slot == nullptr || !slot->paused) {
        return std::nullopt;
    }
    slot->paused = false;
    slot->dueMs = nowMs + slot->remainingMs;
    schedule(slotIndex(id));
    return slot->remainingMs;
}

bool Timers::isActive(TimerId id) const { return slotOf(id) != nullptr; }

bool Timers::isPaused(TimerId id) const {
    const Slot* slot = slotOf(id);
    return slot != nullptr && slot->paused;
}

void Timers::fireDue(double nowMs) {
    const std::uint64_t passLimit = nextSequence_;
    while (!queue_.empty() && queue_.top().dueMs <= nowMs) {
        Due due = queue_.top();
        queue_.pop();
        Slot& slot = slots_[due.slot];
        // Stale entries: the timer was cancelled, paused or rescheduled since.
        if (!slot.live || slot.paused || slot.generation != due.generation || slot.ticket != due.sequence) {
            continue;
        }
        if (due.sequence >= passLimit) {
            deferred_.push_back(due);
            continue;
        }
        slot.count += 1;
        const bool last = slot.iterations != 0 && slot.count >= slot.iterations;
        TimerEvent event{slot.id, slot.count, nowMs};
        const std::uint32_t index = due.slot;
        if (last) {
            // Keep the callback alive while it runs; the slot is free afterwards.
            TimerCallback callback = std::move(slot.callback);
            release(index);
            callback(event);
        } else {
            slot.dueMs += slot.delayMs;
            schedule(index);  // new sequence number: waits for the next frame if due again
            // Moved out while it runs, so it survives cancelling its own timer.
            const std::uint32_t generation = slot.generation;
            TimerCallback callback = std::move(slot.callback);
            callback(event);
            Slot& after = slots_[index];
            if (after.live && after.generation == generation) {
                after.callback = std::move(callback);
            }
        }
    }
    for (const Due& due : deferred_) {
        queue_.push(due);
    }
    deferred_.clear();
}

Timers::Slot* Timers::slotOf(TimerId id) {
    std::uint32_t index = slotIndex(id);
    if (id == 0 || index >= slots_.size()) {
        return nullptr;
    }
    Slot& slot = slots_[index];
    return slot.live && slot.generation == generationOf(id) ? &slot : nullptr;
}

const Timers::Slot* Timers::slotOf(TimerId id) const {
    return const_cast<Timers*>(this)->slotOf(id);
}

void Timers::schedule(std::uint32_t index) {
    Slot& slot = slots_[index];
    slot.ticket = nextSequence_++;
    queue_.push(Due{slot.dueMs, slot.ticket, index, slot.generation});
    if (queue_.size() > 2 * activeCount_ + 64 && deferred_.empty()) {
        rebuildQueue();
    }
}

// Cancelled and paused timers leave stale entries behind; drop them once they
// outnumber the live ones so the queue stays proportional to the timers.
void Timers::rebuildQueue() {
    std::vector<Due> live;
    live.reserve(activeCount_);
    for (std::uint32_t index = 0; index < slots_.size(); ++index) {
        const Slot& slot = slots_[index];
        if (slot.live && !slot.paused) {
            live.push_back(Due{slot.dueMs, slot.ticket, index, slot.generation});
        }
    }
    queue_ = decltype(queue_)(std::greater<Due>{}, std::move(live));
}

void Timers::release(std::uint32_t index) {
    Slot& slot = slots_[index];
    slot.live = false;
    slot.callback = nullptr;
    freeSlots_.push_back(index);
    --activeCount_;
}

}  // namespace platform
