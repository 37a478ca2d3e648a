// The terminal window's files and printer: loading and saving terminal
// files, printing the monitor.
#include "TTerminalForm.h"

#include "FileDialog.h"
#include "KelMessageBox.h"
#include "LangReader.h"
#include "ReplaceFile.h"
#include "TTerminalCmdExecuteForm.h"
#include "TerminalFile.h"
#include "TerminalPrint.h"
#include "ToolDock.h"

#include <QApplication>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>

#include <optional>

namespace {

// Preselected in the open and save dialogs, and used as the page header name when printing until a
// terminal file has been loaded.
constexpr const char *defaultFileName = "Default.vtf";

// Qt takes the pattern from the parentheses and shows the rest as the label. With the fallback
// label the result is "Terminal file (*.VTF)".
QString terminalFilter()
{
    return ToolDock::langText("TERMINAL", "filter_terminal_file", QStringLiteral("Terminal file")) +
           QStringLiteral(" (*.VTF)");
}

} // namespace

// Must run before the load, save and send handlers, because they use the three dialogs without
// checking the pointers. It also sets the first header name, so printing works before a file is
// loaded.
void TTerminalForm::createFileDialogs()
{
    // The dialogs never change the working folder: Qt's do not.
    TerminalOpenDialog = gui::fileDialog(this, "TerminalOpenDialog", QFileDialog::AcceptOpen);
    TerminalOpenDialog->setNameFilter(terminalFilter());
    TerminalOpenDialog->setDefaultSuffix(QStringLiteral("VTF"));
    TerminalOpenDialog->selectFile(QString::fromLatin1(defaultFileName));

    TerminalSaveDialog = gui::fileDialog(this, "TerminalSaveDialog", QFileDialog::AcceptSave);
    TerminalSaveDialog->setWindowTitle(
        ToolDock::langText("TERMINAL", "dialog_file_save", QStringLiteral("Save file")));
    TerminalSaveDialog->setNameFilter(terminalFilter());
    // Added by Qt when the typed name has no suffix: "log" becomes "log.VTF".
    TerminalSaveDialog->setDefaultSuffix(QStringLiteral("VTF"));
    TerminalSaveDialog->selectFile(QString::fromLatin1(defaultFileName));

    TerminalSendFileOpenDialog = gui::fileDialog(this, "TerminalSendFileOpenDialog", QFileDialog::AcceptOpen);
    TerminalSendFileOpenDialog->setNameFilters(
        {ToolDock::langText("TERMINAL", "filter_text", QStringLiteral("Text")) + QStringLiteral(" (*.TXT)"),
         ToolDock::langText("TERMINAL", "filter_xml", QStringLiteral("Extensible Markup Language")) +
             QStringLiteral(" (*.XML)")});
    TerminalSendFileOpenDialog->setDefaultSuffix(QStringLiteral("TXT"));

    m_printFileName = QString::fromLatin1(defaultFileName);
}

// Takes the title from the top-level window around the tool tabs, or from this window's own top
// level when no tab control was handed in. The load and send handlers derive the project folder
// from it.
QString TTerminalForm::mainWindowCaption() const
{
    const QWidget *main = ToolsPageControl ? ToolsPageControl->window() : window();
    return main ? main->windowTitle() : QString();
}

void TTerminalForm::TerminalLoadFileExecute(QObject *)
{
    // A caption that yields no folder leaves the dialog in the folder it already has.
    if (const QString folder = terminalfile::projectFolderFromCaption(mainWindowCaption()); !folder.isEmpty())
        TerminalOpenDialog->setDirectory(folder);
    const std::optional<QString> chosen = gui::chosenFile(*TerminalOpenDialog);
    if (!chosen)
        return;
    const QString &path = *chosen;
    // Read and parse first: a file that does not read leaves the monitor as it was.
    std::optional<TerminalRtf::Document> runs;
    try {
        if (const std::optional<std::string> bytes = terminalfile::readFile(path))
            runs = terminalfile::runsOfFile(*bytes);
    } catch (...) {
    }
    if (!runs) {
        terminalfile::showFileError(this, "error.cannot_open_file", path.toStdString());
        return;
    }
    {
        // The notification callback can fill the queue from another thread, so clearing it needs
        // the lock. The lock ends with this block and is not held during the slower work on the
        // document.
        std::lock_guard lock(m_queueLock);
        m_queue.clear(); // lines queued for the old content would follow the file's
    }
    terminalfile::setRuns(*TerminalRichEdit->document(), *runs);
    // An empty QTextDocument still has one block, so blockCount alone would give 1 for an empty
    // file. The monitor's count has to be 0 there; a file of three blocks gives 3.
    m_lineCount = TerminalRichEdit->document()->isEmpty() ? 0 : TerminalRichEdit->document()->blockCount();
    m_printFileName = path;
    TerminalRichEditChange();
    TerminalRichEdit->moveCursor(QTextCursor::End);
    TerminalRichEdit->setFocus();
    TerminalRichEdit->document()->setModified(false);
    TerminalRichEdit->setReadOnly(true);
}

