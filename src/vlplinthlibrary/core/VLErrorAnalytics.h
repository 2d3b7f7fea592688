// VLErrorAnalytics: the front of non-fatal error reports. `init` loads the
// crash reporter module ("<libPath>VLCrashlytics") and starts it;
// `sendErrorMessage` hands a description and a stack trace straight to it,
// and in debug builds also shows them as a recoverable error.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "vlplinthlibrary/core/VLSourceLocation.h"

namespace vl {

class Context;

// What the error front needs of the crash reporter module.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    virtual void init() {}
    virtual void logVeskException(const std::string& description, const std::string& traceback) = 0;
};

class VLErrorAnalytics {
public:
    // Shows a recoverable error (description, traceback) to the developer.
    using Presenter = std::function<void(const std::string&, const std::string&)>;

    explicit VLErrorAnalytics(Context& context);

    void init();
    bool isInitialised() const { return reporter_ != nullptr; }
    // An empty traceback means the stack of the caller.
    void sendErrorMessage(const std::string& description, const std::string& traceback = {},
                          SourceLocation where = SourceLocation::current());
    // The debug alert; by default the helpers' recoverable-error alert.
    void setRecoverableErrorPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

private:
    bool debugBuild() const;

    Context& context_;
    std::shared_ptr<CrashReporter> reporter_;
    Presenter presenter_;
};

// Shorthand for the context's error front.
void sendErrorMessage(Context& context, const std::string& description, const std::string& traceback = {},
                      SourceLocation where = SourceLocation::current());

}  // namespace vl
