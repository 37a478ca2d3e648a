#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <optional>
#include <string>

class KelSystemInfo {
public:
    // Calendar date and time; written as "dd.mm.yyyy hh:mm".
    struct Time {
        Time() = default;
        Time(std::uint8_t day_, std::uint8_t month_, std::uint16_t year_, std::uint8_t hour_,
             std::uint8_t minute_, std::uint8_t second_, std::uint16_t dayOfYear_)
            : day(day_), month(month_), year(year_), hour(hour_), minute(minute_), second(second_),
              dayOfYear(dayOfYear_)
        {
        }
        bool operator==(const Time &) const = default;

        std::uint8_t day = 0;
        std::uint8_t month = 0; // 1 to 12
        std::uint16_t year = 0; // full year
        std::uint8_t hour = 0;
        std::uint8_t minute = 0;
        std::uint8_t second = 0;
        std::uint16_t dayOfYear = 0; // 0-based
    };

    static Time now();
    // The calendar time that now() and every other "now" of the program
    // read. A fixed value replaces the system clock until it is cleared
    // (std::nullopt), so tests can write dated texts byte for byte.
    static std::time_t calendarTime();
    static void setFixedCalendarTime(std::optional<std::time_t> fixed);
    // The user the process runs as; empty when the system does not say.
    static std::string getUserName();
    static long getProcessId();
    static std::clock_t clock();
    static void sleep(std::chrono::milliseconds duration);
    static void sleep(unsigned milliseconds) { sleep(std::chrono::milliseconds(milliseconds)); }
};

// Writes day, month, year, hour and minute: "05.03.2024 09:07".
std::ostream &operator<<(std::ostream &os, const KelSystemInfo::Time &time);

// Reads blank-separated words in which "." and ":" also separate numbers, and
// takes the first five numbers as day, month, year, hour and minute; words
// without a number are passed over; second and day of the year become 0.
// When the text ends before five numbers were found, the fields not read are 0
// and the stream is left failed, so a caller can tell a partial time.
std::istream &operator>>(std::istream &is, KelSystemInfo::Time &time);
