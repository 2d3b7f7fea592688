// VLErrorAnalytics: non-fatal error reports to the crash reporter.
#include "vlplinthlibrary/core/VLErrorAnalytics.h"

#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLSafeCall.h"

namespace vl {

// Hands a non-fatal error to the crash reporter when one is loaded, and in debug builds also to a
// presenter callback. init fills reporter_ through the module registry; until then
// sendErrorMessage skips the reporter and, in debug builds, leaves a console line instead. The
// default presenter looks up the logger when an error arrives, not at construction.
VLErrorAnalytics::VLErrorAnalytics(Context& context) : context_(context) {
    // The developer alert of the helpers: printed through the logger's
    // console and shown as a native alert.
    presenter_ = [this](const std::string& description, const std::string& traceback) {
        showRecoverableError(description, traceback,
                             [this](const std::string& line) { context_.get<VLLogger>().printLine(line); },
                             nativeAlertPresenter(context_));
    };
}

bool VLErrorAnalytics::debugBuild() const {
    const auto* root = context_.find<VLConfigRoot>();
    return root != nullptr && root->configVL.debug;
}

void VLErrorAnalytics::init() {
    const auto* root = context_.find<VLConfigRoot>();
    // The prefix is joined as it stands, so it must end in its own dot: the fallback gives
    // "vlplinthlibrary.VLCrashlytics".
    const std::string libPath = root ? root->configVL.libPath : "vlplinthlibrary.";
    // Loaded before the library's loader exists: a plain load of the registry.
    ModuleLoadResult loaded = context_.get<VLModuleRegistry>().load(libPath + "VLCrashlytics");
    auto reporter = loaded.module.as<CrashReporter>();
    // An empty result leaves reporter_ as it was, and sendErrorMessage copes with a null one.
    if (!reporter) return;
    reporter_ = reporter;
    reporter_->init();
}

void VLErrorAnalytics::sendErrorMessage(const std::string& description, const std::string& traceback,
                                        SourceLocation where) {
    const std::string trace = traceback.empty() ? tracebackAt(where) : traceback;
    if (reporter_) {
        reporter_->logVeskException(description, trace);
    } else if (debugBuild()) {
        context_.get<VLLogger>().printLine("VLErrorAnalytics.sendErrorMessage called with no VLCrashlytics!");
    }
    // Gets the resolved trace, not the argument, and runs whether or not a reporter took the
    // error.
    if (debugBuild() && presenter_) presenter_(description, trace);
}

void sendErrorMessage(Context& context, const std::string& description, const std::string& traceback,
                      SourceLocation where) {
    context.get<VLErrorAnalytics>().sendErrorMessage(description, traceback, where);
}

}  // namespace vl
