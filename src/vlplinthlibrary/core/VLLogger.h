// VLLogger: levelled logging for debug builds. Every message goes to the
// console and is appended to "log.txt" in the documents directory (the file
// is opened once and appended to, never rewritten). In release builds the
// levelled operations do nothing; `customPrint` prints in every build.
#pragma once

#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vl {

class Context;

// Logger levels (their values are the texts of the levels).
inline constexpr std::string_view kLoggerInfo = "LoggerInfo";
inline constexpr std::string_view kLoggerWarning = "LoggerWarning";
inline constexpr std::string_view kLoggerError = "LoggerError";
inline constexpr std::string_view kLoggerCritical = "LoggerCritical";
inline constexpr std::string_view kLoggerDebug = "LoggerInfo";  // debug messages are info messages

// One argument of a log call: a text, a table (printed on the console only),
// or absent (ends the argument list, like a missing value).
class LogArg {
public:
    LogArg(const char* text) : text_(text) {}
    LogArg(std::string_view text) : text_(text) {}
    LogArg(const std::string& text) : text_(text) {}
    LogArg(double number);
    LogArg(int number) : LogArg(static_cast<double>(number)) {}
    LogArg(bool value) : text_(value ? "true" : "false") {}
    static LogArg table(const nlohmann::json& value);
    static LogArg absent();

    bool isTable() const { return table_ != nullptr; }
    bool isAbsent() const { return absent_; }
    const std::string& text() const { return text_; }
    const nlohmann::json& tableValue() const { return *table_; }

private:
    LogArg() = default;
    std::string text_;
    std::shared_ptr<const nlohmann::json> table_;
    bool absent_ = false;
};

using LogArgs = std::initializer_list<LogArg>;

class VLLogger {
public:
    // Receives console text; `endLine` tells whether the piece ends a line.
    using Console = std::function<void(std::string_view text, bool endLine)>;

    explicit VLLogger(Context& context);
    ~VLLogger();

    // Decides debug or release from `debug` of configVL; made once, when the
    // module is loaded. Debug also makes the console unbuffered.
    void configureFromContext();
    void setDebug(bool debug) { debug_ = debug; }
    bool isDebug() const { return debug_; }
    void setConsole(Console console) { console_ = std::move(console); }

    void info(LogArgs args);
    void warning(LogArgs args);
    void error(LogArgs args);
    // `level` one of the kLogger... texts; any other text is itself logged
    // at info and the rest is dropped.
    void log(std::string_view level, LogArgs args);

    // The printing behind every level, in every build: an empty line, then
    // "<label>:<position>: " and each argument; texts are also appended to
    // "log.txt".
    void customPrint(std::string_view label, LogArgs args);
    // A plain console line (not written to the log file).
    void printLine(std::string_view text);
    // A console line of debug builds only: an absence that is expected where
    // the game runs (a native plug-in a desktop never has), which a player
    // could do nothing about.
    void debugLine(std::string_view text);

private:
    void write(std::string_view text, bool endLine);
    void appendToLogFile(std::string_view line);

    Context& context_;
    bool debug_ = false;
    Console console_;
    std::ofstream logFile_;
    bool logFileFailed_ = false;
};

}  // namespace vl
