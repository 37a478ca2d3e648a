/*
 * Prints a text document page by page, each page framed and headed, in the printer's own device
 * units. printMonitor opens the printer, asks pageLayout for the rectangles, reflows a clone of
 * the document to the text rectangle and draws that clone once a page, shifted up by one page
 * height more each time. The caller's document stays untouched, and failures of the printer leave
 * as EX_CannotPrint.
 */
#include "TerminalPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace terminalprint {

namespace {

constexpr const char *printTitle = "Terminal File";
// Twips become device units by twips * dpi / 1440: at 600 dpi the left edge of 56 twips is 23.3,
// cut to 23.
constexpr int twipsPerInch = 1440;

// The text rectangle in twips, as terminal printouts have always been laid
// out: 56 from the left, 622 from the top (below the header band), 56 inside
// the right edge and 112 above the bottom of the printable area.
constexpr double textLeft = 56;
constexpr double textTop = 622;
constexpr double textRightInset = 56;
constexpr double textBottomInset = 112;
// From here on the values are used as device units without conversion, unlike the twips above, so
// their size on paper depends on the resolution.
constexpr int framePen = 10;
constexpr int titleTop = 28;
constexpr int nameLeft = 56;
constexpr int nameAboveBand = 28;

// A frame whose whole pen width lies inside the rectangle.
void drawFrame(QPainter &painter, const QRect &rect)
{
    // Half of the pen, 5 units, falls on each side of the drawn line; without the inset the outer
    // half would lie outside the rectangle.
    painter.drawRect(rect.adjusted(framePen / 2, framePen / 2, -framePen / 2, -framePen / 2));
}

} // namespace

EX_CannotPrint::EX_CannotPrint(const QString &reason) : EX_Base("terminalprint::EX_CannotPrint")
{
    stream() << reason.toStdString();
}

PageLayout pageLayout(const QPrinter &printer)
{
    // The resolution is a divisor in twipsX and twipsY, so a printer that reports none counts as
    // 72 dpi.
    const double dpiX = printer.logicalDpiX() > 0 ? printer.logicalDpiX() : 72;
    const double dpiY = printer.logicalDpiY() > 0 ? printer.logicalDpiY() : 72;
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const auto twipsX = [&](double units) { return units * twipsPerInch / dpiX; };
    const auto twipsY = [&](double units) { return units * twipsPerInch / dpiY; };
    const auto unitsX = [&](double twips) { return static_cast<int>(twips * dpiX / twipsPerInch); };
    const auto unitsY = [&](double twips) { return static_cast<int>(twips * dpiY / twipsPerInch); };
    const double pageWidth = twipsX(paper.width());
    const double pageHeight = twipsY(paper.height());
    // The unprintable strip at the left and top of the paper. The results are relative to the
    // printable area, so this strip has to come off the paper's size.
    const double offsetLeft = twipsX(page.left() - paper.left());
    const double offsetTop = twipsY(page.top() - paper.top());

    PageLayout layout;
    layout.printable = QRect(0, 0, static_cast<int>(page.width()), static_cast<int>(page.height()));
    // 1 cm is 100/254 inch: 236 units at 600 dpi.
    layout.header = QRect(0, 0, layout.printable.width(), static_cast<int>(dpiY * 100 / 254));
    const int left = unitsX(textLeft);
    const int top = unitsY(textTop);
    // The strip is taken off twice, on the assumption that the opposite side has the same one.
    // Paper 11906 twips wide with a strip of 240 gives 11906 - 56 - 480 = 11370 twips, or 4737
    // units at 600 dpi.
    const int right = unitsX(pageWidth - textRightInset - 2 * offsetLeft);
    const int bottom = unitsY(pageHeight - textBottomInset - 2 * offsetTop);
    // A QRect made of two points includes both corners; the -1 makes its width exactly right -
    // left.
    layout.text = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    return layout;
}

int printMonitor(QPrinter &printer, const QTextDocument &monitor, const QString &fileName)
{
    printer.setDocName(QString::fromLatin1(printTitle));
    QPainter painter;
    if (!painter.begin(&printer))
        throw EX_CannotPrint(QStringLiteral("the printer cannot be opened"));
    const PageLayout layout = pageLayout(printer);

    // The monitor's text laid out on its own copy for the printer's
    // resolution, broken into pages of the text rectangle's height.
    std::unique_ptr<QTextDocument> text(monitor.clone());
    text->setDefaultFont(monitor.defaultFont());
    // Line breaks and text sizes are measured at the printer's resolution; with screen metrics the
    // text would not fit the rectangle computed in printer units.
    text->documentLayout()->setPaintDevice(&printer);
    // Qt's default margin would narrow the lines and push the text away from the rectangle's
    // edges.
    text->setDocumentMargin(0);
    QTextOption option = text->defaultTextOption();
    // A long stretch without blanks is broken at the edge instead of being cut off by the clip.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setDefaultTextOption(option);
    const QSizeF pageSize = layout.text.size();
    // The page height set here is also the step between pages in the drawing loop, so the two must
    // stay the same value.
    text->setPageSize(pageSize);
    // A text rectangle with no room makes no progress: one page, then stop.
    const int pages = pageSize.width() > 0 && pageSize.height() > 0 ? std::max(1, text->pageCount()) : 1;

    QFont titleFont = monitor.defaultFont();
    titleFont.setPointSize(10);
    QFont nameFont = titleFont;
    titleFont.setBold(true);
    for (int page = 0; page < pages; ++page) {
        // Opening the painter already started the first page, so a new one is requested only from
        // the second on.
        if (page > 0 && !printer.newPage()) {
            painter.end();
            throw EX_CannotPrint(QStringLiteral("the printer cannot start a new page"));
        }
        painter.setPen(QPen(Qt::black, framePen));
        painter.setBrush(Qt::NoBrush);
        drawFrame(painter, layout.printable);
        drawFrame(painter, layout.header);
        painter.setFont(titleFont);
        painter.drawText(QRect(0, titleTop, layout.header.width(), layout.header.height() - titleTop),
                         Qt::AlignHCenter | Qt::AlignTop, QString::fromLatin1(printTitle));
        painter.setFont(nameFont);
        painter.drawText(
            QRect(nameLeft, 0, layout.header.width() - nameLeft, layout.header.height() - nameAboveBand),
            Qt::AlignLeft | Qt::AlignBottom, fileName);
        if (pageSize.width() > 0 && pageSize.height() > 0) {
            // The document's pages lie below each other in one tall column: with a height of 6000,
            // page index 2 begins at 12000.
            const double top = page * pageSize.height();
            painter.save();
            painter.translate(layout.text.topLeft());
            // The clip is set before the second shift, so it stays on the text rectangle while the
            // column moves beneath it.
            painter.setClipRect(QRectF(QPointF(0, 0), pageSize));
            painter.translate(0, -top);
            QAbstractTextDocumentLayout::PaintContext context;
            // The same area again, now in the document's coordinates, as the layout expects it.
            context.clip = QRectF(QPointF(0, top), pageSize);
            // Black applies where the text has no colour of its own.
            context.palette.setColor(QPalette::Text, Qt::black);
            text->documentLayout()->draw(&painter, context);
            painter.restore();
        }
    }
    // Some failures show only when the job is closed, so the result of end counts as well.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw EX_CannotPrint(QStringLiteral("the printer failed"));
    return pages;
}

} // namespace terminalprint
