/*
 * Writes and reads the frame of a project file: a header with the ids, the creator and the
 * creation date, then the revision entries, then the nodes of the edition through the virtual
 * writeProjects and readProjects. The reader takes the fields in the order the writer puts them,
 * so a change to one side needs the same change on the other. The last element of m_modifications
 * counts as the newest entry, which stampLastModification and getModification rely on.
 */
#include "AppProjectBase.h"

#include "KelSystemInfo.h"
#include "ProjectText.h"

#include <algorithm>
#include <ctime>

using ProjectText::check;
using ProjectText::quotable;

// Date, time and revision are taken as given. They go into the file without quotes, so a blank
// inside one could not be told from a separator.
AppProjectBase::ProjectModification::ProjectModification(std::string user, std::string date, std::string time,
                                                         std::string revision, std::string description)
    : m_user(quotable(std::move(user))), m_date(std::move(date)), m_time(std::move(time)),
      m_revision(std::move(revision)), m_description(quotable(std::move(description)))
{
}

AppProjectBase::ProjectModification::ProjectModification(std::istream &stream)
{
    readFromStream(stream);
}

namespace {

// The five texts of the header and of a revision entry:
// "user" date time revision "description", each followed by a blank.
void writeEntryTexts(std::ostream &stream, const std::string &user, const std::string &date,
                     const std::string &time, const std::string &revision, const std::string &description)
{
    stream << '"' << user << "\" ";
    check(stream);
    stream << date << ' ' << time << ' ' << revision << ' ';
    check(stream);
    stream << '"' << description << "\" ";
    check(stream);
}

} // namespace

void AppProjectBase::ProjectModification::writeToStream(std::ostream &stream) const
{
    check(stream);
    stream << "{ ";
    check(stream);
    writeEntryTexts(stream, m_user, m_date, m_time, m_revision, m_description);
    stream << "} \n";
    check(stream);
}

void AppProjectBase::ProjectModification::readFromStream(std::istream &stream)
{
    ProjectText::skipTo(stream, '{');
    m_user = ProjectText::readQuoted(stream);
    m_date = ProjectText::readWord(stream);
    m_time = ProjectText::readWord(stream);
    m_revision = ProjectText::readWord(stream);
    m_description = ProjectText::readQuoted(stream);
    ProjectText::skipTo(stream, '}');
}

bool AppProjectBase::ProjectModification::setDateTimeNow()
{
    dateTimeNow(m_date, m_time);
    return true;
}

void AppProjectBase::dateTimeNow(std::string &date, std::string &time)
{
    // The fixed layout of ctime: "Thu Dec 18 10:15:42 2026\n".
    const std::time_t now = KelSystemInfo::calendarTime();
    char text[64] = {};
    std::string layout = ctime_r(&now, text) ? text : "";
    if (layout.size() < 24)
        layout = "??? ??? ?? ??:??:?? ????";
    // In the example above the time starts at 11; the day at 8, the month at 4 and the year at 20
    // make 18.Dec.2026.
    time = layout.substr(11, 8);
    date = layout.substr(8, 2) + "." + layout.substr(4, 3) + "." + layout.substr(20, 4);
}

AppProjectBase::AppProjectBase(std::uint32_t projectId, std::uint32_t projectType,
                               std::uint32_t projectVersion, std::uint32_t reserved1, std::uint32_t reserved2,
                               std::uint32_t reserved3, std::string user, std::string description)
    : m_projectId(projectId), m_projectType(projectType), m_projectVersion(projectVersion),
      m_reserved1(reserved1), m_reserved2(reserved2), m_reserved3(reserved3),
      m_user(quotable(std::move(user))), m_revision("01.00"), m_description(quotable(std::move(description)))
{
    dateTimeNow(m_date, m_time);
    // The creation is also the first revision entry. An object made to read a file into has it
    // too, until readFromStream clears the list.
    m_modifications.emplace_back(m_user, m_date, m_time, m_revision, m_description);
}

AppProjectBase::~AppProjectBase() = default;

void AppProjectBase::writeToStream(std::ostream &stream)
{
    check(stream);
    stream << std::hex;
    stream << "{ ";
    check(stream);
    for (std::uint32_t value :
         {m_projectId, m_projectType, m_projectVersion, m_reserved1, m_reserved2, m_reserved3}) {
        ProjectText::writeHex8(stream, value);
        stream << ' ';
        check(stream);
    }
    writeEntryTexts(stream, m_user, m_date, m_time, m_revision, m_description);
    ProjectText::writeHex8(stream, static_cast<std::uint32_t>(m_modifications.size()));
    stream << " \n";
    // Flushing sends the buffered header on to its target, so that the check sees a failure there.
    stream.flush();
    check(stream);
    for (const ProjectModification &modification : m_modifications)
        modification.writeToStream(stream);
    writeProjects(stream);
    stream << "} ";
    check(stream);
    stream << std::dec;
}

void AppProjectBase::readFromStream(std::istream &stream)
{
    ProjectText::skipTo(stream, '{');
    stream >> std::hex;
    // The constructor of the edition has set the id, so the file of another edition ends here.
    if (ProjectText::readNumber(stream) != m_projectId)
        throw EX_InvalidProjectID();
    // Fields are set as they are read, so an exception leaves those read so far in place.
    m_projectType = ProjectText::readNumber(stream);
    if (m_projectType == 0)
        throw EX_InvalidProjectType();
    if (ProjectText::readNumber(stream) != m_projectVersion)
        throw EX_InvalidProjectVersion();
    m_reserved1 = ProjectText::readNumber(stream);
    m_reserved2 = ProjectText::readNumber(stream);
    m_reserved3 = ProjectText::readNumber(stream);
    m_user = ProjectText::readQuoted(stream);
    m_date = ProjectText::readWord(stream);
    m_time = ProjectText::readWord(stream);
    m_revision = ProjectText::readWord(stream);
    m_description = ProjectText::readQuoted(stream);
    const std::uint32_t count = ProjectText::readNumber(stream);
    // Drops the entry the constructor made; the file brings its own.
    m_modifications.clear();
    // The count only bounds the loop; a file that claims more runs out first.
    for (std::uint32_t i = 0; i < count; ++i)
        m_modifications.emplace_back(stream);
    stream >> std::dec;
    check(stream);
    // The edition constructors that take a stream get here from their own body, when
    // AppEditionProject is complete, so the virtual call reaches its readProjects.
    readProjects(stream);
    ProjectText::skipTo(stream, '}');
}

bool AppProjectBase::stampLastModification()
{
    if (!m_modifications.empty())
        m_modifications.back().setDateTimeNow();
    return true;
}

AppProjectBase::ProjectModification AppProjectBase::getModification(std::size_t index) const
{
    // Has to come first, as size() - 1 would wrap around for an empty list.
    if (m_modifications.empty())
        return ProjectModification(m_user, m_date, m_time, m_revision, m_description);
    // With 3 entries, index 7 gives min(7, 2) and so the newest.
    return m_modifications[std::min(index, m_modifications.size() - 1)];
}

void AppProjectBase::addModification(const ProjectModification &modification)
{
    m_modifications.push_back(modification);
}
