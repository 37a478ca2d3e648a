/*
 * Builds and runs the dialog that edits the framing and acknowledge settings of protocols 4 and 5.
 * The records hold the values; the controls show them, and each record has a control on a panel
 * that can be marked. Showing the dialog lays out the groups, notes the values at opening, fills
 * the texts and draws the records. A user's choice or a committed edit is written to its record,
 * after which everything is drawn again. The monitor line is the exception to this direction: it
 * is built from what the controls show, so it comes after them.
 */
#include "TGraphicConfigHubbo30CommunicationPropertiesForm.h"

#include "GuiBoundary.h"
#include "KelAsciiTable.h"
#include "KelSingleInstance.h"
#include "KommStatusTexts.h"
#include "LangReader.h"
#include "ListTexts.h"
#include "ModuleEdit.h"
#include "TGraphicConfigModuleForm.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringListModel>

#include <tuple>

using namespace modulecfg;

TGraphicConfigHubbo30CommunicationPropertiesForm *GraphicConfigHubbo30CommunicationPropertiesForm = nullptr;

namespace {

// The buttons' top of 343 belongs to this height and leaves 30 pixels below it, a distance
// FormShow keeps when it changes the height.
constexpr int designHeight = 373;

QString text(const char *section, const std::string &key)
{
    return QString::fromStdString(getLangText(section, key));
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &caption, int left, int top)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->move(left, top);
    // Sized now as its first showing would size it, from the measure kept.
    gui::fitToText(l);
    return l;
}

} // namespace

// The labels all start at the same spot with sample captions; placeMonitorLabels spreads them out
// later. The page text goes in front of the object names, so that several monitors can be told
// apart.
std::array<QLabel *, 5> makeMonitorLabels(QGroupBox *monitor, const QString &page)
{
    // The order is that of the frame and must match the array of texts in placeMonitorLabels,
    // which pairs labels and texts by index.
    const std::tuple<const char *, const char *, QColor> design[] = {
        {"MonitorPrefixLabel", "Prefix", QColor(0, 128, 0)},
        {"MonitorAddressLabel", "Address", QColor(0, 0, 255)},
        {"MonitorDataLabel", "<Data>", QColor(255, 0, 0)},
        {"MonitorBCCLabel", "BCC", QColor(0, 0, 0)},
        {"MonitorPostfixLabel", "Postfix", QColor(128, 0, 128)},
    };
    std::array<QLabel *, 5> labels{};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const auto &[name, caption, colour] = design[i];
        QLabel *l = makeLabel(monitor, page + QLatin1String(name), QString(), 5, 16);
        // Device characters such as "<B>" or "<SUB>" are no markup.
        l->setTextFormat(Qt::PlainText);
        l->setText(QString::fromLatin1(caption));
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, colour);
        l->setPalette(palette);
        // Measured again, because the caption and the bold font were set after makeLabel had sized
        // the label.
        gui::fitToText(l);
        labels[i] = l;
    }
    return labels;
}

void placeMonitorLabels(const std::array<QLabel *, 5> &labels, const FrameTexts &texts)
{
    // The null entry stands for the data part: it has no text of its own, keeps its caption and is
    // shown at all times, whereas an empty text hides its label.
    const std::array<const std::string *, 5> shown = {&texts.prefix, &texts.address, nullptr,
                                                      &texts.blockCheck, &texts.postfix};
    int x = 5;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QLabel *label = labels[i];
        if (!label)
            continue;
        if (shown[i] && shown[i]->empty()) {
            label->hide();
            continue;
        }
        if (shown[i])
            label->setText(QString::fromStdString(*shown[i]));
        gui::fitToText(label);
        label->move(x, label->y());
        label->show();
        // Hidden labels take no room. With a prefix 30 wide, no address and a data label 20 wide,
        // the prefix is at 5, the data at 5 + 30 + 5 = 40 and the block check at 40 + 20 + 5 = 65.
        x += label->width() + 5;
    }
}

