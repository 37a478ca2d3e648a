/*
 * Creates the bold, coloured labels of two frame rows in a group box and later refreshes them with
 * new texts. makeMonitorLabels builds the set; showMonitor then hands each row to placeRow, which
 * measures the texts, asks placeMonitorRow for the positions and changes a label's geometry or
 * visibility just where it differs. The data label is outside this flow of texts: placeRow reads
 * its text back from the label itself, so a caller has to set it before showMonitor.
 * readerLanguage gives out text lookups while a LangReader instance exists.
 */
#include "TarnelMonitorLabels.h"

#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TarnelPainterCanvas.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>

#include <algorithm>

namespace tarnel {

namespace {

// Indexed by MonitorPart, so the order has to match that enumeration.
const std::array<const char *, MonitorPartCount> partNames = {"Prefix", "Address", "Data", "BCC", "Postfix"};

QLabel *monitorLabel(QWidget *group, const QString &name, const QString &text, Colour colour, int x, int top)
{
    auto *label = new QLabel(group);
    // Device characters such as "<B>" or "<SUB>" are no markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, toQColor(colour));
    label->setPalette(palette);
    label->adjustSize();
    label->move(x, top);
    return label;
}

// Widths of the part texts by text (their rounded-up size, which shows the
// last glyph whole), for the one font of the monitors:
// measuring text is what an edit's redraw costs most.
int widthOf(const QLabel *label, const QString &text)
{
    static QFont measuredFont;
    static QHash<QString, int> widths;
    // The widths hold for one font, so a label with another font empties the table. More than 1024
    // entries empty it too, which keeps ever-changing texts from growing it without bound.
    if (measuredFont != label->font() || widths.size() > 1024) {
        measuredFont = label->font();
        widths.clear();
    }
    auto at = widths.constFind(text);
    if (at == widths.constEnd())
        at = widths.insert(text, label->fontMetrics().size(0, text).width());
    return at.value();
}

void placeRow(const std::array<QLabel *, MonitorPartCount> &row, const MonitorRow &texts)
{
    std::array<QString, MonitorPartCount> shown;
    std::array<int, MonitorPartCount> widths{};
    for (int p = 0; p < MonitorPartCount; ++p) {
        shown[p] = p == PartData ? row[p]->text()
                                 : QString::fromStdString(partText(texts, static_cast<MonitorPart>(p)));
        widths[p] = widthOf(row[p], shown[p]);
    }
    const auto width = [&widths](MonitorPart part, const std::string &) { return widths[part]; };
    RowPlaces places = placeMonitorRow(texts, width);
    // A row longer than its frame starts further left, up to the row's caption.
    const QWidget *frame = row[0]->parentWidget();
    int end = 0;
    for (int p = 0; p < MonitorPartCount; ++p)
        if (places[p].visible)
            end = std::max(end, places[p].x + widths[p]);
    // In a frame 500 wide a row may reach 494. A row ending at 520 is 26 over and is placed again
    // from 100 - 26 = 74. One that is 80 over starts at 40, not 20, and so still ends 20 past the
    // limit.
    const int over = end - (frame->width() - 6);
    if (over > 0)
        places = placeMonitorRow(texts, width, std::max(40, 100 - over));
    for (int p = 0; p < MonitorPartCount; ++p) {
        QLabel *label = row[p];
        label->setText(shown[p]);
        const QRect place(places[p].x, label->y(), widths[p], label->height());
        // Hidden parts keep their old geometry. The state check below uses isHidden, the label's
        // own flag, because isVisible is also false while a parent is not shown.
        if (places[p].visible && label->geometry() != place)
            label->setGeometry(place);
        // Only a change of state: hiding and showing again costs events.
        if (label->isHidden() == places[p].visible)
            label->setVisible(places[p].visible);
    }
}

} // namespace

MonitorLabels makeMonitorLabels(QWidget *group, const std::array<int, MonitorPartCount> &designX)
{
    MonitorLabels labels;
    for (const bool rx : {true, false}) {
        const QString row = rx ? QStringLiteral("RX") : QStringLiteral("TX");
        const int top = rx ? 15 : 39;
        (rx ? labels.rxCaption : labels.txCaption) =
            monitorLabel(group, "CommunicationMonitor" + row + "Label", row, monitorCaptionColour, 8, top);
        for (int p = 0; p < MonitorPartCount; ++p) {
            const QString name = "CommunicationMonitor" + row + QString::fromLatin1(partNames[p]) + "Label";
            const QString design =
                p == PartData ? QStringLiteral("<Data>") : QString::fromLatin1(partNames[p]);
            (rx ? labels.rx : labels.tx)[p] =
                monitorLabel(group, name, design, monitorPartColours[p], designX[p], top);
        }
    }
    return labels;
}

void hideMonitorParts(const MonitorLabels &labels)
{
    for (const auto *row : {&labels.rx, &labels.tx})
        for (QLabel *label : *row)
            label->hide();
}

void showMonitor(const MonitorLabels &labels, const MonitorTexts &texts)
{
    placeRow(labels.rx, texts.rx);
    placeRow(labels.tx, texts.tx);
}

const MonitorLanguage *readerLanguage()
{
    // Built once and kept, so the returned pointer stays valid between calls; whether a reader
    // exists is asked anew each time.
    static const MonitorLanguage language = {
        // The reader answers a code it has no text for with the key itself.
        [](const std::string &key) {
            std::string text = getLangText("ASCII", key);
            return text == key ? std::string() : text;
        },
        [](const std::string &key) { return getLangText("CONFIGURATION", key); },
    };
    return KelSingleInstance<LangReader>::instanceExists() ? &language : nullptr;
}

} // namespace tarnel
