// VLLogger: console and "log.txt" logging.
#include "vlplinthlibrary/core/VLLogger.h"

#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLHelpers.h"

namespace vl {

namespace {

// Turns log arguments into text and prints them under a label, one numbered argument at a time.
// The levelled methods check the debug flag and hand over to customPrint, which sends its output
// through one replaceable console function and appends plain texts to a log file. That file is
// opened at the first text logged, and a failed opening is remembered.
std::string numberText(double number) {
    // Whole numbers below 1e15 print as integers, so 3.0 becomes "3" while 2.5 stays "2.5". The
    // bound keeps the cast within long long; NaN and infinity go to fmt.
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15) {
        return fmt::format("{}", static_cast<long long>(number));
    }
    return fmt::format("{}", number);
}

}  // namespace

LogArg::LogArg(double number) : text_(numberText(number)) {}

LogArg LogArg::table(const nlohmann::json& value) {
    LogArg arg;
    // The table is copied once and then shared by copies of the argument, so later changes to the
    // caller's table do not show in the log.
    arg.table_ = std::make_shared<const nlohmann::json>(value);
    return arg;
}

LogArg LogArg::absent() {
    LogArg arg;
    arg.absent_ = true;
    return arg;
}

VLLogger::VLLogger(Context& context) : context_(context) {
    console_ = [](std::string_view text, bool endLine) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (endLine) std::fputc('\n', stdout);
    };
    if (const auto* root = context_.find<VLConfigRoot>()) debug_ = root->configVL.debug;
}

VLLogger::~VLLogger() = default;

void VLLogger::configureFromContext() {
    const auto* root = context_.find<VLConfigRoot>();
    debug_ = root != nullptr && root->configVL.debug;
    // Unbuffered output reaches the console at once, even if the process crashes right after.
    if (debug_) std::setvbuf(stdout, nullptr, _IONBF, 0);
}

void VLLogger::info(LogArgs args) {
    if (debug_) customPrint("INFO", args);
}

void VLLogger::warning(LogArgs args) {
    if (debug_) customPrint("WARNING", args);
}

void VLLogger::error(LogArgs args) {
    if (debug_) customPrint("ERROR", args);
}

void VLLogger::log(std::string_view level, LogArgs args) {
    if (level == kLoggerInfo) return info(args);
    if (level == kLoggerWarning) return warning(args);
    if (level == kLoggerError) return error(args);
    if (level == kLoggerCritical) {
        if (debug_) customPrint("CRITICAL", args);
        return;
    }
    // For example, log("Hello", {1, 2}) prints "INFO:1: Hello".
    info({LogArg(level)});
}

void VLLogger::customPrint(std::string_view label, LogArgs args) {
    write("", true);
    int position = 1;
    for (const LogArg& arg : args) {
        // An absent argument ends the list instead of being skipped: {"a", absent, "b"} prints
        // just "a".
        if (arg.isAbsent()) break;
        write(fmt::format("{}:{}: ", label, position), false);
        if (arg.isTable()) {
            // The label was written without a line end, so the table's first line follows it on
            // the same line.
            printTable(arg.tableValue(), {}, [this](const std::string& line) { write(line, true); });
        } else {
            write(arg.text(), true);
            appendToLogFile(arg.text());
        }
        ++position;
    }
}

void VLLogger::printLine(std::string_view text) { write(text, true); }

void VLLogger::debugLine(std::string_view text) {
    if (debug_) write(text, true);
}

void VLLogger::write(std::string_view text, bool endLine) {
    // An empty console function silences the output; calling it would throw.
    if (console_) console_(text, endLine);
}

void VLLogger::appendToLogFile(std::string_view line) {
    if (!logFile_.is_open()) {
        // After one failed opening there are no further tries, so the warning below appears once.
        if (logFileFailed_) return;
        // The stream cannot set permissions, so a POSIX call makes the file first. Its mode counts
        // only for a new file, hence the fchmod.
        const auto path = context_.files().pathFor("log.txt");
        // The log is the player's alone (0600), a file left by an earlier build too.
        if (const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600); made >= 0) {
            ::fchmod(made, 0600);
            ::close(made);
        }
        logFile_.open(path, std::ios::out | std::ios::app | std::ios::binary);
        if (!logFile_.is_open()) {
            logFileFailed_ = true;
            write("WARNING : VLLogger: cannot open log.txt for appending", true);
            return;
        }
    }
    logFile_ << line << '\n';
    // Flushing after each line keeps it in the file if the process crashes later.
    logFile_.flush();
}

}  // namespace vl
