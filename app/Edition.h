#pragma once

#include <string>

// What the application title decides: the edition of the program with its
// registry root, texts, file extension and language files. The title is the
// only thing that selects the edition.
struct Edition {
    enum : unsigned char { Quilby = 1, Tarnel = 2, Zirn = 5 };

    unsigned char edition = Quilby;
    std::string title;           // the application title it was chosen by
    std::string registryRoot;    // ends with a backslash
    std::string applicationName; // until the language file names it
    std::string projectExtension;
    std::string projectFilter;
    std::string defaultProjectPath; // ".\DEFAULT.TCT" and its sisters
    std::string languagePrefix;     // "qct" or "zct"

    bool isTarnel() const { return edition == Tarnel; }
    bool isZirn() const { return edition == Zirn; }

    // "Tarnel Configuration Tool" and "Zirn Configuration Tool" name their
    // editions; every other title gives the Quilby edition.
    static Edition fromTitle(const std::string &title);
};

// The application title, set by the entry point before the main window is
// made (tests set the other titles).
void setApplicationTitle(const std::string &title);
std::string applicationTitle();
inline constexpr const char *deliveredTitle = "Tarnel Configuration Tool";