// All controls are made once with built-in captions, whatever the protocol; FormShow later decides
// which groups are seen, and InitLanguageExecute replaces the captions when a LangReader exists.
TGraphicConfigHubbo30CommunicationPropertiesForm::TGraphicConfigHubbo30CommunicationPropertiesForm(
    QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("GraphicConfigHubbo30CommunicationPropertiesForm"));
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);
    setFixedSize(512, designHeight);

    const auto button = [this](const char *name, const QString &caption, int left) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(left, 343, 100, 24);
        // An auto-default button would take over the Enter key while it has the focus; without it,
        // OK stays the dialog's default button.
        b->setAutoDefault(false);
        return b;
    };
    ButtonOK = button("ButtonOK", QStringLiteral("&OK"), 163);
    // Stays off until a display has compared the records with the values at opening.
    ButtonOK->setEnabled(false);
    ButtonOK->setDefault(true);
    ButtonCancel = button("ButtonCancel", QStringLiteral("&Cancel"), 283);
    ButtonHelp = button("ButtonHelp", QStringLiteral("&Help"), 403);
    ButtonHelp->setEnabled(false);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    const auto group = [this](const char *name, const QString &caption, const QRect &geometry) {
        auto *g = new QGroupBox(caption, this);
        g->setObjectName(QString::fromLatin1(name));
        g->setGeometry(geometry);
        g->hide();
        return g;
    };
    SerialDeviceProtocolFramingGroupBox =
        group("SerialDeviceProtocolFramingGroupBox", QStringLiteral("Framing"), QRect(10, 10, 493, 148));
    SerialDeviceProtocolFramingACKNAKGroupBox = group("SerialDeviceProtocolFramingACKNAKGroupBox",
                                                      QStringLiteral("Acknowledge"), QRect(10, 167, 493, 80));
    CommunicationMonitorGroupBox = new QGroupBox(this);
    CommunicationMonitorGroupBox->setObjectName(QStringLiteral("CommunicationMonitorGroupBox"));
    CommunicationMonitorGroupBox->setGeometry(10, 256, 493, 40);

    // A control on its marked group: a panel that a mark colours, its image
    // at the left. The panel starts as the display's reset leaves it (the
    // reset runs before the dialog is first painted), so that the reset finds
    // nothing to set. The control is made on its panel: a list moved there
    // afterwards would build its popup at once for the font it inherits.
    const auto marked = [this](Record record, QWidget *parent, const QString &name, int left, int top,
                               int width, auto make) {
        // Filed under the record's number, by which displayRecord and the reset in InitFormExecute
        // find the panel and the image again. A record without a call of marked would leave them a
        // null panel.
        Group &g = groups[record];
        g.panel = new QFrame(parent);
        g.panel->setObjectName(name + QStringLiteral("ErrorPanel"));
        // The control starts at 18, behind the 16 pixel image and a gap of 2, so a list 132 wide
        // gets a panel 150 wide that ends at the list's right edge.
        g.panel->setGeometry(left, top, width + 18, 25);
        g.panel->setProperty("ParentBackground", true);
        g.image = new QLabel(g.panel);
        g.image->setObjectName(name + QStringLiteral("ErrorImage"));
        g.image->setGeometry(0, 0, 16, 18);
        // Shown by a mark only: not shown with the dialog to be hidden again.
        g.image->hide();
        auto *control = make(g.panel);
        control->setObjectName(name);
        control->setGeometry(18, 2, width, 21);
        return control;
    };
    const auto list = [](const QStringList &items) {
        // The entries are captured by value, as the returned function outlives the parameter it
        // was made from.
        return [items](QWidget *panel) {
            auto *l = new QComboBox(panel);
            l->addItems(items);
            return l;
        };
    };
    // The six character lists show one set of entries, given to them once
    // the language has filled it: filled afterwards, each entry would reach
    // six lists.
    m_characters = new QStringListModel(this);
    const auto characterList = [](QWidget *panel) {
        auto *l = new QComboBox(panel);
        l->setMaxVisibleItems(7);
        return l;
    };
    const auto edit = [](int maxLength) {
        return [maxLength](QWidget *panel) { return new ModuleEdit(maxLength, true, panel); };
    };

    QWidget *framing = SerialDeviceProtocolFramingGroupBox;
    SerialDeviceProtocolBCCLabel =
        makeLabel(framing, QStringLiteral("SerialDeviceProtocolBCCLabel"), QStringLiteral("BCC"), 8, 18);
    SerialDeviceProtocolBCC = marked(BccMode, framing, QStringLiteral("SerialDeviceProtocolBCC"), 8, 32, 132,
                                     list({QStringLiteral("None"), QStringLiteral("Mode 1"),
                                           QStringLiteral("Mode 2"), QStringLiteral("Mode 3")}));
    SerialDeviceAddressModeLabel = makeLabel(framing, QStringLiteral("SerialDeviceAddressModeLabel"),
                                             QStringLiteral("Address mode"), 169, 18);
    SerialDeviceAddressMode =
        marked(AddressFormat, framing, QStringLiteral("SerialDeviceAddressMode"), 169, 32, 132,
               list({QStringLiteral("None"), QStringLiteral("ASCII"), QStringLiteral("Bin")}));
    SerialDeviceAddressLabel =
        makeLabel(framing, QStringLiteral("SerialDeviceAddressLabel"), QStringLiteral("Address"), 330, 18);
    SerialDeviceAddress =
        marked(IniSoftAddress, framing, QStringLiteral("SerialDeviceAddress"), 330, 32, 40, edit(2));
    for (int i = 0; i < 3; ++i) {
        // Three columns at 8, 169 and 330, the same left edges as the row of controls above.
        const int left = 8 + 161 * i;
        const QString n = QString::number(i + 1);
        SerialDevicePrefixLabel[i] = makeLabel(framing, QStringLiteral("SerialDevicePrefix%1Label").arg(n),
                                               QStringLiteral("Prefix %1").arg(n), left, 60);
        // Adding i to Prefix1, and to Postfix1 below, needs the three records of each kind to be
        // consecutive; controlOf relies on the same order when it subtracts.
        SerialDevicePrefix[i] =
            marked(static_cast<Record>(Prefix1 + i), framing, QStringLiteral("SerialDevicePrefix%1").arg(n),
                   left, 74, 132, characterList);
        SerialDevicePostfixLabel[i] = makeLabel(framing, QStringLiteral("SerialDevicePostfix%1Label").arg(n),
                                                QStringLiteral("Postfix %1").arg(n), left, 102);
        SerialDevicePostfix[i] =
            marked(static_cast<Record>(Postfix1 + i), framing, QStringLiteral("SerialDevicePostfix%1").arg(n),
                   left, 116, 132, characterList);
    }

    QWidget *ack = SerialDeviceProtocolFramingACKNAKGroupBox;
    SerialDeviceProtocolFramingTimeoutACKLabel =
        makeLabel(ack, QStringLiteral("SerialDeviceProtocolFramingTimeoutACKLabel"),
                  QStringLiteral("Timeout ACK"), 8, 20);
    SerialDeviceProtocolFramingTimeoutACK =
        marked(TimeoutAck, ack, QStringLiteral("SerialDeviceProtocolFramingTimeoutACK"), 8, 36, 50, edit(5));
    // The unit names do not end in "Label", which keeps these fixed texts out of the fitting at
    // the end of InitLanguageExecute.
    makeLabel(ack, QStringLiteral("SerialDeviceProtocolFramingTimeoutACKUnit"), QStringLiteral("* 57"), 82,
              41);
    makeLabel(ack, QStringLiteral("SerialDeviceProtocolFramingTimeoutACKUnit1"), QStringLiteral("µ"), 106,
              41);
    makeLabel(ack, QStringLiteral("SerialDeviceProtocolFramingTimeoutACKUnit2"), QStringLiteral("s"), 114,
              41);
    SerialDeviceProtocolFramingDelayAfterNAKLabel =
        makeLabel(ack, QStringLiteral("SerialDeviceProtocolFramingDelayAfterNAKLabel"),
                  QStringLiteral("Delay after NAK"), 250, 20);
    SerialDeviceProtocolFramingDelayAfterNAK = marked(
        DelayAfterNak, ack, QStringLiteral("SerialDeviceProtocolFramingDelayAfterNAK"), 250, 36, 50, edit(5));
    makeLabel(ack, QStringLiteral("SerialDeviceProtocolFramingDelayAfterNAKUnit"), QStringLiteral("ms"), 324,
              41);

    const std::array<QLabel *, 5> monitor = makeMonitorLabels(CommunicationMonitorGroupBox);
    CommunicationMonitorPrefixLabel = monitor[0];
    CommunicationMonitorAddressLabel = monitor[1];
    CommunicationMonitorDataLabel = monitor[2];
    CommunicationMonitorBCCLabel = monitor[3];
    CommunicationMonitorPostfixLabel = monitor[4];
    // The display shows the parts the frame has.
    for (QLabel *l : monitor)
        l->hide();

    // The user's choices only: a redraw that sets an index changes nothing.
    for (QComboBox *l :
         {SerialDeviceProtocolBCC, SerialDeviceAddressMode, SerialDevicePrefix[0], SerialDevicePrefix[1],
          SerialDevicePrefix[2], SerialDevicePostfix[0], SerialDevicePostfix[1], SerialDevicePostfix[2]})
        connect(l, &QComboBox::activated, this, [this, l] { listChanged(l); });
    for (ModuleEdit *e : {SerialDeviceAddress, SerialDeviceProtocolFramingTimeoutACK,
                          SerialDeviceProtocolFramingDelayAfterNAK})
        connect(e, &ModuleEdit::committed, this, [this, e] { editExit(e); });
}

