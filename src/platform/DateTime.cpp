/*
 * Converts between epoch seconds and calendar fields through std::tm. Breakdown and formatting
 * both start from toTm(), and fromTm() then shifts the C library's offsets to the ranges of
 * DateParts; makeLocalTime() undoes those shifts.
 */
#include "platform/DateTime.h"

#include <cmath>
#include <ctime>

namespace platform {

namespace {

DateParts fromTm(const std::tm& tm) {
    DateParts parts;
    parts.year = tm.tm_year + 1900;
    parts.month = tm.tm_mon + 1;
    parts.day = tm.tm_mday;
    parts.hour = tm.tm_hour;
    parts.minute = tm.tm_min;
    parts.second = tm.tm_sec;
    parts.weekday = tm.tm_wday + 1;
    parts.yearday = tm.tm_yday + 1;
    parts.isDst = tm.tm_isdst > 0;
    return parts;
}

std::tm toTm(double seconds, bool utc) {
    // Rounds toward the past: -0.5 becomes -1, the last second of 1969 in UTC, where a bare cast
    // would give 0.
    std::time_t whole = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    if (utc) {
        gmtime_r(&whole, &tm);
    } else {
        localtime_r(&whole, &tm);
    }
    return tm;
}

}  // namespace

DateParts localDate(double seconds) { return fromTm(toTm(seconds, false)); }

DateParts utcDate(double seconds) { return fromTm(toTm(seconds, true)); }

double makeLocalTime(const DateParts& parts) {
    std::tm tm{};
    tm.tm_year = parts.year - 1900;
    tm.tm_mon = parts.month - 1;
    tm.tm_mday = parts.day;
    tm.tm_hour = parts.hour;
    tm.tm_min = parts.minute;
    tm.tm_sec = parts.second;
    // Lets mktime work out whether daylight saving applies; parts.isDst is not consulted.
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

std::string formatTime(std::string_view format, double seconds, bool utc) {
    std::tm tm = toTm(seconds, utc);
    std::string pattern(format);
    char buffer[256];
    size_t length = std::strftime(buffer, sizeof buffer, pattern.c_str(), &tm);
    // When the text and its NUL exceed the buffer, strftime returns 0 and the result is empty.
    return std::string(buffer, length);
}

}  // namespace platform
