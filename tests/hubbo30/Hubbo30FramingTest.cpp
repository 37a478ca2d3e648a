// The frame monitor, the properties button's mark, the properties dialog
// and the Loomnet-master page of the Hubbo 30 form, on the staged Hubbo 30
// layout with the real configuration manager and notification registry:
// the monitor's labels and places, the mark by protocol, the dialog's
// hand-over and write-back (Cancel, closing, OK), the dialog's OK rule,
// clamping, edits and groups, and the page's operate mode, edits, check
// boxes and character lists through the real controls.
#include "LabelDrawing.h"
#include "ModuleEdit.h"
#include "ModuleFixture.h"
#include "ModuleForms.h"
#include "ModuleTexts.h"
#include "NotificationMsgBase.h"
#include "TGraphicConfigHubbo30CommunicationPropertiesForm.h"
#include "TGraphicConfigHubbo30Form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Form = TGraphicConfigHubbo30Form;
using Dialog = TGraphicConfigHubbo30CommunicationPropertiesForm;
using Layout = SkarnCfgConfigLayout;

// The trailing dot lets a test append a bare member name, as in framing + "prefix1". Keys are
// written in lower case here, while the layout names its members and the change list reports its
// keys in upper case, so the expected strings of the change list must be upper case.
const std::string framing = "communication.serial_0.framing.";
const std::string protocol = "communication.serial_0.protocol";
const std::string timeoutAck = "communication.serial_0.acknowledge.timeout_ack";
const std::string delayAfterNak = "communication.serial_0.acknowledge.delay_after_nak";
const std::string operateMode = "system.vexo3_operate_mode";

// A pointer to the template's instance for this form, so that the tests need not name the form
// type. The tests declare the form after the fixture, so the form is destroyed first, while the
// fixture it works on still exists.
const auto openForm = &openModuleForm<Form>;

// A panel in its resting state carries ParentBackground as true. A panel without that property
// reads as an invalid QVariant, which is false, and so counts as marked.
bool marked(const QFrame *panel)
{
    return !panel->property("ParentBackground").toBool();
}

// Runs the step while the dialog that it opens is shown: act gets the
// dialog, then the dialog is left as act leaves it.
void whileDialogShows(const std::function<void(Dialog &)> &act, const std::function<void()> &open)
{
    // The global dialog pointer is handed over so that the helper can find the dialog once open
    // has brought it up. Each act in these tests closes the dialog itself, by OK, Cancel, close(),
    // Escape or reject().
    whileShown(GraphicConfigHubbo30CommunicationPropertiesForm, act, open);
}

// These are the layout's member names, appended to the framing key. Storing one code under all of
// them fills the prefix and postfix labels with the same three characters, which is why the two
// labels can be compared with each other.
const char *const characterPositions[] = {"prefix1",  "prefix2",  "prefix3",
                                          "postfix1", "postfix2", "postfix3"};

// The texts of the shown monitor labels that do not draw their characters.
QStringList undrawn(const std::array<QLabel *, 5> &labels)
{
    // Null and hidden labels are passed over, so an empty result also comes from a monitor that
    // shows nothing. The callers therefore check first that the labels they fill are shown.
    QStringList texts;
    for (QLabel *label : labels)
        if (label && !label->isHidden() && !drawsItsCharacters(label))
            texts << label->text();
    return texts;
}

// Types over the old text, since the selection is replaced by the first key. Real key events pass
// through the edit's length limit and validator, which setText() would bypass. No Enter is sent,
// so the text is not committed until the caller presses it or moves the focus away.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

// Each test builds its own fixture and works in one of two directions: it stores values and reads
// what the form or dialog shows, or it works the controls and reads the stored values back. Tests
// that count writes clear the shared list changedKeys after the form is open, so that only the
// writes of the step under test are in it.
class Hubbo30FramingTest : public QObject {
    Q_OBJECT
private slots:
    // Each row is the baseline list with some settings appended. An appended setting repeats a key
    // of the baseline, so the rows depend on the values being stored in list order, the later one
    // winning.
    void monitorShowsTheFrame_data()
    {
        QTest::addColumn<QStringList>("values"); // key=value under FRAMING
        QTest::addColumn<QStringList>("texts");  // prefix, address, block check, postfix
        // The address is 7 even here, yet the first row expects no address text: format 1 hides
        // the address whatever its number is.
        const auto none =
            QStringList{"bcc_mode=0", "addressformat=1", "prefix1=0",  "prefix2=0",         "prefix3=0",
                        "postfix1=0", "postfix2=0",      "postfix3=0", "ini_soft_address=7"};
        QTest::newRow("only data") << none << QStringList{"", "", "", ""};
        // The zero in prefix2 stands for no character, so the first and third characters close up
        // to "<STX><ETX>" without a gap.
        QTest::newRow("prefixes") << (none + QStringList{"prefix1=2", "prefix3=3"})
                                  << QStringList{"<STX><ETX>", "", "", ""};
        // Format 3 pads the address to two digits, so 7 shows as "<07>" and 12 in the next row
        // stays "<12>". Format 2 below shows the same 7 unpadded as "<7>".
        QTest::newRow("ascii 7") << (none + QStringList{"addressformat=3"})
                                 << QStringList{"", "<07>", "", ""};
        QTest::newRow("ascii 12") << (none + QStringList{"addressformat=3", "ini_soft_address=12"})
                                  << QStringList{"", "<12>", "", ""};
        QTest::newRow("binary 7") << (none + QStringList{"addressformat=2"})
                                  << QStringList{"", "<7>", "", ""};
        // With format 4 the stored 7 plays no part: the label shows a fixed word.
        QTest::newRow("auto") << (none + QStringList{"addressformat=4"}) << QStringList{"", "<auto>", "", ""};
        QTest::newRow("bcc 2, postfixes") << (none + QStringList{"bcc_mode=2", "postfix1=13", "postfix3=10"})
                                          << QStringList{"", "", "<Mode 2>", "<CR><LF>"};
        QTest::newRow("all") << (none +
                                 QStringList{"bcc_mode=1", "prefix2=2", "addressformat=2", "postfix2=3"})
                             << QStringList{"<STX>", "<7>", "<Mode 1>", "<ETX>"};
    }