TGraphicConfigHubbo30CommunicationPropertiesForm::~TGraphicConfigHubbo30CommunicationPropertiesForm() =
    default;

void TGraphicConfigHubbo30CommunicationPropertiesForm::showEvent(QShowEvent *event)
{
    // Runs before the base class handles the event, so that size, texts and values are in place
    // before the dialog is painted. It runs with each show event, and the values at opening are
    // noted anew each time.
    FormShow();
    QDialog::showEvent(event);
}

QWidget *TGraphicConfigHubbo30CommunicationPropertiesForm::controlOf(Record record) const
{
    switch (record) {
    case BccMode:
        return SerialDeviceProtocolBCC;
    case AddressFormat:
        return SerialDeviceAddressMode;
    case IniSoftAddress:
        return SerialDeviceAddress;
    case Prefix1:
    case Prefix2:
    case Prefix3:
        // The distance from the first record of the kind is the array index: Prefix3 gives 2.
        return SerialDevicePrefix[record - Prefix1];
    case Postfix1:
    case Postfix2:
    case Postfix3:
        return SerialDevicePostfix[record - Postfix1];
    case TimeoutAck:
        return SerialDeviceProtocolFramingTimeoutACK;
    // Stands for DelayAfterNak. A record added without its own case would end up at this control
    // too, and its value would be shown there.
    default:
        return SerialDeviceProtocolFramingDelayAfterNAK;
    }
}

