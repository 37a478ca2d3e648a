#pragma once

#include "TerminalRtf.h"

#include <QString>

#include <string>

class QFont;
class QTextDocument;

// Terminal files (*.VTF) and the monitor: the monitor's lines with their
// fonts, colours and styles to and from Rich Text Format, the files read and
// written, the start folder of the file dialogs.
namespace terminalfile {

// The monitor's content as runs; lines end in "\n" except the last.
TerminalRtf::Document runsOf(const QTextDocument &monitor);
// Replaces the monitor's content by the runs; a run without a font name
// takes the monitor's default font.
void setRuns(QTextDocument &monitor, const TerminalRtf::Document &runs);
// The runs of a file's bytes: Rich Text Format when they begin with "{\rtf"
// (throws TerminalRtf::EX_InvalidRichText when it does not read), else plain
// text in the monitor's default font (CR LF and LF end lines).
TerminalRtf::Document runsOfFile(const std::string &bytes);

class EX_FileError : public EX_Base {
public:
    EX_FileError(const std::string &what, const QString &path, const QString &reason);
};
// The whole file; throws EX_FileError.
std::string readFile(const QString &path);
// Writes the bytes to a temporary file beside the target and renames it onto
// the target when complete, so a failed save leaves the old file as it was;
// throws EX_FileError.
void writeFileReplacing(const QString &path, const std::string &bytes);

// The folder of the project file named in a main window's caption
// ("... [ <path> ] "), when that file exists; empty otherwise.
QString projectFolderFromCaption(const QString &caption);

} // namespace terminalfile
