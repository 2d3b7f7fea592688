// VLStorageReporter: report routing of the persistence services.
#include "vlplinthlibrary/persistence/VLStorageReporter.h"

#include <cstdio>

#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

// Sends each report to its hook when one is set, else to a standard stream: stderr for errors and
// failed saves, stdout for log lines. Hooks are looked at on every call, so they may be set later.
void VLStorageReporter::error(const std::string& message) const {
    if (sendErrorMessage) {
        sendErrorMessage(message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.c_str());
}

void VLStorageReporter::log(const std::string& message) const {
    if (print) {
        print(message);
        return;
    }
    std::fprintf(stdout, "%s\n", message.c_str());
}

void VLStorageReporter::aloud(const std::string& message) const {
    if (printFailedSave) {
        printFailedSave(message);
    } else {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
    // Checked here instead of calling error, which would print the line to stderr a second time
    // when neither hook is set.
    if (sendErrorMessage) sendErrorMessage(message);
}

VLStorageReporter& storageReporter(Context& context) { return context.get<VLStorageReporter>(); }

}  // namespace vl
