// VLNonPreemptionManager: the stepping of cooperative tasks.
#include "vlplinthlibrary/core/VLNonPreemptionManager.h"

#include <algorithm>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLSafeCall.h"
#include "vlplinthlibrary/core/VLTimer.h"

namespace vl {

namespace {

// Runs coroutine tasks in turn on one thread: each step visits the task under a cursor, resumes it
// or finishes it, then moves the cursor on. The task's record is the shared state: it owns the
// root coroutine, remembers the innermost suspended one as the place to resume, and carries the
// waiting flag and the answer of a callback. Awaiters find that record through the promise, so it
// must be linked before a coroutine runs. A waiting task is passed over by the steps and goes on
// from the callback that answers it.
std::string messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown error";
    }
}

TaskRecord& recordOf(std::coroutine_handle<TaskCoroutine::promise_type> self, const char* operation) {
    // The link is set by registerTask for a root coroutine and by TaskCoroutine::await_suspend for
    // a nested one. A throw from here surfaces inside the coroutine at its co_await.
    TaskRecord* record = self.promise().record;
    if (record == nullptr) throw Error(std::string(operation) + " called from an unknown coroutine");
    return *record;
}

}  // namespace

// --- TaskCoroutine -------------------------------------------------------

std::coroutine_handle<> TaskCoroutine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> self) noexcept {
    promise_type& promise = self.promise();
    if (promise.continuation) {
        // The parent becomes the resume point before it runs, because the finished child's frame
        // may be destroyed as soon as the parent goes on. A root has no continuation, so the no-op
        // handle returns control to resumeRecord.
        if (promise.record) promise.record->current = promise.continuation;
        return promise.continuation;
    }
    return std::noop_coroutine();
}

