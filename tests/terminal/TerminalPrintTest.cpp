// Printing the monitor to PDF: the pages of a long monitor each with the
// header band, the title and the file name and every line once, the frames
// on the page, the print dialog printing to a file where no printer is
// installed, and a printer that fails. With KEL_TERMINAL_PRINTOUT set, the
// long monitor's PDF is kept there.
#include "TerminalPrint.h"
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

#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <optional>

namespace {

constexpr auto sent = NotificationMsgBase::KindSentTraffic;

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// Runs a poppler tool; its output, nothing when it failed.
std::optional<QString> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that is not installed, takes longer than 20 seconds, crashes or returns an error code
    // gives no result. The callers turn that into -1 pages or an empty text, so the test fails at
    // its comparison.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Takes the number from the "Pages:" line of pdfinfo, so "Pages:   4" gives 4. Without such a line
// the answer is -1, which no real document can have.
int pageCount(const QString &pdf)
{
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(run("pdfinfo", {pdf}).value_or(QString()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Pages count from 1. The same number as first and last page limits the output to that page, and
// the final "-" sends it to standard output, where run() collects it.
QString pageText(const QString &pdf, int page)
{
    return run("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-"})
        .value_or(QString());
}

struct PrintTerminal : OpenTerminal {
    // Sends count numbered lines, "L000", "L001" and so on, and waits until the monitor has them
    // all. The fixed width of three digits keeps one line's text from being found inside
    // another's, which the count of exactly one in the long print relies on; it holds for up to
    // 1000 lines.
    void lines(int count)
    {
        for (int i = 0; i < count; ++i)
            NotificationBase::post(true, sent, 0,
                                   QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')).toStdString());
        QTRY_COMPARE(form->monitorLineCount(), count);
    }
};

} // namespace

class TerminalPrintTest : public QObject {
    Q_OBJECT
private slots:
    void longMonitorPrintsPageAfterPage()
    {
        PrintTerminal terminal;
        // Enough lines for at least three pages, so that there is a page between the first and the
        // last.
        constexpr int lines = 150;
        terminal.lines(lines);
        TempFolder folder;
        const QString pdf = qs(folder.file("monitor.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(terminal.form->PrintMonitorExecute(printer));
        // Printing has to give back what it took: the button works again and no wait cursor is
        // left. The failing printer below is held to the same.
        QVERIFY(terminal.form->TerminalPrint->isEnabled());
        QVERIFY(!QApplication::overrideCursor());

        // QFile::copy does not overwrite, so a PDF already at that place stays as it is.
        if (const QByteArray keep = qgetenv("KEL_TERMINAL_PRINTOUT"); !keep.isEmpty())
            QFile::copy(pdf, QString::fromLocal8Bit(keep));
        const int pages = pageCount(pdf);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QString all;
        for (int page = 1; page <= pages; ++page) {
            const QString text = pageText(pdf, page);
            QVERIFY2(text.contains(QStringLiteral("Terminal File")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Default.vtf")), qPrintable(text));
            all += text;
        }
        // Each page goes on where the one before ended: every line once, in order.
        qsizetype at = 0;
        for (int i = 0; i < lines; ++i) {
            const QString line = QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0'));
            QCOMPARE(all.count(line), 1);
            const qsizetype next = all.indexOf(line);
            // A strictly growing position proves the order across page breaks. The first line
            // passes too, as the header's text stands before it and its position is above 0.
            QVERIFY(next > at);
            at = next;
        }
        QVERIFY(pageText(pdf, pages).contains(QStringLiteral("L149")));

        // The frames: the printable area's and the header band's lines are
        // black, the band's inside is white.
        const QString png = qs(folder.file("page"));
        constexpr int dpi = 150;
        // With -singlefile the tool adds no page number to the name, so the picture is exactly
        // "page.png".
        QVERIFY(run("pdftoppm",
                    {"-r", QString::number(dpi), "-f", "1", "-l", "1", "-singlefile", "-png", pdf, png}));
        QImage image(png + QStringLiteral(".png"));
        QVERIFY(!image.isNull());
        const auto layout = terminalprint::pageLayout(printer);
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        const QRectF page = printer.pageRect(QPrinter::DevicePixel);
        // Converts printer units to picture pixels. At a printer resolution of 1200 the scale is
        // 0.125, and a point 800 units from the edge lies at pixel 100.
        const double scale = double(dpi) / printer.resolution();
        // The layout counts from the corner of the printable area, the picture from the corner of
        // the paper, so the margin is added first. The darkest of the 3 by 3 pixels around the
        // point decides, because rounding can miss a thin line by one pixel.
        const auto dark = [&](double x, double y) {
            const QPoint p(int((page.left() - paper.left() + x) * scale),
                           int((page.top() - paper.top() + y) * scale));
            int darkest = 255;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    darkest = std::min(darkest, qGray(image.pixel(p + QPoint(dx, dy))));
            return darkest < 128;
        };
        QVERIFY(dark(5, layout.printable.height() / 2.0));                            // left edge
        QVERIFY(dark(layout.printable.width() - 5, layout.printable.height() / 2.0)); // right edge
        QVERIFY(dark(layout.printable.width() / 4.0, layout.printable.height() - 5)); // bottom edge
        QVERIFY(dark(layout.printable.width() / 4.0, layout.header.height() - 5));    // band's lower line
        // Far to the right at half height, a spot that has to stay free of the title and the file
        // name for this check to hold.
        QVERIFY(!dark(layout.printable.width() * 0.9, layout.header.height() / 2.0)); // inside the band
        QVERIFY(layout.text.top() >= layout.header.bottom());
    }

    void printDialogPrintsToAFile()
    {
        PrintTerminal terminal;
        terminal.lines(3);
        TempFolder folder;
        const QString pdf = qs(folder.file("chosen.pdf"));
        bool shown = false;
        // The QVERIFYs in here leave only the lambda, not the test. The flag, checked after the
        // trigger, shows that the dialog really appeared.
        whenModalShown<QPrintDialog>([&](QPrintDialog *dialog) {
            shown = true;
            // "printers" and "filename" are object names inside Qt's own dialog, not of this
            // program; the null checks catch a Qt whose dialog is built differently.
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            QVERIFY(printers);
            const int file = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
            QVERIFY(file >= 0);
            printers->setCurrentIndex(file);
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            QVERIFY(name);
            name->setText(pdf);
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QVERIFY(buttons);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        terminal.action("TerminalActionPrint")->trigger();
        QVERIFY(shown);
        // Three lines fit on one page, and "L002" is the last of them.
        QCOMPARE(pageCount(pdf), 1);
        QVERIFY(pageText(pdf, 1).contains(QStringLiteral("L002")));
    }

    void aPrinterThatFailsIsReported()
    {
        PrintTerminal terminal;
        terminal.lines(2);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder does not exist, so the PDF cannot be created and printing fails without any
        // real printer.
        printer.setOutputFileName(QStringLiteral("/nonexistent/folder/out.pdf"));
        // Has to exist before printing starts, as the error is reported in a message box that
        // needs an answer. The comparison of its texts also proves that there was exactly one
        // message.
        MessageBoxAnswerer answerer;
        QVERIFY(!terminal.form->PrintMonitorExecute(printer));
        QCOMPARE(answerer.texts(), QStringList(qs(getLangText("EXCEPTIONS", "error.cannot_print"))));
        QVERIFY(terminal.form->TerminalPrint->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TerminalPrintTest)
#include "TerminalPrintTest.moc"