void TGraphicConfigHubbo30CommunicationPropertiesForm::FormShow()
{
    QGroupBox *framing = SerialDeviceProtocolFramingGroupBox;
    QGroupBox *ack = SerialDeviceProtocolFramingACKNAKGroupBox;
    QGroupBox *monitor = CommunicationMonitorGroupBox;
    if (protocolValue == 4 || protocolValue == 5) {
        framing->show();
        monitor->show();
        ack->setVisible(protocolValue == 5);
        // QRect::bottom() is top + height - 1, hence the + 1; the 9 is the gap between groups. The
        // framing group at 10 with a height of 148 ends at 157, so the next group starts at 167.
        int below = framing->geometry().bottom() + 1 + 9;
        if (protocolValue == 5) {
            ack->move(ack->x(), below);
            below = ack->geometry().bottom() + 1 + 9;
        }
        monitor->move(monitor->x(), below);
        // For protocol 4 the monitor is at 167 and the height becomes 206 + 1 + 80 = 287. For
        // protocol 5 the acknowledge group takes 167, the monitor moves to 256 and the height is
        // 376.
        const int height = monitor->geometry().bottom() + 1 + 80;
        setFixedSize(width(), height);
        // The buttons keep their distance to the bottom edge.
        for (QPushButton *b : {ButtonOK, ButtonCancel, ButtonHelp})
            b->move(b->x(), height - (designHeight - 343));
    } else {
        framing->hide();
        ack->hide();
        monitor->hide();
    }
    // Comes before the values are noted, so that whatever this step does to the records counts as
    // the state at opening and not as a change by the user.
    beforeValuesAtOpen();
    for (std::size_t i = 0; i < records.size(); ++i)
        valuesAtOpen[i] = records[i].actual;
    // The lists need their entries before an index can be selected in them; the character lists in
    // particular are empty until the texts have been loaded. Displaying the values therefore comes
    // last.
    InitExecute();
    DisplayValuesExecute();
}

