#pragma once

#include "ProjectEntry.h"

#include <cstddef>
#include <string>
#include <vector>

// The recent-project list: the files last opened, created or saved under a
// new name, oldest first, at most ten, kept in "project_history.xml".
//
// The file lies in the user's own data folder:
// $XDG_DATA_HOME (else ~/.local/share) + "/Varnholt/" + edition title +
// "/project_history.xml". Folders are created 0700 and the file 0600, so no
// other user can plant paths this user then opens.
//
// Names and paths are byte strings (Latin-1 as the file declares): the file
// stores each byte as the character of that code, and reading gives the
// same bytes back, also the UTF-8 bytes of a Linux path.
//
// Used from the window thread only.
class QuilbyAppHistory {
public:
    static constexpr std::size_t maxEntries = 10;

    // The process-wide list; the first call fixes its folder from the
    // edition title.
    static QuilbyAppHistory &getInstance(const std::string &applicationName);

    // The list of that edition's folder, empty until read.
    explicit QuilbyAppHistory(const std::string &applicationName);

    // Adds the file's entries through addProject. A missing file leaves the
    // list as it is; a malformed one keeps the entries completed before the
    // error. False only after an unexpected failure.
    bool read();
    // Writes the whole list to a temporary file in the same folder and
    // renames it over the old one, so a list is never left half written.
    // False when it could not be written; the old file is then untouched.
    bool write();
    // Removes the entry of the same path, appends the new one as the newest
    // and drops the oldest beyond ten.
    bool addProject(const std::string &name, const std::string &path);
    bool addProject(const ProjectEntry &entry);
    // Erases the last entry of exactly that path.
    bool removeProject(const std::string &path);

    // Oldest first.
    const std::vector<ProjectEntry> &entries() const { return m_entries; }
    std::size_t count() const { return m_entries.size(); }

    const std::string &historyFolder() const { return m_historyFolder; }
    const std::string &historyFile() const { return m_historyFile; }

private:
    static void onStartElement(void *userData, const char *name, const char **attributes);
    static void onEndElement(void *userData, const char *name);
    static void onCharacterData(void *userData, const char *data, int length);

    std::vector<ProjectEntry> m_entries;
    std::vector<std::string> m_elementStack;
    std::string m_currentElement;
    ProjectEntry m_scratch;
    std::string m_historyFolder;
    std::string m_historyFile;
};
