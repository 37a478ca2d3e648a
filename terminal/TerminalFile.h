#pragma once

#include "TerminalRtf.h"

#include <QString>

#include <optional>
#include <string>

class QFont;
class QTextDocument;
class QWidget;

// Terminal files (*.VTF) and the monitor: the monitor's lines with their
// fonts, colours and styles to and from Rich Text Format, the files read and
// written, the start folder of the file dialogs, the error box of a file.
namespace terminalfile {

// The monitor's content as runs; lines end in "\n" except the last.
TerminalRtf::Document runsOf(const QTextDocument &monitor);
// Replaces the monitor's content by the runs; a run without a font name
// takes the monitor's default font.
void setRuns(QTextDocument &monitor, const TerminalRtf::Document &runs);
// runsOfFile (a file's bytes as runs) is declared with the reader in
// TerminalRtf.h: it reads outside input without Qt.

// The whole file; nothing when it cannot be read.
std::optional<std::string> readFile(const QString &path);

// The project file named in a main window's caption ("... [ <path> ] "):
// the text between the first "[" and the first "]", less the blank after
// "[" and the one before "]"; empty when there is none.
QString projectFileOfCaption(const QString &caption);
// The folder of the project file named in a main window's caption, when that
// file exists; empty otherwise.
QString projectFolderFromCaption(const QString &caption);

// The error box of a file that could not be read or written: the EXCEPTIONS
// text of the key with the file's path in its place.
void showFileError(QWidget *owner, const char *key, const std::string &path);

} // namespace terminalfile