void TGraphicConfigHubbo30CommunicationPropertiesForm::InitExecute()
{
    InitFormExecute();
    InitLanguageExecute();
}

// The position of a key is the list index, and the record holds that index + 1: "binary" is at
// index 1 and is stored as 2. Inserting or reordering keys would change the meaning of stored
// values, so the additional format of model 1 is appended at the end.
std::vector<std::string> TGraphicConfigHubbo30CommunicationPropertiesForm::addressFormatKeys() const
{
    std::vector<std::string> keys = {"none", "binary", "ascii_hex", "auto"};
    if (modelFlag == 1)
        keys.emplace_back("ascii_hex_99");
    return keys;
}

// Takes back the marks and hides the monitor labels, so that each display starts from an unmarked
// state and displayRecord merely has to add marks.
void TGraphicConfigHubbo30CommunicationPropertiesForm::InitFormExecute()
{
    addressRowsStep();
    for (QLabel *l :
         {CommunicationMonitorPrefixLabel, CommunicationMonitorAddressLabel, CommunicationMonitorDataLabel,
          CommunicationMonitorBCCLabel, CommunicationMonitorPostfixLabel})
        l->hide();
    const QColor colour = SerialDeviceProtocolFramingGroupBox->palette().color(QPalette::Window);
    // Walks the records by number, so the first and last record passed must enclose exactly the
    // group meant.
    const auto reset = [&](Record first, Record last) {
        for (int r = first; r <= last; ++r) {
            const Group &g = groups[r];
            QPalette palette = g.panel->palette();
            palette.setColor(QPalette::Window, colour);
            // Every display resets the groups: an equal palette is not set
            // again, as each setting reaches all the panel's controls.
            if (palette != g.panel->palette())
                g.panel->setPalette(palette);
            // Without its own fill the panel lets the group's background show through, which is
            // how an unmarked panel looks.
            g.panel->setAutoFillBackground(false);
            if (!g.panel->property("ParentBackground").toBool())
                g.panel->setProperty("ParentBackground", true);
            g.image->hide();
        }
    };
    // Protocol 5 takes both ranges, as it has the framing group as well as the acknowledge group;
    // protocol 4 has just the framing range.
    if (protocolValue == 5)
        reset(TimeoutAck, DelayAfterNak);
    if (protocolValue == 4 || protocolValue == 5)
        reset(BccMode, Postfix3);
}

