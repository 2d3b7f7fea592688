// Alerts: native alert dialogs (a title, a message, one or more buttons).
// The answer is the 1-based index of the pressed button, or "cancelled".
// Answers never arrive inside show(): a press comes from the player (the
// window's drawer calls press()), a scripted or headless answer on a later
// frame. Dialogs wait in a queue that the display layer draws, front first.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/NativeMode.h"

namespace platform {

class Runtime;

using AlertId = std::uint64_t;

struct AlertAnswer {
    bool cancelled = false;
    int index = 0;  // 1-based index of the pressed button; 0 when cancelled

    static AlertAnswer clicked(int buttonIndex) { return {false, buttonIndex}; }
    static AlertAnswer cancel() { return {true, 0}; }
    // The event record the library's listeners read: {"name": "completion",
    // "action": "clicked", "index": n} or {"action": "cancelled"}.
    nlohmann::json toEvent() const;
};

using AlertListener = std::function<void(const AlertAnswer&)>;

struct AlertDialog {
    AlertId id = 0;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
};

struct AlertsParams {
    NativeMode mode = NativeMode::Desktop;
    // Headless mode: the button every dialog answers (1-based); an index past
    // the dialog's buttons, or 0, answers "cancelled".
    int headlessButton = 1;
};

class Alerts {
public:
    explicit Alerts(Runtime& runtime, AlertsParams params = {});
    Alerts(const Alerts&) = delete;
    Alerts& operator=(const Alerts&) = delete;
    ~Alerts();

    // Shows a dialog; a dialog without buttons gets one "OK" button.
    AlertId show(std::string title, std::string message, std::vector<std::string> buttons,
                 AlertListener listener = {});
    // Dismisses a dialog still open; its listener hears "cancelled" on a later
    // frame. Answers false for an unknown or already answered dialog.
    bool cancel(AlertId id);

    // --- the queue the window draws ---
    const std::deque<AlertDialog>& pending() const { return pending_; }
    const AlertDialog* front() const { return pending_.empty() ? nullptr : &pending_.front(); }
    bool isOpen(AlertId id) const;
    // The player pressed button `index` (1-based) of a dialog: it closes and
    // its listener runs now. False for an unknown dialog or a bad index.
    bool press(AlertId id, int index);
    // The player dismissed a dialog without a button (the back key).
    bool dismiss(AlertId id);
    // Called whenever the queue changes, so a drawer can redraw.
    void setChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

    // --- scripted mode ---
    // Answers for the next dialogs, in the order they are shown. A dialog
    // shown with no answer left waits for press() or cancel().
    void scriptAnswer(AlertAnswer answer) { script_.push_back(answer); }
    void scriptClick(int index) { scriptAnswer(AlertAnswer::clicked(index)); }
    void scriptCancel() { scriptAnswer(AlertAnswer::cancel()); }
    size_t scriptedAnswersLeft() const { return script_.size(); }
    // Every dialog ever shown, in order (all modes).
    const std::vector<AlertDialog>& shown() const { return shown_; }
    const std::vector<NativeCall>& calls() const { return calls_; }

    NativeMode mode() const { return params_.mode; }

private:
    struct Open {
        AlertDialog dialog;
        AlertListener listener;
    };

    void answerLater(AlertId id, AlertAnswer answer);
    bool close(AlertId id, AlertAnswer answer);
    void notifyChanged();

    Runtime& runtime_;
    AlertsParams params_;
    std::deque<AlertDialog> pending_;
    std::vector<Open> open_;
    std::deque<AlertAnswer> script_;
    BoundedLog<AlertDialog> shown_;
    CallLog calls_;
    std::function<void()> changed_;
    AlertId nextId_ = 1;
    std::shared_ptr<bool> alive_;
};

}  // namespace platform
