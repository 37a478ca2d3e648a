#pragma once

#include "EX_Base.h"

#include <QRect>
#include <QString>

class QPrinter;
class QTextDocument;

// Printing the monitor: every page gets a frame around the printable area, a
// header band 1 cm high with the title "Terminal File" and the file name,
// and the next part of the monitor's text in the text rectangle below it.
namespace terminalprint {

class EX_CannotPrint : public EX_Base {
public:
    explicit EX_CannotPrint(const QString &reason);
};

// The page in printer device units, from the layout in twips: the printable
// area, the header band and the text rectangle, all relative to the
// printable area's top-left corner.
struct PageLayout {
    QRect printable;
    QRect header;
    QRect text;
};
PageLayout pageLayout(const QPrinter &printer);

// Prints the monitor's text (its fonts and colours) on the printer, as the
// job "Terminal File", page after page until the text ends or a page makes
// no progress. Returns the pages printed; throws EX_CannotPrint when the
// printer cannot be opened or fails.
int printMonitor(QPrinter &printer, const QTextDocument &monitor, const QString &fileName);

} // namespace terminalprint