    // Stores the row's values before the form is opened, so the form's first drawing is what gets
    // checked and no redraw has to be asked for.
    void monitorShowsTheFrame()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, texts);
        ModuleFixture f;
        storeEach(f, framing, values);
        auto form = openForm(f);
        const std::array<QLabel *, 5> labels = {
            form->CommunicationMonitorPrefixLabel, form->CommunicationMonitorAddressLabel,
            form->CommunicationMonitorDataLabel, form->CommunicationMonitorBCCLabel,
            form->CommunicationMonitorPostfixLabel};
        // The rows name four texts but the monitor has five labels. The data label shows the same
        // text in every row, so it is put in the middle here to keep the order of the labels
        // array.
        const QStringList expected = {texts[0], texts[1], QStringLiteral("<Data>"), texts[2], texts[3]};
        verifyMonitor(labels, expected);
        for (QLabel *label : labels)
            QVERIFY(label->isHidden() || label->font().bold());
    }

    // Every character code in every position shows as the characters of
    // its text, those that read like markup ("<B>", "<SUB>") too; a code
    // above 127, which has no text, shows its three hex digits.
    void everyCharacterShowsInTheMonitor()
    {
        ModuleFixture f;
        auto form = openForm(f);
        const std::array<QLabel *, 5> labels = {
            form->CommunicationMonitorPrefixLabel, form->CommunicationMonitorAddressLabel,
            form->CommunicationMonitorDataLabel, form->CommunicationMonitorBCCLabel,
            form->CommunicationMonitorPostfixLabel};
        // Starts at 1 because code 0 means no character: with zeros in all positions the labels
        // would be hidden and there would be nothing to compare.
        for (int code = 1; code < 128; ++code) {
            for (const char *position : characterPositions)
                f.store(framing + position, std::to_string(code));
            // The codes were changed in the store after the form had been opened, so the monitor
            // is redrawn by hand before its labels are read.
            form->DisplayCommunicationMonitorExecute();
            QVERIFY2(!labels[0]->isHidden() && !labels[4]->isHidden(), qPrintable(QString::number(code)));
            QCOMPARE(labels[0]->text(), labels[4]->text());
            QCOMPARE(undrawn(labels), QStringList());
        }
        // Clears all positions, so that each label below holds just the one character stored next.
        for (const char *position : characterPositions)
            f.store(framing + position, "0");
        // 197 is C5 in hexadecimal and shows as "<0C5>"; 255 is FF and shows as "<0FF>". Both are
        // padded to three digits.
        f.store(framing + "prefix1", "197");
        f.store(framing + "postfix2", "255");
        form->DisplayCommunicationMonitorExecute();
        QCOMPARE(labels[0]->text(), QStringLiteral("<0C5>"));
        QCOMPARE(labels[4]->text(), QStringLiteral("<0FF>"));

        // The dialog's monitor, from its lists.
        Dialog d;
        // The dialog is used here without the form, so the test fills in what the form would hand
        // over. Protocol 4 is one of the two values that show the framing group, and all of this
        // is set before show().
        d.protocolValue = 4;
        d.SetStateImageList(&f.states);
        // A record holds the actual value, the value it is compared with for the mark, the lower
        // limit and the upper limit. The loop needs the enumerators from Prefix1 to Postfix3 to be
        // consecutive.
        for (int r = modulecfg::Prefix1; r <= modulecfg::Postfix3; ++r)
            d.records[r] = {0, 0, 0, 127};
        d.show();
        const std::array<QLabel *, 5> dialogLabels = {
            d.CommunicationMonitorPrefixLabel, d.CommunicationMonitorAddressLabel,
            d.CommunicationMonitorDataLabel, d.CommunicationMonitorBCCLabel,
            d.CommunicationMonitorPostfixLabel};
        for (int code = 1; code < 128; ++code) {
            for (int r = modulecfg::Prefix1; r <= modulecfg::Postfix3; ++r)
                d.records[r].actual = code;
            // Writing to the records tells the controls nothing, so the dialog has to be asked to
            // draw them again before its monitor is read.
            d.DisplayValuesExecute();
            QVERIFY2(!dialogLabels[0]->isHidden(), qPrintable(QString::number(code)));
            QCOMPARE(dialogLabels[0]->text(), dialogLabels[4]->text());
            QCOMPARE(undrawn(dialogLabels), QStringList());
        }
    }

    // The fixture's second argument leaves the language out. The stored prefix 2 would show as
    // "<STX>" with a language; without one there is no text for it and the prefix label stays
    // hidden, while the block check and data labels keep the texts they were built with.
    void monitorWithoutLanguageKeepsItsLabels()
    {
        ModuleFixture f(2816, false);
        f.store(framing + "prefix1", "2");
        auto form = openForm(f);
        QVERIFY(form->CommunicationMonitorBCCLabel->isVisibleTo(form.get()) ||
                !form->CommunicationMonitorBCCLabel->isHidden());
        QCOMPARE(form->CommunicationMonitorBCCLabel->text(), QStringLiteral("BCC"));
        QCOMPARE(form->CommunicationMonitorDataLabel->text(), QStringLiteral("<Data>"));
        QVERIFY(form->CommunicationMonitorPrefixLabel->isHidden());
    }

    // The rows show which values count for which protocol: framing alone for 4, framing and
    // acknowledge for 5, neither for 0. Within what counts, a value out of its limits gives mark 1
    // and a valid one that differs gives mark 2.
    void propertyMarkByProtocol_data()
    {
        QTest::addColumn<QString>("protocolValue");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("mark"); // 0 none, 1 invalid, 2 differs
        QTest::newRow("4 standard") << "4"
                                    << ""
                                    << "" << 0;
        QTest::newRow("4 framing differs") << "4"
                                           << "prefix2"
                                           << "2" << 2;
        QTest::newRow("4 framing invalid") << "4"
                                           << "bcc_mode"
                                           << "9" << 1;
        // The same time-out of 5 is stored in this row and the next. Protocol 4 has no
        // acknowledge, so the bad value is passed over; under protocol 5 it marks the button as
        // invalid.
        QTest::newRow("4 ack invalid") << "4"
                                       << "ack"
                                       << "5" << 0;
        QTest::newRow("5 ack invalid") << "5"
                                       << "ack"
                                       << "5" << 1;
        // 11 lies within the time-out's limits, so it is only a difference, unlike the 5 of the
        // row before.
        QTest::newRow("5 ack differs") << "5"
                                       << "ack"
                                       << "11" << 2;
        QTest::newRow("5 framing differs") << "5"
                                           << "postfix3"
                                           << "1" << 2;
        // The block check mode 9 that marks protocol 4 as invalid leaves protocol 0 unmarked,
        // since that protocol has no properties to judge.
        QTest::newRow("0 framing invalid") << "0"
                                           << "bcc_mode"
                                           << "9" << 0;
    }

    void propertyMarkByProtocol()
    {
        QFETCH(QString, protocolValue);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, mark);
        ModuleFixture f;
        f.store(protocol, protocolValue.toStdString());
        // The third argument picks the second set of values, the one the actual values are
        // compared with. Storing the protocol in both keeps the protocol itself from differing, so
        // a mark can only come from the value stored below.
        f.store(protocol, protocolValue.toStdString(), 2);
        if (key == QStringLiteral("ack"))
            f.store(timeoutAck, value.toStdString());
        else if (!key.isEmpty())
            f.store(framing + key.toStdString(), value.toStdString());
        auto form = openForm(f);
        const QFrame *panel = form->propertyGroup.panel;
        QCOMPARE(marked(panel), mark != 0);
        QCOMPARE(!form->propertyGroup.image->isHidden(), mark != 0);
        // The panel's colour tells the two marks apart. An unmarked panel must have the colour of
        // the group box around it, so that it cannot be seen.
        const QColor expected = mark == 1   ? form->errorColour()
                                : mark == 2 ? form->differsColour()
                                            : form->CommunicationGroupBox->palette().color(QPalette::Window);
        QCOMPARE(panel->palette().color(QPalette::Window), expected);
        // The tab's icon stands for invalid values only: a mere difference, mark 2, colours the
        // panel but leaves the tab without an icon.
        QCOMPARE(form->GraphicConfigPageControl->tabIcon(0).isNull(), mark != 1);
    }

    // The tab's icon sums up more than the properties button. Here the properties are in order and
    // their panel is unmarked, but the baud rate 9 is out of its limits, so redrawing the button's
    // mark must not take the icon away.
    void baudRateOutOfLimitsKeepsTheTabMarked()
    {
        ModuleFixture f;
        f.store("communication.serial_0.baudrate", "9");
        auto form = openForm(f);
        QVERIFY(!marked(form->propertyGroup.panel));
        QVERIFY(!form->GraphicConfigPageControl->tabIcon(0).isNull());
    }

    // Leaves the dialog in three ways that are not OK. The first goes through the real button, the
    // others call the method behind it directly.
    void cancelAndClosingWriteNothing()
    {
        ModuleFixture f;
        CollectedChanges changes(f);
        auto form = openForm(f);
        changedKeys.clear();
        whileDialogShows([](Dialog &d) { QTest::mouseClick(d.ButtonCancel, Qt::LeftButton); },
                         [&] { QTest::mouseClick(form->CommunicationProperty, Qt::LeftButton); });
        whileDialogShows([](Dialog &d) { d.close(); },
                         [&] { form->DisplayCommunicationPropertyPanelExecute(); });
        whileDialogShows(
            [](Dialog &d) {
                // Changes a value before Escape, so the test also shows that the dialog works on
                // its own records: the mode 2 chosen here is dropped and the stored mode stays 0.
                choose(d.SerialDeviceProtocolBCC, 2);
                QTest::keyClick(&d, Qt::Key_Escape);
            },
            [&] { form->DisplayCommunicationPropertyPanelExecute(); });
        QVERIFY(changedKeys.empty());
        QCOMPARE(f.value(framing + "bcc_mode"), std::string("0"));
    }

    void okWritesElevenValuesInOrder()
    {
        ModuleFixture f;
        CollectedChanges changes(f);
        // Protocol 5 makes the acknowledge group visible, whose two edits are used below.
        f.store(protocol, "5");
        auto form = openForm(f);
        changedKeys.clear();
        whileDialogShows(
            [](Dialog &d) {
                QCOMPARE(d.protocolValue, 5);
                QCOMPARE(d.modelFlag, 0);
                // Nothing has been changed yet, and OK is enabled only once there is a change and
                // no record is invalid.
                QVERIFY(!d.ButtonOK->isEnabled());
                // The controls are worked in another order than that of the records: postfix 2,
                // block check, prefix 3, delay, time-out. The keys expected below therefore show
                // that OK writes by record and not by the order of the edits.
                choose(d.SerialDevicePostfix[1], 10);
                choose(d.SerialDeviceProtocolBCC, 2);
                choose(d.SerialDevicePrefix[2], 4);
                typeInto(d.SerialDeviceProtocolFramingDelayAfterNAK, QStringLiteral("20"));
                QTest::keyClick(d.SerialDeviceProtocolFramingDelayAfterNAK, Qt::Key_Return);
                typeInto(d.SerialDeviceProtocolFramingTimeoutACK, QStringLiteral("600"));
                QTest::keyClick(d.SerialDeviceProtocolFramingTimeoutACK, Qt::Key_Return);
                QVERIFY(d.isVisible()); // Enter stays in the edit
                QCOMPARE(d.records[modulecfg::TimeoutAck].actual, 600);
                QVERIFY(d.ButtonOK->isEnabled());
                QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
            },
            [&] { form->DisplayCommunicationPropertyPanelExecute(); });
        // Every value is written (a change announces itself), in the order
        // of the records, each once.
        const std::string serial = "COMMUNICATION.SERIAL_0.";
        // Five keys appear for eleven writes, because the other six values are written as they
        // were and a write without a change is not announced.
        QCOMPARE(changedKeys,
                 (std::vector<std::string>{serial + "FRAMING.BCC_MODE", serial + "FRAMING.PREFIX3",
                                           serial + "FRAMING.POSTFIX2", serial + "ACKNOWLEDGE.TIMEOUT_ACK",
                                           serial + "ACKNOWLEDGE.DELAY_AFTER_NAK"}));
        QCOMPARE(f.value(framing + "postfix2"), std::string("10"));
        QCOMPARE(f.value(framing + "bcc_mode"), std::string("2"));
        QCOMPARE(f.value(timeoutAck), std::string("600"));
        QCOMPARE(f.value(delayAfterNak), std::string("20"));
        // The redraw of the last write shows the new frame and the mark.
        QCOMPARE(form->CommunicationMonitorPrefixLabel->text(), QStringLiteral("<STX><EOT>"));
        QVERIFY(!form->CommunicationMonitorPrefixLabel->isHidden());
        QVERIFY(marked(form->propertyGroup.panel));
    }

    // A layout of our own: the address format before the address, PREFIX2
    // to POSTFIX3 and DELAY_AFTER_NAK missing; with notANumber a STRING
    // member in FRAMING.
    void layoutsLackingMembers_data()
    {
        QTest::addColumn<bool>("notANumber");
        QTest::newRow("members missing") << false;
        QTest::newRow("a member no number") << true;
    }

    // Builds a small layout by hand and opens the form and the dialog on it. One row checks that
    // missing members are tolerated, the other that a member which is not a number stops both the
    // monitor and the dialog.
    void layoutsLackingMembers()
    {
        QFETCH(bool, notANumber);
        Layout::ParameterList framingMembers;
        // The order of the pushes is the order of the members in the layout, and it matters here:
        // the format stands before the address, which changes how the address is shown. The two
        // numbers after the third argument are the lower and upper limit.
        framingMembers.push_back(layoutParameter("ADDRESSFORMAT", Layout::BYTE, 452, 1, 4, 0));
        framingMembers.push_back(layoutParameter("INI_SOFT_ADDRESS", Layout::BYTE, 451, 0, 99, 0));
        framingMembers.push_back(layoutParameter("BCC_MODE", Layout::BYTE, 450, 0, 3, 0));
        framingMembers.push_back(layoutParameter("PREFIX1", Layout::CHARACTER, 453, 0, 127, 0));
        if (notANumber)
            framingMembers.push_back(layoutParameter("NAME", Layout::STRING, 470, 0, 4, 4));
        Layout::ParameterList ackMembers;
        ackMembers.push_back(layoutParameter("TIMEOUT_ACK", Layout::WORD, 460, 10, 9999, 0));
        Layout::ParameterList serial;
        serial.push_back(layoutParameter("PROTOCOL", Layout::BYTE, 449, 0, 5, 0));
        // The count is taken before the call below because the list is moved in that same call.
        // The order in which arguments are evaluated is not fixed, so size() written there could
        // be read from a list already emptied.
        const auto count = static_cast<std::uint32_t>(framingMembers.size());
        serial.push_back(
            layoutParameter("FRAMING", Layout::STRUCTURE, 0, 0, 0, count, std::move(framingMembers)));
        serial.push_back(
            layoutParameter("ACKNOWLEDGE", Layout::STRUCTURE, 0, 0, 0, 1, std::move(ackMembers)));
        Layout::ParameterList communication;
        communication.push_back(
            layoutParameter("SERIAL_0", Layout::STRUCTURE, 0, 0, 0, 3, std::move(serial)));
        Layout layout;
        layout.addParameter(
            layoutParameter("COMMUNICATION", Layout::STRUCTURE, 0, 0, 0, 1, std::move(communication)));
        ModuleFixture f(std::move(layout));
        CollectedChanges changes(f);
        f.store("communication.serial_0.protocol", "5");
        // Format 1 hides the address in the staged layout. Here the format comes first and has no
        // effect on the address, so the 7 stored next shows without brackets.
        f.store(framing + "addressformat", "1");
        f.store(framing + "ini_soft_address", "7");
        f.store(framing + "prefix1", "2");
        if (notANumber)
            f.store(framing + "name", "abc");
        auto form = openForm(f);
        if (notANumber) {
            // The monitor shows nothing; the dialog never shows.
            QVERIFY(form->CommunicationMonitorDataLabel->isHidden());
            bool shown = false;
            // A modal dialog would run its own event loop and hold the test until it is closed.
            // The timer fires in that loop, notes the dialog and rejects it, so that a failure is
            // reported instead of hanging the test.
            QTimer::singleShot(0, [&] {
                shown = GraphicConfigHubbo30CommunicationPropertiesForm != nullptr;
                if (shown)
                    GraphicConfigHubbo30CommunicationPropertiesForm->reject();
            });
            form->DisplayCommunicationPropertyPanelExecute();
            QVERIFY(!shown);
            QVERIFY(!GraphicConfigHubbo30CommunicationPropertiesForm);
            // With no dialog there was no event loop, and the timer is still waiting. It must fire
            // inside this block, because its function writes to the local variable shown by
            // reference. It then finds no dialog and leaves shown false.
            QTest::qWait(1);
            QVERIFY(!shown);
        } else {
            // The address before its format: a plain number, no brackets.
            QCOMPARE(form->CommunicationMonitorAddressLabel->text(), QStringLiteral("7"));
            QCOMPARE(form->CommunicationMonitorPrefixLabel->text(), QStringLiteral("<STX>"));
            changedKeys.clear();
            whileDialogShows(
                [](Dialog &d) {
                    // Members that the layout lacks leave their records at the default, while the
                    // time-out, which exists, brings its upper limit from the layout.
                    QCOMPARE(d.records[modulecfg::Prefix2], modulecfg::ValueRecord{});
                    QCOMPARE(d.records[modulecfg::DelayAfterNak], modulecfg::ValueRecord{});
                    QCOMPARE(d.records[modulecfg::TimeoutAck].max, 9999);
                    choose(d.SerialDeviceProtocolBCC, 3);
                    QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
                },
                [&] { form->DisplayCommunicationPropertyPanelExecute(); });
            // The only changed key is the block check. The records without a member add no key, so
            // OK gets through them without a change to the stored values.
            QCOMPARE(changedKeys, std::vector<std::string>{"COMMUNICATION.SERIAL_0.FRAMING.BCC_MODE"});
            QCOMPARE(f.value(framing + "bcc_mode"), std::string("3"));
        }
    }

    void dialogGroupsByProtocol_data()
    {
        QTest::addColumn<int>("protocolValue");
        QTest::newRow("4") << 4;
        QTest::newRow("5") << 5;
        QTest::newRow("other") << 0;
    }

    // Checks the dialog's layout, which is worked out from the protocol: visible groups are
    // stacked with a gap of 9, so hiding the acknowledge group for protocol 4 moves the monitor up
    // directly under the framing group.
    void dialogGroupsByProtocol()
    {
        QFETCH(int, protocolValue);
        // The dialog is given nothing from the fixture directly, but it needs the language that
        // the fixture loads: without it the character lists are empty.
        ModuleFixture f;
        Dialog d;
        d.protocolValue = protocolValue;
        d.show();
        const QGroupBox *framingBox = d.SerialDeviceProtocolFramingGroupBox;
        const QGroupBox *ack = d.SerialDeviceProtocolFramingACKNAKGroupBox;
        const QGroupBox *monitor = d.CommunicationMonitorGroupBox;
        QCOMPARE(!framingBox->isHidden(), protocolValue != 0);
        QCOMPARE(!ack->isHidden(), protocolValue == 5);
        if (protocolValue == 4)
            QCOMPARE(monitor->y(), framingBox->y() + framingBox->height() + 9);
        if (protocolValue == 5) {
            QCOMPARE(ack->y(), framingBox->y() + framingBox->height() + 9);
            QCOMPARE(monitor->y(), ack->y() + ack->height() + 9);
        }
        // The height follows the monitor's lower edge plus 80 for the buttons. Without a known
        // protocol there is no group to measure and a fixed height of 373 is expected. The OK
        // button then sits 30 above the lower edge in both cases.
        QCOMPARE(d.height(), protocolValue ? monitor->y() + monitor->height() + 80 : 373);
        QCOMPARE(d.ButtonOK->y(), d.height() - 30);
        QVERIFY(!d.ButtonOK->isEnabled());
        QVERIFY(!d.ButtonHelp->isEnabled());
        QCOMPARE(d.SerialDevicePrefix[0]->count(), 128);
        // A text key in the title would mean that the lookup of its text had failed.
        QVERIFY(!d.windowTitle().contains(QStringLiteral("decode.property")));
    }

    // One long session on a single dialog: later steps build on the values left by earlier ones,
    // so their order must be kept.
    void dialogClampsAndJudges()
    {
        ModuleFixture f;
        Dialog d;
        d.protocolValue = 5;
        d.modelFlag = 1;
        d.SetErrorColor(Qt::red);
        d.SetValueDiffersColor(Qt::yellow);
        d.SetStateImageList(&f.states);
        d.records[modulecfg::BccMode] = {2, 2, 1, 3};
        // The actual format 5 is within its limits but differs from the 1 it is compared with, so
        // its panel is marked as different. The time-out below is marked for the other reason,
        // being above its upper limit.
        d.records[modulecfg::AddressFormat] = {5, 1, 1, 5};
        d.records[modulecfg::IniSoftAddress] = {7, 7, 0, 31};
        for (int r = modulecfg::Prefix1; r <= modulecfg::Postfix3; ++r)
            d.records[r] = {0, 0, 0, 127};
        d.records[modulecfg::TimeoutAck] = {20000, 100, 10, 9999}; // handed in out of limits
        d.records[modulecfg::DelayAfterNak] = {0, 0, 0, 1000};
        d.show();
        QCOMPARE(d.SerialDeviceAddressMode->count(), 5);
        // The list starts at format 1, so its index is the value less one: format 5 is entry 4,
        // and choosing entry 2 further down gives format 3.
        QCOMPARE(d.SerialDeviceAddressMode->currentIndex(), 4);
        QVERIFY(marked(d.groups[modulecfg::AddressFormat].panel));
        QVERIFY(marked(d.groups[modulecfg::TimeoutAck].panel));
        // A value out of its limits is not shown as a number; the edit stays empty until a valid
        // one is entered.
        QCOMPARE(d.SerialDeviceProtocolFramingTimeoutACK->text(), QString());
        // "none" below the lower limit 1: mode 1.
        choose(d.SerialDeviceProtocolBCC, 0);
        QCOMPARE(d.records[modulecfg::BccMode].actual, 1);
        QCOMPARE(d.SerialDeviceProtocolBCC->currentIndex(), 1);
        QVERIFY(!d.ButtonOK->isEnabled()); // the time-out is still invalid
        // The edit takes five digits, so the sixth key is refused and 12345 remains. Enter then
        // lowers it to the upper limit 9999, which removes the last invalid record and enables OK.
        typeInto(d.SerialDeviceProtocolFramingTimeoutACK, QStringLiteral("123456"));
        QCOMPARE(d.SerialDeviceProtocolFramingTimeoutACK->text(), QStringLiteral("12345"));
        QTest::keyClick(d.SerialDeviceProtocolFramingTimeoutACK, Qt::Key_Return);
        QCOMPARE(d.records[modulecfg::TimeoutAck].actual, 9999);
        QVERIFY(d.ButtonOK->isEnabled());
        // Two digits at most, letters refused, clamped to 31 on Enter.
        typeInto(d.SerialDeviceAddress, QStringLiteral("4x5"));
        QCOMPARE(d.SerialDeviceAddress->text(), QStringLiteral("45"));
        // Pasting does not go through single keys, so it is tried on its own: a clipboard text of
        // letters leaves the 45 untouched.
        QApplication::clipboard()->setText(QStringLiteral("ab"));
        d.SerialDeviceAddress->paste();
        QCOMPARE(d.SerialDeviceAddress->text(), QStringLiteral("45"));
        QTest::keyClick(d.SerialDeviceAddress, Qt::Key_Return);
        QCOMPARE(d.SerialDeviceAddress->text(), QStringLiteral("31"));
        QCOMPARE(d.records[modulecfg::IniSoftAddress].actual, 31);
        QCOMPARE(d.CommunicationMonitorAddressLabel->text(), QStringLiteral("<>")); // fifth format
        // Entry 2 is format 3, the one with two digits, and the monitor follows at once from "<>"
        // to "<31>" without OK being pressed.
        choose(d.SerialDeviceAddressMode, 2);
        QCOMPARE(d.records[modulecfg::AddressFormat].actual, 3);
        QCOMPARE(d.CommunicationMonitorAddressLabel->text(), QStringLiteral("<31>"));
        choose(d.SerialDevicePostfix[2], 13);
        QCOMPARE(d.CommunicationMonitorPostfixLabel->text(), QStringLiteral("<CR>"));
        // An empty edit left: nothing changes.
        d.SerialDeviceAddress->clear();
        // An empty text is no number, so Enter leaves the record at 31 instead of taking it as 0.
        QTest::keyClick(d.SerialDeviceAddress, Qt::Key_Return);
        QCOMPARE(d.records[modulecfg::IniSoftAddress].actual, 31);
    }

    // Without a language the character lists have no entries, and the OK button keeps the text it
    // was built with.
    void dialogWithoutLanguage()
    {
        ModuleFixture f(2816, false);
        Dialog d;
        d.protocolValue = 4;
        // Format 5 would be entry 4, but the list has three entries here, so nothing is chosen and
        // the index is -1.
        d.records[modulecfg::AddressFormat] = {5, 5, 1, 5};
        d.show();
        QCOMPARE(d.SerialDevicePrefix[0]->count(), 0);
        QCOMPARE(d.SerialDeviceAddressMode->count(), 3);
        QCOMPARE(d.SerialDeviceAddressMode->currentIndex(), -1);
        QCOMPARE(d.ButtonOK->text(), QStringLiteral("&OK"));
    }

    // A valid mode marks at most its own box, and mode 0 marks none because it equals the value
    // compared with. The mode 7 belongs to no box, so all three are marked as invalid and neither
    // group is shown.
    void operateModeChoosesTheGroup_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("checked"); // the three boxes, "-" when left as they were
        QTest::addColumn<int>("group");       // 0 none, 1 Plurex, 2 collect mode
        QTest::addColumn<QString>("marks");   // per box: . none, d differs, i invalid
        QTest::newRow("0") << 0 << "100" << 0 << "...";
        QTest::newRow("1") << 1 << "010" << 1 << ".d.";
        QTest::newRow("2") << 2 << "001" << 2 << "..d";
        QTest::newRow("out of limits") << 7 << "---" << 0 << "iii";
    }

    // Checks the page as drawn from the stored mode first, and then, for the valid modes, what
    // clicks on the boxes write.
    void operateModeChoosesTheGroup()
    {
        QFETCH(int, mode);
        QFETCH(QString, checked);
        QFETCH(int, group);
        QFETCH(QString, marks);
        ModuleFixture f;
        CollectedChanges changes(f);
        f.store(operateMode, std::to_string(mode));
        auto form = openForm(f);
        const std::array<QCheckBox *, 3> boxes = {form->LoomnetMasterOperateModeWithoutAdditionalFunctions,
                                                  form->LoomnetMasterOperateModePlurexMaster,
                                                  form->LoomnetMasterOperateModeCollectorMode};
        for (int i = 0; i < 3; ++i) {
            if (checked[i] != '-')
                QCOMPARE(boxes[i]->isChecked(), checked[i] == '1');
            QCOMPARE(marked(form->loomnetGroups[i].panel), marks[i] != '.');
            if (marks[i] != '.')
                QCOMPARE(form->loomnetGroups[i].panel->palette().color(QPalette::Window),
                         marks[i] == 'i' ? form->errorColour() : form->differsColour());
        }
        QCOMPARE(!form->LoomnetMasterPlurexGroupBox->isHidden(), group == 1);
        QCOMPARE(!form->LoomnetMasterCollectorGroupBox->isHidden(), group == 2);
        // Index 1 is the Loomnet-master tab. Its icon follows the same rule as that of the first
        // tab: it appears for an invalid mode, not for a different one.
        QCOMPARE(form->GraphicConfigPageControl->tabIcon(1).isNull(), marks[0] != 'i');
        if (mode > 2)
            return;
        // A click on the checked box writes the mode again (over a value
        // stored behind the page's back) and leaves it checked.
        form->GraphicConfigPageControl->setCurrentIndex(1);
        form->show();
        // Puts another valid mode in the store without a redraw: 0 becomes 1, 1 becomes 2 and 2
        // becomes 0. The box still shows the old mode, so the click has something to write.
        f.store(operateMode, std::to_string((mode + 1) % 3));
        QTest::mouseClick(boxes[mode], Qt::LeftButton);
        QCOMPARE(f.value(operateMode), std::to_string(mode));
        // A click on a checked box would normally clear it. The three boxes act as one choice, so
        // the page has to set it again.
        QVERIFY(boxes[mode]->isChecked());
        if (mode == 2)
            return;
        // Choosing the collect mode shows its group, writing once.
        changedKeys.clear();
        QTest::mouseClick(boxes[2], Qt::LeftButton);
        QCOMPARE(f.value(operateMode), std::string("2"));
        // Choosing one box also clears another. That must not count as a choice of its own, or the
        // mode would be written twice.
        QCOMPARE(changedKeys.size(), std::size_t(1));
        QVERIFY(!form->LoomnetMasterCollectorGroupBox->isHidden());
        QVERIFY(boxes[2]->isChecked() && !boxes[0]->isChecked() && !boxes[1]->isChecked());
    }

    // Covers both ways of committing an edit, by leaving it and by Enter, with texts that are too
    // large, too small, empty or not a number.
    void numberEditsClampAndCommit()
    {
        ModuleFixture f;
        f.store(operateMode, "2");
        auto form = openForm(f);
        form->GraphicConfigPageControl->setCurrentIndex(1);
        form->show();
        // The focus moves between widgets only in an active window. Without this the edit would
        // not be left in the loop below and nothing would be committed.
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QLineEdit *digits = form->LoomnetMasterCollectorNumberOfDigits; // 1 to 8
        // The rows run in order on the same edit. 9 is lowered to 8 and 0 is raised to 1; the last
        // two rows are no numbers and keep the 5 that the third row stored.
        const std::tuple<const char *, const char *> table[] = {
            {"9", "8"}, {"0", "1"}, {"5", "5"}, {"", "5"}, {"x1", "5"}};
        for (const auto &[typed, stored] : table) {
            digits->setFocus();
            // setText() goes past the validator, so that even "x1" reaches the code that commits
            // the text.
            digits->setText(QString::fromLatin1(typed));
            form->LoomnetMasterCollectorMaxTelegrammLength->setFocus(); // leaving
            QCOMPARE(f.value("collect_mode.number_of_digit"), std::string(stored));
        }
        // The last slave address refuses letters and commits on Enter.
        QLineEdit *last = form->LoomnetMasterLastSlaveAddress; // 1 to 31
        // The letters are refused key by key, leaving 40, and Enter lowers that to the limit 31.
        // The focus stays in the edit, so it is Enter that committed the value.
        typeInto(last, QStringLiteral("a4b0"));
        QCOMPARE(last->text(), QStringLiteral("40"));
        QTest::keyClick(last, Qt::Key_Return);
        QCOMPARE(f.value("loomnet.last_slave_address"), std::string("31"));
        QCOMPARE(last->text(), QStringLiteral("31"));
        QVERIFY(last->hasFocus());
    }

    // These controls write at once, without Enter or a change of focus, so the store can be read
    // right after each click or choice.
    void checkBoxesAndCharacterLists()
    {
        ModuleFixture f;
        f.store(operateMode, "2");
        auto form = openForm(f);
        form->GraphicConfigPageControl->setCurrentIndex(1);
        form->show();
        QCheckBox *word = form->LoomnetMasterCollectorWordMode;
        QTest::mouseClick(word, Qt::LeftButton);
        QCOMPARE(f.value("collect_mode.word_mode"), std::string("1"));
        QVERIFY(word->isChecked());
        // The mark is expected only when the new value 1 differs from the second set of values; if
        // that set holds 1 as well, an unmarked panel is right.
        QVERIFY(marked(form->loomnetGroups[8].panel) || f.value("collect_mode.word_mode", 2) == "1");
        QTest::mouseClick(word, Qt::LeftButton);
        QCOMPARE(f.value("collect_mode.word_mode"), std::string("0"));
        QComboBox *separator = form->LoomnetMasterCollectorSeparatorCharacter;
        QCOMPARE(separator->count(), 128);
        choose(separator, 13);
        QCOMPARE(f.value("collect_mode.col_separator_char"), std::string("13"));
        QCOMPARE(separator->currentIndex(), 13);
        // The hidden Plurex group is redrawn too.
        f.store("plurex.ultra_time_out", "77");
        form->DisplayPageLoomnetExecute();
        QCOMPARE(form->LoomnetMasterPlurexUltraTimeout->text(), QStringLiteral("77"));
        QVERIFY(form->LoomnetMasterPlurexGroupBox->isHidden());
    }

    // A language step gives the character lists and the tabs the new
    // language's texts and keeps each list's 128 entries and what it shows
    // chosen; the next redraw has nothing to change.
    void languageStepRelabelsTheCharacterLists()
    {
        const std::string english = languageFilePath(QStringLiteral("language_eng.txt"));
        QTemporaryDir dir;
        QFile in(QString::fromStdString(english));
        QVERIFY(in.open(QIODevice::ReadOnly));
        // The shipped files name the characters alike: this one does not.
        QString content = QString::fromUtf8(in.readAll());
        // Puts the addition before the closing quote of each character text, so "ascii_041" with
        // the text "A" gets "A (other)". The key itself is left alone, or the lookup would no
        // longer find it.
        content.replace(QRegularExpression(QStringLiteral("(\"ascii_0[0-9A-F]{2}\" \"[^\"]*)\"")),
                        QStringLiteral("\\1 (other)\""));
        content.replace(QStringLiteral("\"loomnet\" \""), QStringLiteral("\"loomnet\" \"Other "));
        const QString otherFile = dir.filePath(QStringLiteral("language_other.txt"));
        QFile out(otherFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content.toUtf8());
        // Closing flushes the text to disk before the second reader opens the file by its name.
        out.close();

        // The fixture brings no language here, because the test holds the reader itself and
        // replaces it midway.
        ModuleFixture f(2816, false);
        f.store(operateMode, "2");
        f.store("collect_mode.col_separator_char", "13");
        f.store("collect_mode.word_align_char", "2");
        auto reader = std::make_unique<LangReader>(english, 0);
        auto form = openForm(f);
        QComboBox *separator = form->LoomnetMasterCollectorSeparatorCharacter;
        QComboBox *align = form->LoomnetMasterCollectorWordAlignCharacter;
        // An entry is made of the code in decimal, the code in hexadecimal and the character's
        // text. The text alone depends on the language.
        QCOMPARE(separator->currentText(), QStringLiteral("13     0D Hex    CR"));
        const QString tab = form->GraphicConfigPageControl->tabText(1);

        // The old reader is destroyed before the next is made. With the assignment alone, the new
        // one would be built while the old one still existed.
        reader.reset();
        reader = std::make_unique<LangReader>(otherFile.toStdString(), 0);
        form->InitLanguageExecute();
        // The third list belongs to the Plurex group, which mode 2 hides: hidden lists must be
        // given the new texts as well.
        for (QComboBox *list : {separator, align, form->LoomnetMasterPlurexDecodeMessageCharackter}) {
            QCOMPARE(list->count(), 128);
            QCOMPARE(list->itemText(65), QStringLiteral("65     41 Hex    A (other)"));
        }
        // The chosen entry must be restored after relabelling, since a list that is cleared and
        // filled again loses its choice.
        QCOMPARE(separator->currentIndex(), 13);
        QCOMPARE(separator->currentText(), QStringLiteral("13     0D Hex    CR (other)"));
        QCOMPARE(align->currentIndex(), 2);
        QCOMPARE(form->GraphicConfigPageControl->tabText(1), QStringLiteral("Other ") + tab);
        form->InitExecute();
        QCOMPARE(separator->currentIndex(), 13);
        QCOMPARE(separator->currentText(), QStringLiteral("13     0D Hex    CR (other)"));
    }

    void everyLanguageGivesTexts_data() { addLanguageFileRows(); }

    // No key stands where a text belongs, on the pages or in the dialog.
    void everyLanguageGivesTexts()
    {
        QFETCH(QString, file);
        ModuleFixture f(2816, false);
        LangReader reader(languageFilePath(file), 0);
        // Protocol 5 shows the acknowledge group too, so the dialog's check covers the most texts.
        f.store(protocol, "5");
        auto form = openForm(f);
        verifyNoKeyLikeTexts(form.get());
        whileDialogShows(
            [&](Dialog &d) {
                verifyNoKeyLikeTexts(&d);
                d.reject();
            },
            [&] { form->DisplayCommunicationPropertyPanelExecute(); });
    }

    // The page counterpart to the dialog's case: with no entries the list has nothing to choose,
    // and the tab keeps its built-in title.
    void pageWithoutLanguageHasEmptyCharacterLists()
    {
        ModuleFixture f(2816, false);
        auto form = openForm(f);
        QCOMPARE(form->LoomnetMasterCollectorSeparatorCharacter->count(), 0);
        QCOMPARE(form->LoomnetMasterCollectorSeparatorCharacter->currentIndex(), -1);
        QCOMPARE(form->GraphicConfigPageControl->tabText(1), QStringLiteral("Loomnet-Master"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// generated code for Q_OBJECT, needed here because the class is declared in a source file and not
// in a header.
QTEST_MAIN(Hubbo30FramingTest)
#include "Hubbo30FramingTest.moc"
