#pragma once

#include <fstream>
#include <string>

// The log writer of the command objects: one line per call of Write, its
// columns chosen by the flags.
class TProtocolBase {
public:
    TProtocolBase(bool enabled, bool resultColumn, bool dateColumn, bool timeColumn, std::string fileName)
        : m_enabled(enabled), m_resultColumn(resultColumn), m_dateColumn(dateColumn), m_timeColumn(timeColumn),
          m_fileName(std::move(fileName))
    {
    }
    virtual ~TProtocolBase() = default;
    TProtocolBase(const TProtocolBase &) = delete;
    TProtocolBase &operator=(const TProtocolBase &) = delete;

    // False only when writing failed with an exception.
    virtual bool Write(bool result, const std::string &text) = 0;

    bool isEnabled() const { return m_enabled; }
    const std::string &fileName() const { return m_fileName; }

protected:
    bool m_enabled;
    bool m_resultColumn;
    bool m_dateColumn;
    bool m_timeColumn;
    std::string m_fileName;
    std::ofstream m_stream;
};
