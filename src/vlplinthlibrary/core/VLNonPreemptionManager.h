// VLNonPreemptionManager: cooperative tasks on the event thread. A task body
// is a C++20 coroutine (TaskCoroutine); its owner calls step() once per frame
// and each step resumes one task until it yields, the tasks taking turns in
// registration order. Inside a task:
//   co_await VLNonPreemptionManager::checkPreemption();        // give up the step
//   auto wait = co_await VLNonPreemptionManager::createWaitForCallback();
//   nlohmann::json answer = co_await wait.yield();             // until wait.resume(...)
//   co_await VLNonPreemptionManager::runOutsideCoroutine(fn);  // fn on a 0 ms timer
//   co_await someOtherTaskCoroutine();                         // nested, same task
// A task that ends is noticed at its next visit, when its callback runs.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vl {

class Context;
class VLNonPreemptionManager;
struct TaskRecord;

class TaskCoroutine {
public:
    struct promise_type {
        TaskRecord* record = nullptr;
        std::coroutine_handle<> continuation;  // the awaiting coroutine of a nested one
        std::exception_ptr error;

        TaskCoroutine get_return_object() {
            return TaskCoroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    TaskCoroutine() = default;
    explicit TaskCoroutine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    TaskCoroutine(TaskCoroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    TaskCoroutine& operator=(TaskCoroutine&& other) noexcept;
    TaskCoroutine(const TaskCoroutine&) = delete;
    TaskCoroutine& operator=(const TaskCoroutine&) = delete;
    ~TaskCoroutine();

    // Awaiting a coroutine runs it inside the awaiting task; its yields are the task's.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume();

    std::coroutine_handle<promise_type> handle() const { return handle_; }

private:
    std::coroutine_handle<promise_type> handle_;
};

// The cooperative task shape; its identity names the task for stopTask.
struct TaskParams {
    std::string name;  // a label for the caller
    std::function<TaskCoroutine()> task;
    std::function<void()> onComplete;
    // The error message followed by the task's stack trace.
    std::function<void(const std::string&)> onError;
    int preeptionChecks = 1;  // checkPreemption calls per yield
};

struct TaskRecord : std::enable_shared_from_this<TaskRecord> {
    VLNonPreemptionManager* manager = nullptr;
    std::shared_ptr<TaskParams> params;
    TaskCoroutine root;
    std::coroutine_handle<> current;  // the innermost suspended coroutine
    int checks = 0;
    bool waiting = false;
    bool preResumed = false;  // resumed before it yielded
    nlohmann::json resumeValue;
    std::optional<std::string> error;

    bool ended() const { return !root.handle() || root.handle().done(); }
};

// The pair of functions of a wait for a callback.
class WaitForCallback {
public:
    struct YieldAwaiter {
        TaskRecord* record = nullptr;  // the frame that awaits is owned by the record
        bool await_ready() const noexcept { return record == nullptr || record->preResumed; }
        void await_suspend(std::coroutine_handle<TaskCoroutine::promise_type> self);
        nlohmann::json await_resume();
    };

    WaitForCallback() = default;
    explicit WaitForCallback(std::weak_ptr<TaskRecord> record) : record_(std::move(record)) {}
    // Suspends the task until resume(); skipped by the steps meanwhile.
    YieldAwaiter yield() const { return YieldAwaiter{record_.lock().get()}; }
    // Resumes the waiting task at once, inside the caller; `values` become
    // the answer of yield. Nothing when the task is gone.
    void resume(nlohmann::json values = nullptr) const;

private:
    std::weak_ptr<TaskRecord> record_;
};

class VLNonPreemptionManager : public std::enable_shared_from_this<VLNonPreemptionManager> {
public:
    struct Config {
        std::function<void()> onEmptyCallback;
    };

    static std::shared_ptr<VLNonPreemptionManager> create(Context& context, Config config = {});
    VLNonPreemptionManager(Context& context, Config config);

    void registerTask(std::shared_ptr<TaskParams> taskParams);
    // Removes the task of these very parameters without any callback.
    void stopTask(const std::shared_ptr<TaskParams>& taskParams);
    bool isEmpty() const { return tasks_.empty(); }
    size_t taskCount() const { return tasks_.size(); }
    void step();

    struct CheckPreemption {
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<TaskCoroutine::promise_type> self);
        void await_resume() const noexcept {}
    };
    struct CreateWait {
        WaitForCallback wait;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<TaskCoroutine::promise_type> self);
        WaitForCallback await_resume() { return wait; }
    };
    struct RunOutside {
        std::function<void()> function;
        std::exception_ptr error;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<TaskCoroutine::promise_type> self);
        void await_resume();
    };
    static CheckPreemption checkPreemption() { return {}; }
    static CreateWait createWaitForCallback() { return {}; }
    static RunOutside runOutsideCoroutine(std::function<void()> function) { return RunOutside{std::move(function), {}}; }

    // Runs a task until its next yield or its end; reports an error it raised.
    void resumeRecord(const std::shared_ptr<TaskRecord>& record);
    Context& context() { return context_; }

private:
    void turn();
    void finish(const std::shared_ptr<TaskRecord>& record);
    void remove(const TaskRecord* record);
    static std::string tracebackOf(const TaskRecord& record);

    Context& context_;
    Config config_;
    std::vector<std::shared_ptr<TaskRecord>> tasks_;
    int cursor_ = 0;  // 0-based position of the next visit
    bool stepping_ = false;
};

}  // namespace vl
