#pragma once

#include "TProtocolBase.h"

#include <functional>

// The command log: a text file, emptied when the writer is made, with one
// tab-separated line per Write:
//     07.03.2016 <tab> 14:05:09:042 <tab> true <tab> text
// (date, time and result only when their flag is set). A file that cannot be
// opened makes every Write a silent no-op; nothing is reported.
class TCmdProtocol : public TProtocolBase {
public:
    // The local time of a line, broken down.
    struct LocalTime {
        int year, month, day, hour, minute, second, millisecond;
    };
    using Clock = std::function<LocalTime()>;

    // Flags in this order: enabled, result, date, time.
    TCmdProtocol(bool enabled, bool resultColumn, bool dateColumn, bool timeColumn, std::string fileName);

    // True also when disabled or when the file is not usable.
    bool Write(bool result, const std::string &text) override;

    // The clock the lines are stamped with (the system's local time unless
    // set; tests fix it). Null restores the system's.
    void setClock(Clock clock);

    static LocalTime systemLocalTime();

private:
    Clock m_clock;
};
