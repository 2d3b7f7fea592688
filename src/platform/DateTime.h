// DateTime: calendar breakdown of wall-clock seconds, its inverse and
// strftime-style formatting, in local time or UTC.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct DateParts {
    int year = 1970;
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 1;  // 1 = Sunday .. 7 = Saturday
    int yearday = 1;  // 1..366
    bool isDst = false;
};

DateParts localDate(double seconds);
DateParts utcDate(double seconds);
// Seconds since the epoch of a local calendar date (fields out of range are
// normalised, as mktime does; weekday and yearday are ignored).
double makeLocalTime(const DateParts& parts);
std::string formatTime(std::string_view format, double seconds, bool utc = false);

}  // namespace platform
