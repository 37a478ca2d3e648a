/*
 * Each log line is put together in memory from the clock's time, the result and the text, then
 * written to the stream the constructor opened.
 */
#include "TCmdProtocol.h"

#include <chrono>
#include <cstdio>
#include <ctime>

TCmdProtocol::TCmdProtocol(bool enabled, bool resultColumn, bool dateColumn, bool timeColumn, std::string fileName)
    : TProtocolBase(enabled, resultColumn, dateColumn, timeColumn, std::move(fileName)), m_clock(systemLocalTime)
{
    // A disabled writer must not get here: trunc would empty an existing log.
    if (m_enabled && !m_fileName.empty())
        m_stream.open(m_fileName, std::ios::out | std::ios::trunc);
}

void TCmdProtocol::setClock(Clock clock)
{
    // Calling an empty std::function throws, which would cost Write its line.
    m_clock = clock ? std::move(clock) : Clock(systemLocalTime);
}

TCmdProtocol::LocalTime TCmdProtocol::systemLocalTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // std::tm has no milliseconds, so they come from the same instant: 1457359509042 % 1000 gives
    // 42.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // tm_year counts from 1900 and tm_mon from 0: 116 and 2 become 2016 and 3.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
            static_cast<int>(ms)};
}

bool TCmdProtocol::Write(bool result, const std::string &text)
{
    if (!m_enabled)
        return true;
    try {
        if (m_stream.is_open() && m_stream.good()) {
            const LocalTime t = m_clock();
            char column[32];
            std::string line;
            if (m_dateColumn) {
                std::snprintf(column, sizeof column, "%02d.%02d.%04d\t", t.day, t.month, t.year);
                line += column;
            }
            if (m_timeColumn) {
                std::snprintf(column, sizeof column, "%02d:%02d:%02d:%03d\t", t.hour, t.minute, t.second,
                              t.millisecond);
                line += column;
            }
            if (m_resultColumn)
                line += result ? "true\t" : "false\t";
            line += text;
            // endl flushes, so the line reaches the file before Write returns.
            m_stream << line << std::endl;
        }
        return true;
    } catch (...) {
        // Reached when something throws, such as the clock; nothing of the line is written by
        // then.
        return false;
    }
}