// Writes the monitor's text and formats as RTF. The header name for printing is not touched, so it
// stays that of the file last loaded.
void TTerminalForm::TerminalSaveAsExecute(QObject *)
{
    const std::optional<QString> chosen = gui::chosenFile(*TerminalSaveDialog);
    if (!chosen)
        return;
    const QString &path = *chosen;
    bool saved = false;
    try {
        // replaceFile reports success with an empty result. An exception while converting or
        // writing leaves saved false and leads to the same error box.
        saved = platform::replaceFile(path.toStdString(),
                                      TerminalRtf::write(terminalfile::runsOf(*TerminalRichEdit->document())))
                    .empty();
    } catch (...) {
    }
    if (!saved)
        terminalfile::showFileError(this, "error.cannot_save_file", path.toStdString());
    TerminalRichEdit->setFocus();
    TerminalRichEdit->document()->setModified(false);
    TerminalRichEdit->setReadOnly(true);
}

void TTerminalForm::TerminalPrintExecute(QObject *)
{
    // The print dialog offers the installed printers and printing to a PDF
    // file; the choice made there is the printer printed on.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("TerminalPrinterSetupDialog"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintMonitorExecute(printer);
}

bool TTerminalForm::PrintMonitorExecute(QPrinter &printer)
{
    // Keeps a second print from being started through this action while the pages are produced.
    TerminalPrint->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool printed = false;
    try {
        terminalprint::printMonitor(printer, *TerminalRichEdit->document(), m_printFileName);
        printed = true;
    } catch (...) {
    }
    // Exceptions end in the catch above, so this also runs after a failure. Each override cursor
    // needs its own restore, and doing it here gives the error box the normal pointer.
    QApplication::restoreOverrideCursor();
    TerminalPrint->setEnabled(true);
    if (!printed)
        gui::messageBox(this, getLangText("EXCEPTIONS", "error.cannot_print"),
                        getLangText("EXCEPTIONS", "error"), 16);
    return printed;
}

void TTerminalForm::TerminalSendFileExecute(QObject *)
{
    // One runner at a time: a run without a window goes on after this returns.
    if (!TerminalSendFile->isEnabled() ||
        findChild<TTerminalCmdExecuteForm *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    if (const QString folder = terminalfile::projectFolderFromCaption(mainWindowCaption()); !folder.isEmpty())
        TerminalSendFileOpenDialog->setDirectory(folder);
    const std::optional<QString> chosen = gui::chosenFile(*TerminalSendFileOpenDialog);
    if (!chosen)
        return;
    const QString &path = *chosen;
    // The runner belongs to this window: closing the window ends its run.
    QPointer<TTerminalCmdExecuteForm> runner = new TTerminalCmdExecuteForm(this);
    TerminalSendFile->setEnabled(false);
    // The runner is destroyed after a failed start, an exception, its closing or the end of its
    // run, so this one connection turns the action back on in each case.
    connect(runner, &QObject::destroyed, this, [this] { TerminalSendFile->setEnabled(true); });
    try {
        runner->CommandFileName = path.toStdString();
        if (!runner->InitCommandVectorExecute(this)) {
            delete runner; // the runner has shown why
            return;
        }
        if (runner->Display.Visible != 0)
            runner->exec(); // it frees itself when closed
        else
            runner->StartSendWithoutGUIExecute(); // and when this run ends
    } catch (...) {
        // The QPointer is null if the runner has already freed itself, and deleting null does
        // nothing.
        delete runner;
    }
}
