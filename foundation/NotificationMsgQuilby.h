#pragma once

#include "NotificationMsgBase.h"

#include <cstdint>
#include <ctime>
#include <string>

// The library's message: an ok flag, a number and a text, stamped with the
// moment of construction.
class NotificationMsgQuilby : public NotificationMsgBase {
public:
    NotificationMsgQuilby(bool ok, std::uint32_t kind, std::int32_t number, const std::string &text);
    // With a given creation moment.
    NotificationMsgQuilby(bool ok, std::uint32_t kind, std::int32_t number, const std::string &text,
                          std::time_t created);

    bool isOk() const { return m_ok; }
    std::int32_t getNumber() const { return m_number; }
    std::string getMessageText() const override { return m_text; }
    // The creation moment as ctime() writes it, e.g. "Tue Mar  5 09:07:33 2024\n".
    const std::string &getTimeText() const { return m_time; }

    // One line: " 5.Mar.2024 09:07:33 OK <text>" ("FAIL" when not ok).
    void print(std::ostream &os) const override;

private:
    bool m_ok;
    std::int32_t m_number;
    std::string m_text;
    std::string m_time;
};
