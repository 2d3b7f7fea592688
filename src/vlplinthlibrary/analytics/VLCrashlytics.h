// VLCrashlytics: crash reporting over the crash-reporter plug-in
// ("plugin.crashlytics"). Every "unhandledError" runtime event becomes a
// non-fatal report with the error text and the stack parsed from its
// traceback text; a per-run error counter is kept in the custom key
// "Vesk Errors This Session". Without the plug-in every report is a silent
// no-op (the counter still counts). Also makes traceback texts of the C++
// stack (backtrace(3), symbols demangled) for errors that carry none.
#pragma once

#include "vlplinthlibrary/core/VLTraceback.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Events.h"
#include "vlplinthlibrary/analytics/VLNativeCalls.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"

namespace vl {

class Context;

class VLCrashlytics : public CrashReporter {
public:
    static constexpr const char* kPluginName = "plugin.crashlytics";
    static constexpr const char* kErrorCountKey = "Vesk Errors This Session";
    // Shows an error on screen in debug builds (message, traceback, recoverable).
    using Presenter = std::function<void(const std::string&, const std::string&, bool recoverable)>;

    explicit VLCrashlytics(Context& context);
    ~VLCrashlytics() override = default;

    void init() override;
    nlohmann::json log(const std::string& message);
    nlohmann::json setString(const std::string& key, const std::string& value);
    nlohmann::json setBool(const std::string& key, bool value);
    nlohmann::json setFloat(const std::string& key, double value);
    nlohmann::json setInt(const std::string& key, long long value);
    nlohmann::json setUserIdentifier(const std::string& id);
    nlohmann::json setUserName(const std::string& name);
    nlohmann::json setUserEmail(const std::string& email);
    nlohmann::json crash();

    // Absent parts get defaults: a fixed message, the caller's stack.
    nlohmann::json logVeskException(const std::optional<std::string>& message,
                                    const std::optional<std::string>& traceback);
    void logVeskException(const std::string& message, const std::string& traceback) override {
        logVeskException(std::optional<std::string>(message), std::optional<std::string>(traceback));
    }

    // The stack of a traceback text, innermost first: [{file, line, location}].
    static nlohmann::json parseTraceback(const std::string& traceback, bool ios);
    int errorCount() const { return errorCount_; }
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

private:
    void onUnhandledError(const platform::Event& event);
    bool debugBuild() const;
    bool ios() const;

    Context& context_;
    NativePlugin plugin_;
    int errorCount_ = 0;
    platform::ScopedListener errorListener_;
    Presenter presenter_;
};


// For an exception caught at the event loop: dispatches "unhandledError"
// {errorMessage, stackTrace (the C++ stack at the catch), safeCall = false}.
void reportUncaughtException(Context& context, const std::exception& error);

}  // namespace vl