void TGraphicConfigHubbo30CommunicationPropertiesForm::InitLanguageExecute()
{
    // Without a LangReader the captions from the constructor stay.
    if (!KelSingleInstance<LangReader>::instanceExists())
        return;
    gui::guarded("TGraphicConfigHubbo30CommunicationPropertiesForm::InitLanguageExecute", [this] {
        KelSingleInstance<LangReader>::User reader;
        const std::string prefix = "communication.serial_0.";
        QString caption;
        if (protocolValue == 4)
            caption = text("CONFIGURATION", prefix + "protocol.framing_without_ack");
        else if (protocolValue == 5)
            caption = text("CONFIGURATION", prefix + "protocol.framing_with_ack");
        setWindowTitle(caption + QStringLiteral(" - ") + text("CONFIGURATION", "decode.property"));
        SerialDeviceProtocolFramingGroupBox->setTitle(text("CONFIGURATION", prefix + "framing"));
        SerialDeviceProtocolBCCLabel->setText(text("CONFIGURATION", prefix + "framing.bcc_mode"));
        QStringList modes;
        for (const char *mode : {"none", "mode1", "mode2", "mode3"})
            modes << text("CONFIGURATION", prefix + "framing.bcc_mode." + mode);
        gui::setItemTexts(SerialDeviceProtocolBCC, modes);
        SerialDeviceAddressModeLabel->setText(text("CONFIGURATION", prefix + "framing.addressformat"));
        QStringList formats;
        // Built from the same keys for each call, so the number of entries follows modelFlag: five
        // for model 1, otherwise four.
        for (const std::string &format : addressFormatKeys())
            formats << text("CONFIGURATION", prefix + "framing.addressformat." + format);
        gui::setItemTexts(SerialDeviceAddressMode, formats);
        SerialDeviceAddressLabel->setText(text("CONFIGURATION", prefix + "framing.ini_soft_address"));
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            SerialDevicePrefixLabel[i]->setText(text("CONFIGURATION", prefix + "framing.prefix" + n));
            SerialDevicePostfixLabel[i]->setText(text("CONFIGURATION", prefix + "framing.postfix" + n));
        }
        SerialDeviceProtocolFramingACKNAKGroupBox->setTitle(text("CONFIGURATION", prefix + "acknowledge"));
        SerialDeviceProtocolFramingTimeoutACKLabel->setText(
            text("CONFIGURATION", prefix + "acknowledge.timeout_ack"));
        SerialDeviceProtocolFramingDelayAfterNAKLabel->setText(
            text("CONFIGURATION", prefix + "acknowledge.delay_after_nak"));
        QStringList characters;
        // The entry's index is the character code itself, 0 to 127, so a prefix or postfix record
        // is used as list index without conversion.
        for (int code = 0; code < 128; ++code)
            characters << text("ASCII", "ascii_" + hexNumber(static_cast<std::uint64_t>(code), 3));
        gui::setItemTexts(m_characters, characters);
        // A list that already has the shared model is left alone; a later language change then
        // reaches it through the model's entries.
        for (QComboBox *l : {SerialDevicePrefix[0], SerialDevicePrefix[1], SerialDevicePrefix[2],
                             SerialDevicePostfix[0], SerialDevicePostfix[1], SerialDevicePostfix[2]})
            if (l->model() != m_characters)
                l->setModel(m_characters);
        ButtonOK->setText(text("BUTTONS", "ok"));
        ButtonCancel->setText(text("BUTTONS", "cancel"));
        ButtonHelp->setText(text("BUTTONS", "help"));
        // New captions have new widths. The monitor labels are left out here because
        // placeMonitorLabels fits them whenever it sets their texts.
        for (QLabel *l : findChildren<QLabel *>())
            if (l->objectName().endsWith(QStringLiteral("Label")) &&
                !l->objectName().startsWith(QStringLiteral("CommunicationMonitor")))
                gui::fitToText(l);
    });
}

void TGraphicConfigHubbo30CommunicationPropertiesForm::DisplayValuesExecute()
{
    if (protocolValue != 4 && protocolValue != 5)
        return;
    // The framing part has to come first: it resets the marks of both groups and sets the OK
    // button. The acknowledge part then adds its own marks and can still switch OK off for an
    // invalid value.
    DisplayFramingValuesExecute();
    if (protocolValue == 5)
        DisplayAckNakValuesExecute();
}

void TGraphicConfigHubbo30CommunicationPropertiesForm::displayRecord(Record record)
{
    const ValueRecord &r = records[record];
    const Group &g = groups[record];
    QWidget *control = controlOf(record);
    auto *list = qobject_cast<QComboBox *>(control);
    auto *edit = qobject_cast<ModuleEdit *>(control);
    // The opposite of the reset in InitFormExecute: the panel has to fill its own background, or
    // the colour set in the palette would not be seen.
    const auto mark = [&](const QColor &colour, int image) {
        QPalette palette = g.panel->palette();
        palette.setColor(QPalette::Window, colour);
        g.panel->setPalette(palette);
        g.panel->setAutoFillBackground(true);
        g.panel->setProperty("ParentBackground", false);
        g.image->setPixmap(stateImagePixmap(stateImages, image));
        g.image->show();
    };
    // An invalid value is not shown as a number or an entry: the control is emptied and marked
    // with image 0. It also returns early, so the comparison with the standard value cannot
    // replace this mark.
    if (!r.valid()) {
        mark(errorColour, 0);
        if (list)
            list->setCurrentIndex(-1);
        if (edit)
            edit->clear();
        // Overrides what okEnabled decided, which is why the button is set before the records are
        // drawn.
        ButtonOK->setEnabled(false);
        return;
    }
    if (list) {
        // Address formats count from 1, the other lists from 0. A stored 5 becomes index 4: that
        // is the fifth entry for model 1, but lies beyond the four entries of other models, so
        // nothing is selected there.
        const int index = record == AddressFormat ? r.actual - 1 : r.actual;
        list->setCurrentIndex(index < list->count() ? index : -1);
    }
    if (edit)
        edit->setText(QString::number(r.actual));
    // A valid value that differs from the standard stays editable and gets image 1 and the other
    // colour; a value equal to the standard keeps the unmarked panel.
    if (r.actual != r.standard)
        mark(differsColour, 1);
}

