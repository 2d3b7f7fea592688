// Alerts: the queue of native alert dialogs and the three ways they are
// answered (the player's press, a headless default, a test's script).
#include "platform/native/Alerts.h"

#include <algorithm>

#include "platform/Runtime.h"

namespace platform {

nlohmann::json AlertAnswer::toEvent() const {
    if (cancelled) return {{"name", "completion"}, {"action", "cancelled"}};
    return {{"name", "completion"}, {"action", "clicked"}, {"index", index}};
}

Alerts::Alerts(Runtime& runtime, AlertsParams params)
    : runtime_(runtime), params_(params), alive_(std::make_shared<bool>(true)) {}

Alerts::~Alerts() = default;

// Stores copies of the dialog in the history, the draw queue and the open list, but the listener
// only in the open list. Headless and scripted answers are posted, so the caller has the id before
// its listener can run.
AlertId Alerts::show(std::string title, std::string message, std::vector<std::string> buttons,
                     AlertListener listener) {
    if (buttons.empty()) buttons.push_back("OK");
    AlertDialog dialog{nextId_++, std::move(title), std::move(message), std::move(buttons)};
    calls_.push_back({"showAlert", {{"title", dialog.title}, {"message", dialog.message}, {"buttons", dialog.buttons}}});
    shown_.push_back(dialog);
    pending_.push_back(dialog);
    open_.push_back({dialog, std::move(listener)});
    const AlertId id = dialog.id;

    if (params_.mode == NativeMode::Headless) {
        const int index = params_.headlessButton;
        // With headlessButton 2, a dialog with two buttons is clicked, while one with a single
        // button is cancelled.
        const bool valid = index >= 1 && index <= static_cast<int>(dialog.buttons.size());
        answerLater(id, valid ? AlertAnswer::clicked(index) : AlertAnswer::cancel());
    } else if (params_.mode == NativeMode::Scripted && !script_.empty()) {
        // The answer is used up when the dialog is shown, not when it is delivered, so dialogs
        // shown in a row each get their own.
        answerLater(id, script_.front());
        script_.pop_front();
    }
    notifyChanged();
    return id;
}

// The call is logged even for an unknown id. Unlike close(), this path posts the listener and adds
// no "alertAnswered" entry.
bool Alerts::cancel(AlertId id) {
    calls_.push_back({"cancelAlert", {{"id", id}}});
    if (!isOpen(id)) return false;
    // Closed at once so that it is no longer drawn; the listener hears later.
    auto found = std::find_if(open_.begin(), open_.end(), [id](const Open& open) { return open.dialog.id == id; });
    // Moved out first, because the erase destroys the entry that holds it.
    AlertListener listener = std::move(found->listener);
    open_.erase(found);
    std::erase_if(pending_, [id](const AlertDialog& dialog) { return dialog.id == id; });
    notifyChanged();
    if (listener) {
        // The posted task may outlive this object; once alive_ is gone the lock fails and the
        // listener is not called.
        std::weak_ptr<bool> alive = alive_;
        runtime_.post([alive, listener = std::move(listener)] {
            if (alive.lock()) listener(AlertAnswer::cancel());
        });
    }
    return true;
}

bool Alerts::isOpen(AlertId id) const {
    return std::any_of(open_.begin(), open_.end(), [id](const Open& open) { return open.dialog.id == id; });
}

bool Alerts::press(AlertId id, int index) {
    auto found = std::find_if(open_.begin(), open_.end(), [id](const Open& open) { return open.dialog.id == id; });
    if (found == open_.end()) return false;
    // Checked before close(), so a bad index leaves the dialog open and its listener waiting.
    if (index < 1 || index > static_cast<int>(found->dialog.buttons.size())) return false;
    return close(id, AlertAnswer::clicked(index));
}

bool Alerts::dismiss(AlertId id) { return close(id, AlertAnswer::cancel()); }

// The dialog may be pressed or cancelled before the task runs. close() then no longer finds the id
// and does nothing, so the listener hears one answer.
void Alerts::answerLater(AlertId id, AlertAnswer answer) {
    std::weak_ptr<bool> alive = alive_;
    runtime_.post([this, alive, id, answer] {
        if (alive.lock()) close(id, answer);
    });
}

// Removes the dialog, then runs its listener, which may show the next dialog.
bool Alerts::close(AlertId id, AlertAnswer answer) {
    auto found = std::find_if(open_.begin(), open_.end(), [id](const Open& open) { return open.dialog.id == id; });
    if (found == open_.end()) return false;
    // The listener has to leave open_ before it runs: a show() inside it grows the vector, which
    // can invalidate the found iterator.
    AlertListener listener = std::move(found->listener);
    open_.erase(found);
    std::erase_if(pending_, [id](const AlertDialog& dialog) { return dialog.id == id; });
    calls_.push_back({"alertAnswered", {{"id", id}, {"event", answer.toEvent()}}});
    // The drawer hears of the removal first; a dialog shown by the listener then brings its own
    // notification.
    notifyChanged();
    if (listener) listener(answer);
    return true;
}

void Alerts::notifyChanged() {
    if (changed_) changed_();
}

}  // namespace platform
