/*
 * Stamps a message with its creation time as ctime text and prints it by cutting fixed columns out
 * of that text, the shorter constructor only adding the current time.
 */
#include "NotificationMsgQuilby.h"

#include <array>
#include <ostream>

namespace {
std::string ctimeText(std::time_t moment)
{
    std::array<char, 64> buffer{};
    if (!ctime_r(&moment, buffer.data()))
        return {};
    return buffer.data();
}
} // namespace

NotificationMsgQuilby::NotificationMsgQuilby(bool ok, std::uint32_t kind, std::int32_t number,
                                             const std::string &text)
    : NotificationMsgQuilby(ok, kind, number, text, std::time(nullptr))
{
}

NotificationMsgQuilby::NotificationMsgQuilby(bool ok, std::uint32_t kind, std::int32_t number,
                                             const std::string &text, std::time_t created)
    : NotificationMsgBase(kind), m_ok(ok), m_number(number), m_text(text), m_time(ctimeText(created))
{
}

void NotificationMsgQuilby::print(std::ostream &os) const
{
    // "Www Mmm dd hh:mm:ss yyyy\n"
    auto part = [this](std::size_t pos, std::size_t len) {
        // substr throws when pos lies past the end, so this check lets a message whose ctime_r
        // call failed, leaving m_time empty, print with blank date parts.
        return pos < m_time.size() ? m_time.substr(pos, len) : std::string();
    };
    os << part(8, 2) << '.' << part(4, 3) << '.' << part(20, 4) << ' ' << part(11, 8) << ' '
       << (m_ok ? "OK" : "FAIL") << ' ' << m_text << '\n';
}
