/*
 * Keeps the recent projects in memory and stores them as XML in the user's data folder. read feeds
 * the file to expat in blocks; the callbacks fill m_scratch and pass it to addProject at each
 * closing entry element, so entries from the file meet the same duplicate and size rules as new
 * ones. write builds the complete text first and then replaces the file by a rename. Changes made
 * by addProject and removeProject reach the disk only when write is called.
 */
#include "QuilbyAppHistory.h"

#include "KelLatin1.h"
#include "TraceFolder.h"

#include <expat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reader matches the three names below to find its data, so they must agree with what write
// puts out. This outer one is only written; reading does not test it.
const char *const listElement = "PROJECT_LIST";
const char *const entryElement = "PROJECT_ENTRY";
const char *const nameElement = "PROJECT_NAME";
const char *const pathElement = "PROJECT_PATH";

std::string homeFolder()
{
    // An empty HOME counts as unset. The user database comes next, and the current folder is the
    // last resort.
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return ".";
}

// The base of the user's data files, as the XDG rules give it: a relative
// XDG_DATA_HOME is ignored.
std::string dataHome()
{
    // An empty value fails this test too, since its first character is the terminating NUL.
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return xdg;
    return homeFolder() + "/.local/share";
}

// Creates every missing folder of the path, each for the user alone; an
// existing folder is left as it is.
void makeFolders(const std::string &path)
{
    // The search starts at 1 so that a leading "/" does not yield an empty folder name. "/a/b/c"
    // makes "/a", "/a/b" and "/a/b/c"; the last comes from the round where no slash is found and
    // substr takes the whole path.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return;
        if (slash == std::string::npos)
            return;
    }
}

// These three characters are enough because the texts stand between tags, never in attributes. All
// other bytes pass unchanged, to be read as the Latin-1 that the file declares.
std::string escaped(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

QuilbyAppHistory &QuilbyAppHistory::getInstance(const std::string &applicationName)
{
    static QuilbyAppHistory instance(applicationName);
    return instance;
}

QuilbyAppHistory::QuilbyAppHistory(const std::string &applicationName)
{
    m_historyFolder = dataHome() + "/Varnholt/" + applicationName;
    makeFolders(m_historyFolder);
    m_historyFile = m_historyFolder + "/project_history.xml";
}

bool QuilbyAppHistory::addProject(const std::string &name, const std::string &path)
{
    return addProject(ProjectEntry{name, path});
}

// Opening a known project again moves it to the end: A, B, C becomes B, C, A, and the name given
// last wins.
bool QuilbyAppHistory::addProject(const ProjectEntry &entry)
{
    try {
        removeProject(entry.path);
        m_entries.push_back(entry);
        while (m_entries.size() > maxEntries)
            m_entries.erase(m_entries.begin());
        return true;
    } catch (...) {
        return false;
    }
}

bool QuilbyAppHistory::removeProject(const std::string &path)
{
    try {
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->path == path) {
                // base() of a reverse iterator points one element behind it, so the next one's
                // base is the element found. The erase invalidates the iterators, hence the break;
                // one match is enough because addProject keeps paths unique.
                m_entries.erase(std::next(it).base());
                break;
            }
        }
        // A path that is not in the list counts as success.
        return true;
    } catch (...) {
        return false;
    }
}

void QuilbyAppHistory::onStartElement(void *userData, const char *name, const char **)
{
    auto &self = *static_cast<QuilbyAppHistory *>(userData);
    self.m_elementStack.emplace_back(name);
    self.m_currentElement = name;
    // Starting from an empty entry keeps an element without a name or path from inheriting those
    // of the entry before it.
    if (self.m_currentElement == entryElement)
        self.m_scratch = ProjectEntry{};
}

