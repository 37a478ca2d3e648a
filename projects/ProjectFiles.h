#pragma once

#include "AppEditionProject.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>

// The rules of the project file commands that need no window: which edition
// class a file is read into, how a save numbers its revision, the name of a
// new project's file, and how a file is written so that a failure leaves the
// old one as it was.
namespace ProjectFiles {

// The editions as the main window numbers them; any other value is Quilby.
constexpr std::uint8_t quilbyEdition = 1;
constexpr std::uint8_t tarnelEdition = 2;
constexpr std::uint8_t zirnEdition = 5;

// "TCT", "ZCT" or "QCT", and the file-dialog filter of the edition.
std::string extension(std::uint8_t edition);
std::string filter(std::uint8_t edition);

// A new project of the edition: type 0xFFFFFFFF, the creator, the
// description and one top-level project of that name, its first revision
// entry stamped now.
std::unique_ptr<AppEditionProject> newProject(std::uint8_t edition, const std::string &user,
                                              const std::string &description, const std::string &projectName);

// Reads the project file (scrambled container) into the edition's class.
// Throws: std::runtime_error "invalid checksum in stream" for a file that is
// missing or damaged, and the four exceptions of AppProjectBase.
std::unique_ptr<AppEditionProject> open(std::uint8_t edition, const std::string &path);
// Why open() failed, in words for the user: the system's reason when the
// file cannot be read at all, else what the exception text means.
std::string openFailureText(const std::string &path, const std::string &exceptionText);
// Why no project file can be created in that folder ("no such folder", ...);
// empty when one can.
std::string createFailureText(const std::string &folder);
// Reads a project text (a file's payload) into the edition's class; throws
// what the edition's stream constructor throws.
std::unique_ptr<AppEditionProject> read(std::uint8_t edition, std::istream &stream);

class EX_CannotWrite : public std::runtime_error {
public:
    explicit EX_CannotWrite(const std::string &why) : std::runtime_error(why) {}
};

// A file that exists and has no write-permission bit at all: the
// counterpart of the read-only attribute, which root respects too. Such a
// file is never replaced.
bool isReadOnly(const std::string &path);

// Writes the project as a scrambled container. The text goes to a temporary
// file in the same folder that replaces the old file only once it was
// written whole, keeping the old file's permissions; a symbolic link is
// written to its target. Throws EX_CannotWrite (the old file untouched), also
// for a read-only file.
void write(AppProjectBase &project, const std::string &path);

// The revision after R: the number after its last "." (the whole text when
// it has none) plus one, at least two digits: 01.00 gives 01.01, 01.99 gives
// 01.100, 7 gives 08. Throws std::invalid_argument when that part is not a
// decimal number.
std::string nextRevision(const std::string &revision);

// What Save adds before it writes: an entry of the user, now, the next
// revision and the newest entry's description. With no entry in the list it
// numbers from the creation revision. Throws (and adds nothing) when the
// revision is not numeric.
void appendSaveRevision(AppProjectBase &project, const std::string &user);

// The file name of a new project: the part before the first "." (all of it
// when there is none), "." and the extension.
std::string normalisedFileName(const std::string &fileName, const std::string &extension);

} // namespace ProjectFiles
