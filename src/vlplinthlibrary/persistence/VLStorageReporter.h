// VLStorageReporter: where the persistence services send their reports. Until
// the error-reporting front is wired in, reports go to stderr; start-up sets
// `sendErrorMessage` to the front's own, tests set both to capture lines.
#pragma once

#include <functional>
#include <string>

namespace vl {

class Context;

class VLStorageReporter {
public:
    explicit VLStorageReporter(Context&) {}
    VLStorageReporter() = default;

    // A recoverable failure (a file that does not decode, a failed save).
    std::function<void(const std::string&)> sendErrorMessage;
    // A plain log line (ignored writes, warnings).
    std::function<void(const std::string&)> print;
    // Where a save that failed is said aloud; stderr when unset, in every build.
    std::function<void(const std::string&)> printFailedSave;

    void error(const std::string& message) const;
    void log(const std::string& message) const;
    void aloud(const std::string& message) const;
    // A save that did not reach the disk: said aloud (printFailedSave, else
    // stderr, whatever the build), then reported like an error.
    void failedSave(const std::string& message) const { aloud(message); }
    // Stored data lost for now (a damaged table the service runs without):
    // said aloud like a failed save.
    void damaged(const std::string& message) const { aloud(message); }
};

// The context's reporter (made on first use).
VLStorageReporter& storageReporter(Context& context);

}  // namespace vl