TaskCoroutine& TaskCoroutine::operator=(TaskCoroutine&& other) noexcept {
    if (this != &other) {
        // The old frame is destroyed before the new handle is taken over. The exchange empties the
        // other object, so that one frame never has two owners.
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

TaskCoroutine::~TaskCoroutine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> TaskCoroutine::await_suspend(std::coroutine_handle<promise_type> parent) {
    promise_type& child = handle_.promise();
    // A nested coroutine is created suspended, so the record and the continuation are in place
    // before its first line runs. Returning its handle starts it at once, within the same step,
    // and a later yield inside it is what the next visit resumes.
    child.record = parent.promise().record;
    child.continuation = parent;
    if (child.record) child.record->current = handle_;
    return handle_;
}

void TaskCoroutine::await_resume() {
    // An error in a nested coroutine goes on in the awaiting one, which may catch it; uncaught, it
    // climbs level by level to the root, where resumeRecord finds it.
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

// --- waits -----------------------------------------------------------------

void WaitForCallback::YieldAwaiter::await_suspend(std::coroutine_handle<TaskCoroutine::promise_type> self) {
    // While this flag is set turn() passes the task by; WaitForCallback::resume clears it.
    record->waiting = true;
    record->current = self;
}

nlohmann::json WaitForCallback::YieldAwaiter::await_resume() {
    if (record == nullptr) return nullptr;
    record->preResumed = false;
    // The stored answer is taken out and replaced by null, so a later wait cannot receive it
    // again. A yield whose task record is already gone gives null without suspending.
    return std::exchange(record->resumeValue, nullptr);
}

void WaitForCallback::resume(nlohmann::json values) const {
    std::shared_ptr<TaskRecord> record = record_.lock();
    // The wait holds its task weakly: a callback that arrives after the task was stopped or has
    // ended does nothing.
    if (!record || record->ended()) return;
    record->resumeValue = std::move(values);
    if (!record->waiting) {
        // Answered before the task yielded: its yield goes straight on.
        record->preResumed = true;
        return;
    }
    // Cleared before the task runs, since the task may reach another yield during this very call
    // and set the flag again; clearing it afterwards would lose that second wait.
    record->waiting = false;
    record->manager->resumeRecord(record);
}

bool VLNonPreemptionManager::CheckPreemption::await_suspend(std::coroutine_handle<TaskCoroutine::promise_type> self) {
    TaskRecord& record = recordOf(self, "checkPreemption");
    // Returning false lets the task run straight on. With preeptionChecks at 3 the first two calls
    // go on and the third suspends and restarts the count. The lower bound of 1 also covers
    // parameters changed after registration.
    if (++record.checks < std::max(1, record.params->preeptionChecks)) return false;
    record.checks = 0;
    record.current = self;
    return true;
}

bool VLNonPreemptionManager::CreateWait::await_suspend(std::coroutine_handle<TaskCoroutine::promise_type> self) {
    TaskRecord& record = recordOf(self, "waitForCallback");
    // Nothing is suspended here: await_suspend serves only to reach the task's record through the
    // coroutine handle, and the false result goes straight on to await_resume, which hands out the
    // wait.
    wait = WaitForCallback(record.weak_from_this());
    return false;
}

void VLNonPreemptionManager::RunOutside::await_suspend(std::coroutine_handle<TaskCoroutine::promise_type> self) {
    TaskRecord& record = recordOf(self, "runOutsideCoroutine");
    // The task is marked as waiting before the timer is set, so that steps skip it and the
    // resume() in the timer callback finds a task to wake.
    record.waiting = true;
    record.current = self;
    WaitForCallback wait(record.weak_from_this());
    std::weak_ptr<TaskRecord> alive = record.weak_from_this();
    // The library's delayed call, untracked: a cancel-all must not strand the task.
    record.manager->context().get<VLTimer>().performWithDelay(0, [this, wait, alive](const TimerFiring&) {
        // This awaiter lives in the coroutine frame, which the record owns. Once the record has
        // expired, the captured this no longer points to anything, so the check has to come before
        // function is touched.
        if (alive.expired()) return;
        try {
            function();
        } catch (...) {
            error = std::current_exception();  // raised inside the task when it goes on
        }
        wait.resume();
    }, false);
}

void VLNonPreemptionManager::RunOutside::await_resume() {
    if (error) std::rethrow_exception(error);
}

// --- manager -------------------------------------------------------------

std::shared_ptr<VLNonPreemptionManager> VLNonPreemptionManager::create(Context& context, Config config) {
    return std::make_shared<VLNonPreemptionManager>(context, std::move(config));
}

VLNonPreemptionManager::VLNonPreemptionManager(Context& context, Config config)
    : context_(context), config_(std::move(config)) {}

void VLNonPreemptionManager::registerTask(std::shared_ptr<TaskParams> taskParams) {
    if (!taskParams) throw Error("taskParams for registerTask must be a table");
    // The correction is written into the caller's own parameters, which the record shares.
    if (taskParams->preeptionChecks < 1) taskParams->preeptionChecks = 1;
    auto record = std::make_shared<TaskRecord>();
    record->manager = this;
    record->params = taskParams;
    if (taskParams->task) {
        try {
            record->root = taskParams->task();
        } catch (const std::exception& failure) {
            // A task function that throws while creating its coroutine is still listed; its next
            // visit finds the error and calls onError. An entry without a task function has no
            // root, counts as ended and so completes at its first visit.
            record->error = failure.what();
        }
    }
    if (auto handle = record->root.handle()) {
        // The promise points back to the record without owning it, which holds because the record
        // owns the frame. The body has not started yet; the first visit resumes it from the top.
        handle.promise().record = record.get();
        record->current = handle;
    }
    tasks_.push_back(std::move(record));
}

void VLNonPreemptionManager::stopTask(const std::shared_ptr<TaskParams>& taskParams) {
    // Compares the pointer, not the contents, and takes the first match: parameters registered
    // twice need two calls.
    auto it = std::find_if(tasks_.begin(), tasks_.end(),
                           [&](const std::shared_ptr<TaskRecord>& record) { return record->params == taskParams; });
    if (it != tasks_.end()) remove(it->get());
}

void VLNonPreemptionManager::remove(const TaskRecord* record) {
    auto it = std::find_if(tasks_.begin(), tasks_.end(),
                           [&](const std::shared_ptr<TaskRecord>& listed) { return listed.get() == record; });
    if (it == tasks_.end()) return;
    const int index = static_cast<int>(it - tasks_.begin());
    std::shared_ptr<TaskRecord> keep = *it;  // a running task may stop itself
    tasks_.erase(it);
    // Visiting B at position 1 of A, B, C, a removal of B sets the cursor to 0 and the increment
    // in turn() brings it back to 1, where C now stands. Removing the first task can leave the
    // cursor at -1, which turn() tolerates.
    if (index <= cursor_) --cursor_;  // the task sliding into the freed place is visited next
}

void VLNonPreemptionManager::step() {
    // A task or callback that calls step() from within a step is ignored, so turns never nest and
    // the cursor moves once per step.
    if (stepping_) return;
    stepping_ = true;
    try {
        turn();
    } catch (const std::exception& failure) {
        sendErrorMessage(context_, failure.what(), "\nstack traceback:\n\t[VLNonPreemptionManager step]");
    }
    stepping_ = false;
}

void VLNonPreemptionManager::turn() {
    if (cursor_ >= 0 && cursor_ < static_cast<int>(tasks_.size())) {
        // A copy of the pointer, because the task or its callbacks may change the list during the
        // visit.
        std::shared_ptr<TaskRecord> record = tasks_[static_cast<size_t>(cursor_)];
        if (!record->waiting) {
            if (record->ended() || record->error) {
                finish(record);
            } else {
                resumeRecord(record);
            }
        }
    }
    // The cursor moves on even when the visited task was waiting, so a waiting task still uses up
    // its step: among three tasks each gets one visit in three steps.
    ++cursor_;
    if (cursor_ >= static_cast<int>(tasks_.size())) cursor_ = 0;
}

void VLNonPreemptionManager::finish(const std::shared_ptr<TaskRecord>& record) {
    // Removed before its callbacks run: a callback that raises cannot make
    // the task come round and raise again on every later visit.
    remove(record.get());
    const std::shared_ptr<TaskParams> params = record->params;
    safeCall(context_, [&] {
        if (record->error) {
            if (params->onError) params->onError(*record->error);
        } else if (params->onComplete) {
            params->onComplete();
        }
    });
    // Tested after the callbacks, so a callback that registers a follow-up task prevents the empty
    // notice. stopTask does not come through here and gives no such notice.
    if (tasks_.empty() && config_.onEmptyCallback) safeCall(context_, [&] { config_.onEmptyCallback(); });
}

std::string VLNonPreemptionManager::tracebackOf(const TaskRecord& record) {
    return "\nstack traceback:\n\t[task '" + record.params->name + "']";
}

void VLNonPreemptionManager::resumeRecord(const std::shared_ptr<TaskRecord>& record) {
    // Holds the record, and with it the coroutine frame, until resume() has returned, even if the
    // task removes itself from the list while running.
    std::shared_ptr<TaskRecord> keep = record;
    if (record->ended() || !record->current) return;
    record->current.resume();
    if (!record->ended()) return;
    const std::exception_ptr error = record->root.handle().promise().error;
    // The error is reported once, here, and stored; onError receives the stored text later, when
    // turn() visits the ended task and calls finish().
    if (!error || record->error) return;
    const std::string message = messageOf(error);
    const std::string traceback = tracebackOf(*record);
    record->error = message + traceback;
    sendErrorMessage(context_, message, traceback);
}

}  // namespace vl