void TGraphicConfigHubbo30CommunicationPropertiesForm::DisplayFramingValuesExecute()
{
    InitFormExecute();
    // Compared with the values noted in FormShow, and set before the loop because displayRecord
    // may switch the button off again.
    ButtonOK->setEnabled(okEnabled(protocolValue, records, valuesAtOpen));
    for (int r = BccMode; r <= Postfix3; ++r)
        displayRecord(static_cast<Record>(r));
    // Last, as it reads the controls the loop has just set.
    DisplayCommunicationMonitorExecute();
}

// Resets nothing itself; its two panels were cleared by the InitFormExecute call of the framing
// display before it.
void TGraphicConfigHubbo30CommunicationPropertiesForm::DisplayAckNakValuesExecute()
{
    displayRecord(TimeoutAck);
    displayRecord(DelayAfterNak);
}

void TGraphicConfigHubbo30CommunicationPropertiesForm::DisplayCommunicationMonitorExecute()
{
    DialogFrame frame;
    for (int i = 0; i < 3; ++i) {
        // Index and text are both passed on. An emptied list, as for an invalid record, gives
        // index -1 and an empty text.
        frame.prefixes[i] = {SerialDevicePrefix[i]->currentIndex(),
                             komm::characterCodeText(SerialDevicePrefix[i]->currentText().toStdString())};
        frame.postfixes[i] = {SerialDevicePostfix[i]->currentIndex(),
                              komm::characterCodeText(SerialDevicePostfix[i]->currentText().toStdString())};
    }
    // This is the list's index counted from 0, not the record's value, which is one higher.
    frame.addressMode = SerialDeviceAddressMode->currentIndex();
    frame.addressText = SerialDeviceAddress->text().toStdString();
    frame.blockCheck = SerialDeviceProtocolBCC->currentIndex();
    frame.blockCheckText = SerialDeviceProtocolBCC->currentText().toStdString();
    placeMonitorLabels({CommunicationMonitorPrefixLabel, CommunicationMonitorAddressLabel,
                        CommunicationMonitorDataLabel, CommunicationMonitorBCCLabel,
                        CommunicationMonitorPostfixLabel},
                       dialogFrameTexts(frame));
}

void TGraphicConfigHubbo30CommunicationPropertiesForm::listChanged(QComboBox *list)
{
    // Looks for the record through controlOf, so the pairing of records and controls is kept in
    // one place.
    for (int r = BccMode; r <= Postfix3; ++r)
        if (controlOf(static_cast<Record>(r)) == list) {
            ValueRecord &record = records[r];
            // Turns the index back into the record's value, the reverse of displayRecord: the
            // third address format has index 2 and is stored as 3, while the third BCC mode is
            // stored as 2.
            record.actual = clamped(record, list->currentIndex() + (r == AddressFormat ? 1 : 0));
        }
    // Draws everything again, since one choice can alter its own mark, the monitor line and the OK
    // button.
    DisplayValuesExecute();
}

void TGraphicConfigHubbo30CommunicationPropertiesForm::editExit(ModuleEdit *edit)
{
    const QString typed = edit->text();
    // An edit left empty changes nothing: the record keeps its value, and no display follows.
    if (typed.isEmpty())
        return;
    // The two acknowledge edits and the address share this path; the lists go through listChanged.
    for (Record r : {IniSoftAddress, TimeoutAck, DelayAfterNak})
        if (controlOf(r) == edit) {
            const std::optional<std::int32_t> value = valueOfText(typed.toStdString());
            if (!value)
                return; // digits only: a number too long for 32 bits at most
            records[r].actual = clamped(records[r], *value);
            // Written back from the record, so that the edit shows the number that is stored, even
            // where clamped has changed the typed one.
            edit->setText(QString::number(records[r].actual));
        }
    DisplayValuesExecute();
}
