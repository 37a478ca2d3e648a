// Terminal files: the Rich Text Format writer and reader, saving and loading
// the monitor through the real file dialogs (colours, fonts and styles of both
// directions, plain text, a rich-edit control's file, broken files, a save
// that fails), and the start folder taken from the main window's caption.
// With KEL_TERMINAL_SCREENSHOT set, the main window with the terminal file
// loaded back is saved there as a picture.
#include "TerminalFile.h"
#include "FileSizeLimit.h"
#include "KelRegistry.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "NotificationBase.h"
#include "NotificationQuilby.h"
#include "OpenTerminal.h"
#include "TTerminalForm.h"
#include "TTerminalManager.h"
#include "TempFolder.h"
#include "TerminalHost.h"
#include "TerminalLook.h"
#include "TerminalRtf.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QtTest>

#include <filesystem>
#include <unistd.h>

namespace {

// Exercises rich text at two levels. TerminalRtf::write and read are called directly on documents
// built as lists of runs, and the terminal's save and load actions are triggered with the file
// dialog answered in advance. LookTerminal first stores fonts, styles and colours in the registry
// and then has the form read them, so the tests that use it begin with the same look. monitorLook
// turns the monitor into plain text, so one comparison shows whether a load reproduced or
// disturbed it. The broken fixtures serve twice: the reader must throw on them, and the terminal
// must report them and keep its contents.
const std::string fixtures = std::string(KEL_FIXTURE_DIR) + "/terminal/";
constexpr auto sent = NotificationMsgBase::KindSentTraffic;
constexpr auto received = NotificationMsgBase::KindReceivedTraffic;

using Style = TerminalRtf::Style;
using Run = TerminalRtf::Run;

// The size counts half points, so 20 means 10 points and 17 means 8.5. The colour keeps red in its
// lowest byte: 0x0000FF is written as \red255\green0\blue0, and 0xAA6E32 has red 0x32, green 0x6E
// and blue 0xAA.
Style style(const char *font, int halfPoints, std::uint32_t color, bool b = false, bool i = false,
            bool ul = false, bool strike = false)
{
    return {font, halfPoints, color, b, i, ul, strike};
}

// A text that ends in a line break gives an empty last entry, which the callers' expected lists
// have to include.
QStringList monitorLines(const TTerminalForm &form)
{
    return form.TerminalRichEdit->toPlainText().split(QLatin1Char('\n'));
}

// Every line's text and the look of its first fragment, as one text.
QString monitorLook(const TTerminalForm &form)
{
    QStringList out;
    const QTextDocument &document = *form.TerminalRichEdit->document();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line = block.text() + QStringLiteral(" |");
        // A fragment is a stretch of equal format, and each one in the line adds its look after
        // the bar. An empty line has no fragment and stays " |", as at the end of the rich-edit
        // file.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QString flags;
            flags += f.fontWeight() >= QFont::Bold ? QStringLiteral("b") : QString();
            flags += f.fontItalic() ? QStringLiteral("i") : QString();
            flags += f.fontUnderline() ? QStringLiteral("u") : QString();
            flags += f.fontStrikeOut() ? QStringLiteral("s") : QString();
            // The order is font name, points, flags, colour. Without flags two spaces remain, as
            // in "Terminal 10  #000000". The name comes from the terminal's own property on the
            // format, so a format without that property shows an empty name here.
            line += QLatin1Char(' ') + f.property(terminallook::fontNameProperty).toString() +
                    QLatin1Char(' ') + QString::number(f.fontPointSize()) + QLatin1Char(' ') + flags +
                    QLatin1Char(' ') + f.foreground().color().name();
        }
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

// The terminal open with sent lines green, bold and struck out in 18
// points, received lines red, italic and underlined in Courier New 9.
struct LookTerminal : OpenTerminal {
    // The values have to be in the registry before the form's InitTerminalOptionsAttributesExecute
    // runs, as that call brings them into the form that is already open.
    LookTerminal()
    {
        KelRegistry registry;
        registry.openKey(TerminalHost::transmitKey(), true);
        // The style value 0x1001 shows up in monitorLook as "bs", and 0x110 of the receive key as
        // "iu".
        registry.writeInteger("FontStyle", 0x1001);
        registry.writeInteger("FontColor", 0x00FF00);
        registry.writeInteger("FontSize", 18);
        registry.openKey(TerminalHost::receiveKey(), true);
        registry.writeString("FontName", "Courier New");
        // The two keys spell the size value differently, "FontSize" for sent lines and "Fontize"
        // for received ones. The look test expects 9 points for received lines.
        registry.writeInteger("Fontize", 9);
        registry.writeInteger("FontColor", 0x0000FF);
        registry.writeInteger("FontStyle", 0x110);
        registry.closeKey();
        form->InitTerminalOptionsAttributesExecute();
    }
    // Posts sent and received lines in turn, starting with a sent one: a count of 4 gives V0, OK,
    // V2, OK. The received text holds a byte above 127, braces and a backslash, which the writer
    // has to escape when the monitor is saved.
    void lines(int count)
    {
        const int before = form->monitorLineCount();
        for (int i = 0; i < count; ++i)
            NotificationBase::post(true, i % 2 ? received : sent, 0,
                                   i % 2 ? "OK \xb5{}\\" : "V" + std::to_string(i));
        // Posted messages reach the monitor through the event loop, so the count is polled. Each
        // post must add exactly one line.
        QTRY_COMPARE(form->monitorLineCount(), before + count);
    }
    void save(const QString &path)
    {
        // The choice has to be prepared before the trigger, because the dialog opens and closes
        // within it. That is also why callers can look at the file or the monitor straight after
        // save and load.
        guitest::chooseInNextFileDialog(path);
        action("TerminalActionSaveFileAs")->trigger();
    }
    void load(const QString &path)
    {
        guitest::chooseInNextFileDialog(path);
        action("TerminalActionLoadFile")->trigger();
    }
};

// Decodes UTF-8, which suits paths and language texts. Expected lines with single bytes such as
// \xe4 go through fromLatin1 instead.
QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
class TerminalFileTest : public QObject {
    Q_OBJECT
private slots:
    void writerOutputByteForByte()
    {
        // The first and third run share font and colour, so both tables need just two entries. The
        // second run has a byte above 127, a control byte, a tab and a line break, each with its
        // own escape in the output.
        const TerminalRtf::Document document = {
            {style("Terminal", 20, 0x000000), "PC  ->V{1}\\"},
            {style("MS Sans Serif", 16, 0x0000FF, true, false, false, true), "Tarnel ->\xe4\x01\tx\nnext"},
            {style("Terminal", 20, 0x000000, false, true, true), "PC  ->"},
        };
        // Fonts are numbered from 0 and colours from 1, since the colour table opens with an empty
        // entry. A later run writes just what changes: the third goes back to \f0\fs20\cf1,
        // switches bold and strike off with \b0 and \strike0, and switches italic and underline
        // on.
        QCOMPARE(
            QByteArray::fromStdString(TerminalRtf::write(document)),
            QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 Terminal;}"
                       "{\\f1\\fnil\\fcharset0 MS Sans Serif;}}\r\n"
                       "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"
                       "\\viewkind4\\pard\\f0\\fs20\\cf1 PC  ->V\\{1\\}\\\\"
                       "\\f1\\fs16\\cf2\\b\\strike Tarnel ->\\'e4\\'01\\tab x\\par\r\nnext"
                       "\\f0\\fs20\\cf1\\b0\\i\\ul\\strike0 PC  ->}\r\n"));
    }

    void writtenDocumentsReadBackUnchanged_data()
    {
        // The table carries an index into the rows vector of the test below, so names and
        // documents must stay in the same order.
        QTest::addColumn<int>("row");
        QTest::newRow("lines of both directions") << 0;
        QTest::newRow("every byte") << 1;
        QTest::newRow("font names with table marks") << 2;
        QTest::newRow("empty lines and an empty document") << 3;
    }
    void writtenDocumentsReadBackUnchanged()
    {
        QFETCH(int, row);
        std::string everyByte;
        // The 255 values from 1 up take in braces, backslash, CR and LF, so a byte that loses its
        // escape shows up in the comparison. Zero is left out.
        for (int b = 1; b < 256; ++b)
            everyByte += static_cast<char>(b);
        // Neighbouring runs in a row must differ in style, because the reader joins text of equal
        // style into one run. The third row puts the marks that structure a font table into a font
        // name, next to a run whose name is empty. The last has runs made of nothing but line
        // breaks, which must still keep their separate sizes.
        const std::vector<TerminalRtf::Document> rows = {
            {{style("Terminal", 20, 0), "PC  ->V"},
             {style("MS Sans Serif", 17, 0xAA6E32, true), "\nTarnel ->OK"},
             {style("Terminal", 20, 0, false, true, true, true), "\nPC  ->PC20"}},
            {{style("Courier New", 24, 0x123456), everyByte}},
            {{style("A;B{c}\\d\xe9", 20, 0), "x"}, {style("", 30, 0), "y"}},
            {{style("Terminal", 20, 0), "\n\n"}, {style("Terminal", 22, 0), "\n"}},
        };
        QCOMPARE(TerminalRtf::read(TerminalRtf::write(rows[static_cast<std::size_t>(row)])),
                 rows[static_cast<std::size_t>(row)]);
        QVERIFY(TerminalRtf::read(TerminalRtf::write({})).empty());
    }

    void readerTakesWhatOtherWritersWrite_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("unknown words and starred groups skipped")
            << QByteArray("{\\rtf1\\ansi\\foo12\\bar {\\*\\unknown {nested} text}{\\info{\\title T}}A\\qc B}")
            << QByteArray("AB");
        QTest::newRow("unicode with its fallback")
            << QByteArray("{\\rtf1\\u8364?\\u252\\'fc\\uc2\\u233xy!\\u-3913ab}")
            << QByteArray("?\xfc\xe9!ab");
        QTest::newRow("unicode without fallback")
            << QByteArray("{\\rtf1\\uc0\\u8364\\u65 x}") << QByteArray("?Ax");
        QTest::newRow("fallback ends with its group")
            << QByteArray("{\\rtf1{\\uc3\\u65}bc}") << QByteArray("Abc");
        // \~ becomes the no-break space \xa0, \- vanishes and \_ becomes a hyphen. The expected
        // literal is split after \xa0 because the compiler would otherwise take the following "bc"
        // as more hex digits.
        QTest::newRow("symbols") << QByteArray("{\\rtf1 a\\~b\\-c\\_d\\{\\}\\\\\\tab e\\line f}")
                                 << QByteArray("a\xa0"
                                               "bc-d{}\\\te\nf");
        // \bin4 takes the four bytes "}}{x" as data, so their braces don't count. The next brace
        // closes the picture group and "A" is text again.
        QTest::newRow("binary data skipped") << QByteArray("{\\rtf1{\\pict\\bin4 }}{x}A}") << QByteArray("A");
        // A bare line break in the source means nothing, but one right after a backslash is a
        // paragraph break.
        QTest::newRow("line breaks in the source")
            << QByteArray("{\\rtf1 a\r\nb\\\nc}") << QByteArray("ab\nc");
        QTest::newRow("what follows the document") << QByteArray("{\\rtf1 a}}garbage{") << QByteArray("a");
        QTest::newRow("font table without groups")
            << QByteArray("{\\rtf1{\\fonttbl\\f0\\fswiss Arial;\\f1 Times;}\\f1 t}") << QByteArray("t");
    }
    void readerTakesWhatOtherWritersWrite()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QByteArray, text);
        std::string all;
        // Joins the runs, so these rows check the text and leave the division into styles aside.
        for (const Run &run : TerminalRtf::read(rtf.toStdString()))
            all += run.text;
        QCOMPARE(QByteArray::fromStdString(all), text);
    }

    void stylesFollowGroupsAndPlain()
    {
        // The inner group's italic and underline end with it, so "c" looks like "a" again. \plain
        // falls back to font 0, 24 half points and colour 0. Neither \f7 nor \cf9 has a table
        // entry: the first gives an empty font name, the second colour 0, so "e" and "f" share a
        // style and form one run.
        const auto runs =
            TerminalRtf::read("{\\rtf1{\\fonttbl{\\f0 Terminal;}{\\f1\\fnil{\\*\\panose 0}Arial;}}"
                              "{\\colortbl;\\red255\\green0\\blue0;}"
                              "\\f1\\fs30\\cf1\\b a{\\i\\ul b}\\ul0 c\\plain d\\f7 e\\cf9 f}");
        const TerminalRtf::Document expected = {
            {style("Arial", 30, 0x0000FF, true), "a"},
            {style("Arial", 30, 0x0000FF, true, true, true), "b"},
            {style("Arial", 30, 0x0000FF, true), "c"},
            {style("Terminal", 24, 0), "d"},
            {style("", 24, 0), "ef"},
        };
        QCOMPARE(runs, expected);
    }

    void brokenFilesDoNotRead()
    {
        int files = 0;
        for (const auto &entry : std::filesystem::directory_iterator(fixtures + "broken_rtf")) {
            const std::string bytes = readFileBytes(entry.path().string());
            // Each fixture must pass as rich text by its beginning; otherwise the terminal would
            // take it for plain text and the reader would have nothing to refuse.
            QVERIFY2(TerminalRtf::isRichText(bytes), entry.path().c_str());
            bool refused = false;
            try {
                TerminalRtf::read(bytes);
            } catch (const TerminalRtf::EX_InvalidRichText &error) {
                refused = error.getText().find("EX_InvalidRichText") != std::string::npos;
            }
            QVERIFY2(refused, entry.path().c_str());
            ++files;
        }
        // A lower bound, so that a folder that lost its fixtures can't pass with no file tried.
        QVERIFY(files >= 9);
    }

    void monitorSavedAndLoadedKeepsItsLook()
    {
        LookTerminal terminal;
        terminal.lines(4);
        const QString look = monitorLook(*terminal.form);
        QCOMPARE(look.split(QLatin1Char('\n')).mid(0, 2),
                 QStringList({QStringLiteral("PC  ->V0 | Terminal 18 bs #00ff00"),
                              QString::fromLatin1("Tarnel ->OK \xb5{}\\ | Courier New 9 iu #ff0000")}));
        TempFolder folder;
        const QString file = qs(folder.file("session.VTF"));
        terminal.save(file);
        QVERIFY(TerminalRtf::isRichText(readFileBytes(file.toStdString())));

        TerminalForm->TerminalClearExecute();
        // One different line stands in the monitor before loading, so the load has to replace the
        // contents: the count below must be 4, not 5.
        terminal.lines(1);
        terminal.load(file);
        QCOMPARE(monitorLook(*terminal.form), look);
        if (const QByteArray path = qgetenv("KEL_TERMINAL_SCREENSHOT"); !path.isEmpty())
            QVERIFY(terminal.host.grab().save(QString::fromLocal8Bit(path)));
        QCOMPARE(terminal.form->monitorLineCount(), 4);
        QCOMPARE(terminal.form->TerminalLineCount->text(), QStringLiteral("4"));
        QCOMPARE(terminal.form->PrintFileName(), file);
        QVERIFY(terminal.form->TerminalRichEdit->isReadOnly());
        QVERIFY(!terminal.form->TerminalRichEdit->document()->isModified());
        // New lines go on after the loaded ones.
        terminal.lines(1);
        QCOMPARE(monitorLines(*terminal.form).last(), QStringLiteral("PC  ->V0"));
    }

    void plainTextAndRichEditFilesLoad()
    {
        LookTerminal terminal;
        TempFolder folder;
        const std::string plain = folder.file("notes.vtf");
        // The rich text mark stands at the start of the third line, and just the start of the file
        // decides, so it stays visible text. The byte \xe4 must come in as one character, and the
        // final line break leaves an empty fourth line.
        writeFileBytes(plain, "first\r\nsecond \xe4\n{\\rtf is not at the start\n");
        terminal.load(qs(plain));
        QCOMPARE(monitorLines(*terminal.form), QStringList({"first", QString::fromLatin1("second \xe4"),
                                                            "{\\rtf is not at the start", ""}));
        const QTextCharFormat format =
            terminal.form->TerminalRichEdit->document()->firstBlock().begin().fragment().charFormat();
        // Plain text must not pick up the fonts that LookTerminal set for sent and received lines,
        // so the format may hold neither a family nor the terminal's name property.
        QVERIFY(!format.hasProperty(QTextFormat::FontFamilies));
        QVERIFY(!format.hasProperty(terminallook::fontNameProperty));

        terminal.load(qs(fixtures + "richedit.vtf"));
        QCOMPARE(monitorLook(*terminal.form),
                 QString::fromLatin1("PC  ->V | Terminal 10  #000000\n"
                                     "Tarnel ->V 01.00 T\xe4st | MS Sans Serif 8 b #ff0000\n"
                                     "Tarnel ->?\xfc {x}\\y | Courier New 8.5 i #326eaa\n"
                                     "PC  ->PC20 | Courier New 8.5 us #000000\n"
                                     " |"));
    }

    void filesThatDoNotLoadLeaveTheMonitor()
    {
        LookTerminal terminal;
        terminal.lines(3);
        const QString look = monitorLook(*terminal.form);
        QStringList files;
        for (const auto &entry : std::filesystem::directory_iterator(fixtures + "broken_rtf"))
            files << qs(entry.path().string());
        TempFolder folder;
        const std::string unreadable = folder.file("locked.vtf");
        writeFileBytes(unreadable, "{\\rtf1 x}");
        std::filesystem::permissions(unreadable, std::filesystem::perms::none);
        if (::geteuid() != 0) // root reads it all the same
            files << qs(unreadable);
        for (const QString &file : files) {
            // A new answerer for each file, so texts() holds the messages of this load alone:
            // exactly one, with the path put in for %s.
            MessageBoxAnswerer answerer;
            terminal.load(file);
            QCOMPARE(answerer.texts(), QStringList(qs(getLangText("EXCEPTIONS", "error.cannot_open_file"))
                                                       .replace(QStringLiteral("%s"), file)));
            QCOMPARE(monitorLook(*terminal.form), look);
            // No load or save has succeeded in this terminal yet, so the name must still be the
            // initial one.
            QCOMPARE(terminal.form->PrintFileName(), QStringLiteral("Default.vtf"));
        }
    }

    void aSaveThatFailsLeavesTheOldFile()
    {
        LookTerminal terminal;
        terminal.lines(40);
        TempFolder folder;
        const std::string file = folder.file("old.VTF");
        const std::string old = "{\\rtf1 the old file}";
        writeFileBytes(file, old);
        // The answers are used in order, Yes for the overwrite question and Ok for the error
        // message.
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Ok});
        {
            // The limit starts after the old file is written and its object lives just around the
            // save, so it doesn't cover the checks that follow.
            FileSizeLimit limit(64);
            QVERIFY(limit.ok());
            terminal.save(qs(file)); // asked before overwriting: yes
        }
        QCOMPARE(readFileBytes(file), old);
        QCOMPARE(answerer.texts().size(), 2); // the overwrite question, then the error
        QCOMPARE(
            answerer.texts().last(),
            qs(getLangText("EXCEPTIONS", "error.cannot_save_file")).replace(QStringLiteral("%s"), qs(file)));
        // Nothing of the attempt stays beside it.
        QCOMPARE(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    }

    void startFolderFromTheCaption()
    {
        LookTerminal terminal;
        TempFolder plant;
        const std::string project = plant.file("line1.TCT");
        // The project file has to exist, since a caption naming a missing file leaves the start
        // folder alone.
        writeFileBytes(project, "x");
        QString started;
        // Notes the folder at the moment the dialog appears and then cancels, so nothing is
        // loaded. The handler must be set before the trigger, which doesn't return until the
        // dialog is closed.
        const auto openAndCancel = [&] {
            whenModalShown<QFileDialog>([&](QFileDialog *dialog) {
                started = dialog->directory().absolutePath();
                dialog->reject();
            });
            terminal.action("TerminalActionLoadFile")->trigger();
        };
        terminal.host.setWindowTitle(QStringLiteral("Tarnel Configuration Tool [ ") + qs(project) +
                                     QStringLiteral(" ] "));
        openAndCancel();
        QCOMPARE(started, qs(plant.path().string()));
        // Without an existing project file the folder stays as it was.
        TempFolder other;
        // A folder different from the project's, so that a kept folder can be told from one taken
        // again from the earlier caption.
        terminal.form->TerminalOpenDialog->setDirectory(qs(other.path().string()));
        // No brackets, brackets around a path that doesn't exist, and empty brackets.
        for (const QString &caption : {QStringLiteral("Tarnel Configuration Tool"),
                                       QStringLiteral("Tarnel Configuration Tool [ /nowhere/line1.TCT ] "),
                                       QStringLiteral("Tarnel Configuration Tool [] ")}) {
            terminal.host.setWindowTitle(caption);
            openAndCancel();
            QCOMPARE(started, qs(other.path().string()));
        }
    }
};

QTEST_MAIN(TerminalFileTest)
#include "TerminalFileTest.moc"