void QuilbyAppHistory::onEndElement(void *userData, const char *name)
{
    auto &self = *static_cast<QuilbyAppHistory *>(userData);
    if (!self.m_elementStack.empty())
        self.m_elementStack.pop_back();
    // Returning to the enclosing element makes the line breaks and indents between elements fall
    // outside name and path, so onCharacterData drops them.
    self.m_currentElement = self.m_elementStack.empty() ? std::string() : self.m_elementStack.back();
    if (std::string(name) == entryElement)
        self.addProject(self.m_scratch);
}

// expat may deliver one text in several pieces, for instance at a block boundary or around an
// escaped character, so each piece is appended. It hands out UTF-8 whatever the file declares,
// which is why the bytes are turned back into Latin-1 here.
void QuilbyAppHistory::onCharacterData(void *userData, const char *data, int length)
{
    auto &self = *static_cast<QuilbyAppHistory *>(userData);
    if (self.m_currentElement == nameElement)
        kelAppendLatin1(self.m_scratch.name, data, static_cast<std::size_t>(length));
    else if (self.m_currentElement == pathElement)
        kelAppendLatin1(self.m_scratch.path, data, static_cast<std::size_t>(length));
}

bool QuilbyAppHistory::read()
{
    try {
        std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(m_historyFile.c_str(), "rb"),
                                                              std::fclose);
        if (!file)
            return true;
        // With no encoding given, expat follows the file's own XML declaration.
        std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr),
                                                                       XML_ParserFree);
        if (!parser)
            return false;
        // An earlier read that ended in an exception may have left its state behind.
        m_elementStack.clear();
        m_currentElement.clear();
        m_scratch = ProjectEntry{};
        XML_SetUserData(parser.get(), this);
        XML_SetElementHandler(parser.get(), onStartElement, onEndElement);
        XML_SetCharacterDataHandler(parser.get(), onCharacterData);
        char block[512];
        for (;;) {
            const std::size_t n = std::fread(block, 1, sizeof block, file.get());
            // A short block marks the end. A file of exactly 1024 bytes takes a third round with
            // zero bytes, which tells the parser that the input is complete.
            const bool last = n < sizeof block;
            // After a syntax error the parser reports nothing more: what was
            // complete before it stays in the list.
            if (XML_Parse(parser.get(), block, static_cast<int>(n), last) == XML_STATUS_ERROR || last)
                break;
        }
        m_elementStack.clear();
        m_currentElement.clear();
        return true;
    } catch (...) {
        return false;
    }
}

bool QuilbyAppHistory::write()
{
    try {
        std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
        text += std::string("<") + listElement + ">\r\n";
        for (const ProjectEntry &entry : m_entries) {
            text += std::string("  <") + entryElement + ">\r\n";
            text +=
                std::string("    <") + nameElement + ">" + escaped(entry.name) + "</" + nameElement + ">\r\n";
            text +=
                std::string("    <") + pathElement + ">" + escaped(entry.path) + "</" + pathElement + ">\r\n";
            text += std::string("  </") + entryElement + ">\r\n";
        }
        text += std::string("</") + listElement + ">\r\n";

        // The constructor made the folder already; this covers one that was removed since.
        makeFolders(m_historyFolder);
        std::string tempName = m_historyFolder + "/.project_history.xml.XXXXXX";
        // The X characters are replaced in place, so tempName holds the real name afterwards. The
        // file lies in the same folder because a rename replaces its target in one step only
        // within a file system.
        const int fd = ::mkostemp(tempName.data(), O_CLOEXEC); // created 0600
        if (fd < 0)
            return false;
        // The data must be on the disk before the rename; otherwise a crash could leave the final
        // name on an incomplete file.
        bool written = platform::writeAll(fd, text) && ::fsync(fd) == 0;
        // close stands first so that it runs even after a failed write, and its own error counts
        // as well.
        written = ::close(fd) == 0 && written;
        if (!written || std::rename(tempName.c_str(), m_historyFile.c_str()) != 0) {
            ::unlink(tempName.c_str());
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}
