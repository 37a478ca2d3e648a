/*
 * Supplies calendar time, user and process data, and converts Time to and from text. now() takes
 * its date from calendarTime(), so a value set with setFixedCalendarTime() reaches it too. The
 * stream operators form a pair: >> reads back what << writes, leaving seconds and day of the year
 * at 0.
 */
#include "KelSystemInfo.h"

#include <array>
#include <atomic>
#include <iomanip>
#include <istream>
#include <ostream>
#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> clockFixed{false};
std::atomic<std::time_t> fixedTime{0};

} // namespace

std::time_t KelSystemInfo::calendarTime()
{
    return clockFixed ? fixedTime.load() : std::time(nullptr);
}

void KelSystemInfo::setFixedCalendarTime(std::optional<std::time_t> fixed)
{
    // Stored before the flag, so a thread that sees the clock become fixed also finds the time to
    // use.
    fixedTime = fixed.value_or(0);
    clockFixed = fixed.has_value();
}

KelSystemInfo::Time KelSystemInfo::now()
{
    std::time_t t = calendarTime();
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts months from 0 and years from 1900: tm_mon 2 and tm_year 124 become 3 and 2024.
    return Time(static_cast<std::uint8_t>(local.tm_mday), static_cast<std::uint8_t>(local.tm_mon + 1),
                static_cast<std::uint16_t>(local.tm_year + 1900), static_cast<std::uint8_t>(local.tm_hour),
                static_cast<std::uint8_t>(local.tm_min), static_cast<std::uint8_t>(local.tm_sec),
                static_cast<std::uint16_t>(local.tm_yday));
}

std::string KelSystemInfo::getUserName()
{
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd *result = nullptr;
    // A user without an entry gives return value 0 and a null result, so both are checked.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result ||
        !result->pw_name)
        return {};
    std::string name = result->pw_name;
    // The name has always been read into a buffer of 199 characters.
    if (name.size() > 199)
        name.resize(199);
    return name;
}

long KelSystemInfo::getProcessId()
{
    return static_cast<long>(::getpid());
}

std::clock_t KelSystemInfo::clock()
{
    return std::clock();
}

void KelSystemInfo::sleep(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

std::ostream &operator<<(std::ostream &os, const KelSystemInfo::Time &time)
{
    const char oldFill = os.fill('0');
    // A width holds for one item only, while the fill character persists and is put back
    // afterwards. unsigned() keeps the 8-bit fields from printing as characters.
    os << std::setw(2) << unsigned(time.day) << '.' << std::setw(2) << unsigned(time.month) << '.'
       << std::setw(0) << time.year << ' ' << std::setw(2) << unsigned(time.hour) << ':' << std::setw(2)
       << unsigned(time.minute);
    os.fill(oldFill);
    return os;
}

std::istream &operator>>(std::istream &is, KelSystemInfo::Time &time)
{
    time = KelSystemInfo::Time();
    std::array<std::uint16_t, 5> numbers{};
    std::size_t found = 0;
    std::string word;
    // The count is tested before reading, so the word after the fifth number stays in the stream.
    // 05.03.2024 09:07 takes two words, giving 5, 3, 2024 and then 9, 7.
    while (found < numbers.size() && is >> word) {
        std::size_t pos = 0;
        while (pos < word.size() && found < numbers.size()) {
            const std::size_t end = word.find_first_of(".:", pos);
            const std::string piece = word.substr(pos, end == std::string::npos ? end : end - pos);
            // Pieces that are empty or start with a non-digit are skipped; 12abc counts as 12.
            if (!piece.empty() && piece.front() >= '0' && piece.front() <= '9') {
                // 70000 ends as 4464, its remainder modulo 65536.
                std::uint32_t value = 0;
                for (char c : piece) {
                    if (c < '0' || c > '9')
                        break;
                    // Read as a 16-bit number: digits beyond it wrap as the field would.
                    value = (value * 10 + static_cast<std::uint32_t>(c - '0')) & 0xFFFFu;
                }
                numbers[found++] = static_cast<std::uint16_t>(value);
            }
            if (end == std::string::npos)
                break;
            pos = end + 1;
        }
    }
    time.day = static_cast<std::uint8_t>(numbers[0]);
    time.month = static_cast<std::uint8_t>(numbers[1]);
    time.year = numbers[2];
    time.hour = static_cast<std::uint8_t>(numbers[3]);
    time.minute = static_cast<std::uint8_t>(numbers[4]);
    return is;
}
