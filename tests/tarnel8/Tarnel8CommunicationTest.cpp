// The Communication page of the Tarnel 8 form and its framing properties
// dialog, with the real configuration manager over the shipped layout (or a
// layout lacking a member) and the real language files.
#include "Tarnel8FormPackage.h"

#include "LabelDrawing.h"
#include "TGraphicConfigQuilby8CommunicationPropertiesForm.h"
#include "TVUND_CfgChar.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelImage.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

using Dialog = TGraphicConfigQuilby8CommunicationPropertiesForm;
const std::string serial = "communication.serial_0.";
// Built from the constant above, so the order of the two lines matters: objects at namespace scope
// in one source file are initialised in the order of their definition.
const std::string framing = serial + "framing.";
const std::string english = std::string(KEL_STAGE_DATA) + "/language/qct_language_eng.cfg";

// The form over a device that holds the shipped standard set.
struct Standard : Package {
    // The default layout gives a form whose values equal their standards, so a test starts with an
    // uncoloured property panel and an unmarked tab. A test that needs a gap in the layout passes
    // its own file.
    explicit Standard(const std::string &layout = layoutFile)
        : Package("TARNEL8V0100", english, 1, layout, true)
    {
    }
};

// Runs act on the dialog once open() has shown it; the dialog is gone after.
void whileDialogShows(const std::function<void(Dialog &)> &act, const std::function<void()> &open)
{
    bool seen = false;
    // The timer has to be queued before open(), because open() does not return until the dialog is
    // closed; the zero timer then fires from the event loop that runs inside it. The lambda may
    // capture the locals by reference for the same reason: this function is still waiting in
    // open() when it runs.
    QTimer::singleShot(0, [&] {
        seen = _GraphicConfigQuilby8CommunicationPropertiesForm != nullptr;
        if (seen) {
            act(*_GraphicConfigQuilby8CommunicationPropertiesForm);
            // act may already have closed the dialog with OK or Cancel. If it has not, or if a
            // failed check made it return early, reject() ends the dialog here; without that
            // open() would wait on and the test would hang.
            if (_GraphicConfigQuilby8CommunicationPropertiesForm->isVisible())
                _GraphicConfigQuilby8CommunicationPropertiesForm->reject();
        }
    });
    open();
    QVERIFY(seen);
    QVERIFY(!_GraphicConfigQuilby8CommunicationPropertiesForm);
}

// The visible part labels of a row, each placed after the one before.
QStringList shownRow(const std::array<QLabel *, tarnel::MonitorPartCount> &row)
{
    // Besides the texts, the list takes in a message for a label that is out of place. One
    // comparison with the expected texts therefore checks content and layout together, and a
    // failure says where the label stands.
    QStringList shown;
    // From x = 100; a row longer than its frame starts further left (not
    // left of 40), so that it ends inside the frame.
    int x = 100, end = 0;
    // After the loop first is the leftmost visible label in row order and end is the right edge of
    // the last visible one; hidden parts take up no room.
    const QLabel *first = nullptr;
    for (QLabel *label : row)
        if (!label->isHidden()) {
            first = first ? first : label;
            end = label->x() + label->width();
        }
    // A start left of 100 is accepted in two cases: at the limit of 40, or where the row ends
    // exactly 6 pixels before the frame's right edge. In a frame 300 wide, a row that starts at 80
    // must end at 294.
    if (first && first->x() < 100) {
        x = first->x();
        if (x != 40 && end != first->parentWidget()->width() - 6)
            shown << QStringLiteral("starts at %1, ends at %2").arg(x).arg(end);
    }
    for (QLabel *label : row) {
        if (label->isHidden())
            continue;
        shown << label->text();
        // The expected position is worked out from the previous label's real right edge plus 15: a
        // label at 100 with width 40 puts the next at 155. One shifted label thus yields one
        // message and not a chain of them.
        if (label->x() != x)
            shown << QStringLiteral("at %1, not %2").arg(label->x()).arg(x);
        x = label->x() + label->width() + 15;
    }
    return shown;
}

// 0 form colour, 1 differs, 2 error.
int panelColour(TGraphicConfigTarnel8Form *form)
{
    QWidget *panel = form->CommunicationPropertyErrorPanel;
    // With the background fill off, the palette colour is not painted, so it is not looked at and
    // the panel counts as having the form's colour.
    if (!panel->autoFillBackground())
        return 0;
    const QColor c = panel->palette().color(QPalette::Window);
    if (c == QColor(255, 0, 0))
        return 2;
    // A colour that is neither of the two gives -1, which no data row expects, so it fails the
    // comparison and cannot pass for a known state.
    return c == QColor(0xF1, 0xF2, 0xB3) ? 1 : -1;
}

// Joined with "rx." or "tx." behind the framing prefix, these six names make the twelve character
// parameters.
const char *const characterPositions[] = {"prefix1",  "prefix2",  "prefix3",
                                          "postfix1", "postfix2", "postfix3"};

// The shown labels of both rows that do not draw their characters.
QStringList undrawn(const tarnel::MonitorLabels &monitor)
{
    // An empty result means that no visible label failed to draw, which also holds when the labels
    // are hidden. Callers therefore check separately that a part is shown before they rely on it.
    QStringList labels;
    for (const auto *row : {&monitor.rx, &monitor.tx})
        for (QLabel *label : *row)
            if (!label->isHidden() && !drawsItsCharacters(label))
                labels << label->text();
    return labels;
}

} // namespace

// The tests write parameters through the manager, whose change notification redraws the page, and
// then read the widgets. Dialog tests go through whileDialogShows(), as the dialog blocks its
// opener. A new package in each test keeps values, hooks and the open form from leaking into the
// next one; slots ending in _data supply the rows for the slot of the same name.
class Tarnel8CommunicationTest : public QObject {
    Q_OBJECT
private slots:
    void thePageBindsItsEditors()
    {
        Standard p;
        TGraphicConfigTarnel8Form *form = p.form();
        const std::pair<TVUND_CfgBase *, std::string> bound[] = {
            {form->CommunicationBaudrate, serial + "baudrate"},
            {form->CommunicationDatamode, serial + "datamode"},
            {form->CommunicationProtocol, serial + "protocol"},
            {form->SerialDeviceAddress, serial + "ini_soft_address"},
        };
        for (const auto &[e, path] : bound) {
            QCOMPARE(e->CmpCfgManName(), path);
            QVERIFY(e->OnComponentChange);
        }
        // Protocol 4 is the framing without acknowledge, so the property button is enabled. Later
        // tests rely on it as the starting protocol.
        QCOMPARE(form->CommunicationProtocol->CmpValueActual(), 4);
        QCOMPARE(form->CommunicationBaudrate->CmpValueActual(), 2);
        QVERIFY(form->CommunicationProperty->isEnabled());
        // The panel itself stays shown even when there is nothing to report; its colour and the
        // image on it carry the state.
        QVERIFY(!form->CommunicationPropertyErrorPanel->isHidden());
        QVERIFY(form->CommunicationPropertyErrorImage->isHidden());
        QCOMPARE(form->tabImageIndex(form->Communication), -1);
    }

    // The panel column uses the codes of panelColour(). In the tab column 0 is the error mark and
    // -1 no mark, so a value that merely differs from its standard colours the panel but leaves
    // the tab alone.
    void propertyState_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("panel");
        QTest::addColumn<int>("tab");
        const QString f = QString::fromStdString(framing);
        const QString ack = QString::fromStdString(serial) + "acknowledge.timeout_ack";
        QTest::newRow("framing, standard") << "4"
                                           << ""
                                           << "" << true << 0 << -1;
        QTest::newRow("framing, prefix out of range") << "4" << f + "rx.prefix2"
                                                      << "200" << true << 2 << 0;
        QTest::newRow("framing, a postfix differs") << "4" << f + "tx.postfix3"
                                                    << "10" << true << 1 << -1;
        // Not rated without acknowledge; the page's group still marks the tab.
        QTest::newRow("framing, acknowledge out of range") << "4" << ack << "5" << true << 0 << 0;
        QTest::newRow("acknowledge differs") << "5" << ack << "200" << true << 1 << -1;
        QTest::newRow("acknowledge out of range") << "5" << ack << "5" << true << 2 << 0;
        // Without framing the property button is disabled and the panel keeps the form's colour,
        // yet the bad prefix is still stored and still marks the tab.
        QTest::newRow("no framing") << "3" << f + "rx.prefix2"
                                    << "200" << false << 0 << 0;
    }
    void propertyState()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(int, panel);
        QFETCH(int, tab);
        Standard p;
        TGraphicConfigTarnel8Form *form = p.form();
        p.set(serial + "protocol", protocol.toStdString());
        if (!key.isEmpty())
            p.set(key.toStdString(), value.toStdString());
        QCOMPARE(form->CommunicationProperty->isEnabled(), enabled);
        QCOMPARE(panelColour(form), panel);
        // The image goes with both coloured states, a difference as well as an error, and is
        // hidden exactly when the panel has no colour.
        QCOMPARE(form->CommunicationPropertyErrorImage->isHidden(), panel == 0);
        QCOMPARE(form->tabImageIndex(form->Communication), tab);
        // The next valid redraw clears the mark.
        if (!key.isEmpty())
            p.set(key.toStdString(), key.endsWith("timeout_ack") ? "100" : "0");
        // Both the key and the protocol have to be back at their standard before the panel is
        // read: a protocol of 3 or 5 left in place would be judged by other rules than the first
        // row's.
        p.set(serial + "protocol", "4");
        QCOMPARE(form->tabImageIndex(form->Communication), -1);
        QCOMPARE(panelColour(form), 0);
    }

    void thePageMonitor_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("rxPrefix2");
        QTest::addColumn<QString>("rxBcc");
        QTest::addColumn<QStringList>("rx");
        QTest::addColumn<QStringList>("tx");
        const QStringList standardTx = {"<STX>", "<Data>", "<ETX>"};
        QTest::newRow("standard") << "1"
                                  << "0"
                                  << "0"
                                  << "0" << standardTx << standardTx;
        // Format 3 pads the address to two digits, so 7 becomes "<07>". The format and the address
        // are shared, which is why both rows gain the part although they are framed separately.
        QTest::newRow("format 3, 7") << "3"
                                     << "7"
                                     << "0"
                                     << "0" << QStringList{"<STX>", "<07>", "<Data>", "<ETX>"}
                                     << QStringList{"<STX>", "<07>", "<Data>", "<ETX>"};
        QTest::newRow("format 5, 3") << "5"
                                     << "3"
                                     << "0"
                                     << "0" << QStringList{"<STX>", "<S3>", "<Data>", "<ETX>"}
                                     << QStringList{"<STX>", "<S3>", "<Data>", "<ETX>"};
        // Format 4 shows "<Auto>" in place of the number, so the 9 does not appear. Prefix 13
        // joins the first prefix in one label, "<STX><CR>", and the block check comes between data
        // and postfix. Both are receive settings, so the transmit row keeps its plain framing.
        QTest::newRow("format 4, two prefixes, block check 11")
            << "4"
            << "9"
            << "13"
            << "11" << QStringList{"<STX><CR>", "<Auto>", "<Data>", "<Block check 11>", "<ETX>"}
            << QStringList{"<STX>", "<Auto>", "<Data>", "<ETX>"};
    }
    void thePageMonitor()
    {
        QFETCH(QString, format);
        QFETCH(QString, address);
        QFETCH(QString, rxPrefix2);
        QFETCH(QString, rxBcc);
        QFETCH(QStringList, rx);
        QFETCH(QStringList, tx);
        Standard p;
        TGraphicConfigTarnel8Form *form = p.form();
        p.set(framing + "addressformat", format.toStdString());
        p.set(framing + "ini_soft_address", address.toStdString());
        p.set(framing + "rx.prefix2", rxPrefix2.toStdString());
        p.set(framing + "rx.bcc_mode", rxBcc.toStdString());
        QCOMPARE(shownRow(form->communicationMonitor.rx), rx);
        QCOMPARE(shownRow(form->communicationMonitor.tx), tx);
        QVERIFY(!form->CommunicationMonitorRXLabel->isHidden());
        // The colour is checked in the standard row too, where the address label is hidden: the
        // palette belongs to the part and does not depend on whether the part is shown.
        const QPalette address0 = form->communicationMonitor.rx[tarnel::PartAddress]->palette();
        QCOMPARE(address0.color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(form->communicationMonitor.tx[tarnel::PartPostfix]->palette().color(QPalette::WindowText),
                 QColor(128, 0, 128));
    }

    // Every character code in every position of both rows shows as the
    // characters of its text, those that read like markup ("<B>", "<SUB>",
    // "<U>") too: on the page and in the framing dialog.
    void everyCharacterShowsInTheMonitors()
    {
        Standard p;
        TGraphicConfigTarnel8Form *form = p.form();
        // Code 66 is the letter B and 26 to 28 are SUB, ESC and FS. The zeros in the second and
        // third prefix add no text, so the prefix reads "<B>" alone.
        p.set(framing + "rx.prefix1", "66");
        p.set(framing + "rx.prefix2", "0");
        p.set(framing + "rx.prefix3", "0");
        p.set(framing + "rx.postfix1", "26");
        p.set(framing + "rx.postfix2", "27");
        p.set(framing + "rx.postfix3", "28");
        QCOMPARE(shownRow(form->communicationMonitor.rx), (QStringList{"<B>", "<Data>", "<SUB><ESC><FS>"}));
        QCOMPARE(undrawn(form->communicationMonitor), QStringList());
        // The loop starts at 1 because code 0 means an unused position and would leave a label
        // with no text to draw.
        for (int code = 1; code < 128; ++code) {
            for (const char *row : {"rx.", "tx."})
                for (const char *position : characterPositions)
                    p.set(framing + row + position, std::to_string(code));
            // Guards the next check: were the postfix label hidden, undrawn() would skip it and
            // report success without having looked at it.
            QVERIFY2(!form->communicationMonitor.tx[tarnel::PartPostfix]->isHidden(),
                     qPrintable(QString::number(code)));
            QCOMPARE(undrawn(form->communicationMonitor), QStringList());
        }
        whileDialogShows(
            [&](Dialog &d) {
                // Here the editors are set directly and not through the manager. The dialog's own
                // monitor follows them, while the parameters keep code 127 from the loop before.
                for (int code = 1; code < 128; ++code) {
                    for (const auto *editors : {&d.SerialDeviceRXPrefix, &d.SerialDeviceRXPostfix,
                                                &d.SerialDeviceTXPrefix, &d.SerialDeviceTXPostfix})
                        for (TVUND_CfgChar *editor : *editors)
                            editor->SetCmpValueActual(code);
                    QVERIFY2(!d.monitor.rx[tarnel::PartPrefix]->isHidden(),
                             qPrintable(QString::number(code)));
                    QCOMPARE(undrawn(d.monitor), QStringList());
                }
            },
            [&] { form->DisplayCommunicationPropertyPanelExecute(); });
    }

    void withoutALanguageOnlyTheDataShows()
    {
        Standard p;
        TGraphicConfigTarnel8Form *form = p.form();
        p.set(framing + "addressformat", "2");
        // Format 2 would show an address, so its absence below comes from the missing reader.
        // Dropping the reader changes no parameter and so brings no notification; the display step
        // has to be called by hand.
        p.reader.reset();
        form->DisplayCommunicationMonitorExecute();
        QCOMPARE(shownRow(form->communicationMonitor.rx), QStringList{"<Data>"});
        QCOMPARE(shownRow(form->communicationMonitor.tx), QStringList{"<Data>"});
    }

    void dialogLayoutAndCaption_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<bool>("ack");
        QTest::addColumn<int>("monitorTop");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("caption");
        // The acknowledge group sits at 324, where the monitor stands without it. With protocol 5
        // the monitor moves down by 96 to 420 and the dialog grows by the same 96, from 464 to
        // 560.
        QTest::newRow("4") << "4" << false << 324 << 464 << "Framing without acknowledge - Properties";
        QTest::newRow("5") << "5" << true << 420 << 560 << "Framing with acknowledge - Properties";
        // Protocol 3 has no caption of its own, so the title is the bare suffix. The monitor stays
        // at 420 with both framing groups hidden, and the height is 523.
        QTest::newRow("3") << "3" << false << 420 << 523 << " - Properties";
    }
    void dialogLayoutAndCaption()
    {
        QFETCH(QString, protocol);
        QFETCH(bool, ack);
        QFETCH(int, monitorTop);
        QFETCH(int, height);
        QFETCH(QString, caption);
        Standard p;
        TGraphicConfigTarnel8Form *form = p.form();
        p.set(serial + "protocol", protocol.toStdString());
        const bool framed = protocol != "3";
        // The dialog is opened through the form's method and not by a click, since protocol 3
        // disables the button and a click would open nothing.
        whileDialogShows(
            [&](Dialog &d) {
                QCOMPARE(d.SerialDeviceProtocolFramingGroupBox->isHidden(), !framed);
                QCOMPARE(d.SerialDeviceProtocolFramingACKNAKGroupBox->isHidden(), !ack);
                if (ack)
                    QCOMPARE(d.SerialDeviceProtocolFramingACKNAKGroupBox->y(), 324);
                QCOMPARE(d.CommunicationMonitorGroupBox->y(), monitorTop);
                QCOMPARE(d.height(), height);
                QCOMPARE(d.ButtonOK->y(), height - 30);
                QCOMPARE(d.windowTitle(), caption);
                QVERIFY(!d.ButtonHelp->isEnabled());
                QCOMPARE(d.monitor.rxCaption->text(), d.SerialDeviceProtocolFramingRXGroupBox->title());
                for (TVUND_CfgBase *e : d.editors()) {
                    // The editors are cut off from the manager while the dialog is up. This is
                    // what keeps an edit inside the dialog until OK writes it.
                    QVERIFY(!e->CmpCfgManEnabled());
                    // TColor holds red in its lowest byte, so 0x0000FF is the same red that
                    // panelColour() looks for as QColor(255, 0, 0).
                    QCOMPARE(e->CmpStatusColorOoR(), TColor(0x0000FF));
                }
            },
            [&] { form->DisplayCommunicationPropertyPanelExecute(); });
    }

    void anEditShowsInTheDialogOnlyAndCancelKeepsAll()
    {
        Standard p;
        TGraphicConfigTarnel8Form *form = p.form();
        p.set(framing + "addressformat", "2");
        whileDialogShows(
            [&](Dialog &d) {
                QCOMPARE(shownRow(d.monitor.rx), (QStringList{"<STX>", "<0>", "<Data>", "<ETX>"}));
                // Index 1 is the second prefix. It changes the receive row alone, whereas the
                // address format set next changes both rows, from "<0>" to "<00>".
                d.SerialDeviceRXPrefix[1]->SetCmpValueActual(13);
                d.SerialDeviceAddressMode->SetCmpValueActual(3);
                QCOMPARE(shownRow(d.monitor.rx), (QStringList{"<STX><CR>", "<00>", "<Data>", "<ETX>"}));
                QCOMPARE(shownRow(d.monitor.tx), (QStringList{"<STX>", "<00>", "<Data>", "<ETX>"}));
                // Read while the dialog is still open: neither the manager nor the page behind the
                // dialog may know of the edits yet.
                QCOMPARE(p.actual(framing + "rx.prefix2"), std::string("0"));
                QCOMPARE(shownRow(form->communicationMonitor.rx),
                         (QStringList{"<STX>", "<0>", "<Data>", "<ETX>"}));
                QTest::mouseClick(d.ButtonCancel, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(form->CommunicationProperty, Qt::LeftButton); });
        QCOMPARE(p.actual(framing + "rx.prefix2"), std::string("0"));
        QCOMPARE(p.actual(framing + "addressformat"), std::string("2"));
        QCOMPARE(shownRow(form->communicationMonitor.rx), (QStringList{"<STX>", "<0>", "<Data>", "<ETX>"}));
    }

    void okWritesTheDifferingValuesEachWithOneRedraw()
    {
        Standard p;
        TGraphicConfigTarnel8Form *form = p.form();
        int redraws = 0;
        // The comparison adds 1 for the Communication page's step and 0 for other steps, so
        // redraws of other pages do not disturb the count.
        form->onPageStep = [&](const char *step) {
            redraws += std::string(step) == "DisplayPageCommunication";
        };
        whileDialogShows(
            [&](Dialog &d) {
                d.SerialDeviceRXPrefix[1]->SetCmpValueActual(13);
                d.SerialDeviceTXProtocolBCC->SetCmpValueActual(3);
                d.SerialDeviceAddress->SetCmpValueActual(12);
                // Changed and changed back: nothing to write.
                d.SerialDeviceRXPrefix[0]->SetCmpValueActual(5);
                d.SerialDeviceRXPrefix[0]->SetCmpValueActual(2);
                QCOMPARE(redraws, 0);
                QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
            },
            [&] { form->DisplayCommunicationPropertyPanelExecute(); });
        // Three editors ended up different from the stored values, so there are three writes with
        // one redraw each. The first prefix, which went from 2 to 5 and back, adds none.
        QCOMPARE(redraws, 3);
        QCOMPARE(p.actual(framing + "rx.prefix2"), std::string("13"));
        QCOMPARE(p.actual(framing + "tx.bcc_mode"), std::string("3"));
        QCOMPARE(p.actual(framing + "ini_soft_address"), std::string("12"));
        QCOMPARE(p.actual(framing + "rx.prefix1"), std::string("2"));
        QCOMPARE(p.actual(serial + "acknowledge.timeout_ack"), std::string("100"));
        // The new address 12 is absent because the standard address format shows none, and the
        // block check was set for the transmit row.
        QCOMPARE(shownRow(form->communicationMonitor.rx), (QStringList{"<STX><CR>", "<Data>", "<ETX>"}));
        QCOMPARE(panelColour(form), 1);
    }

    void aValueTheManagerRefusesOnOkShowsAsStored()
    {
        Standard p;
        TGraphicConfigTarnel8Form *form = p.form();
        // Format 2 makes the address visible, so the monitor can show at the end which address is
        // stored. It is set before the hook is installed and its redraw is not counted.
        p.set(framing + "addressformat", "2");
        int redraws = 0;
        form->onPageStep = [&](const char *step) {
            redraws += std::string(step) == "DisplayPageCommunication";
        };
        whileDialogShows(
            [&](Dialog &d) {
                // More than the address's byte holds: the manager refuses it.
                d.SerialDeviceAddress->SetCmpValueActual(300);
                d.SerialDeviceRXPrefix[1]->SetCmpValueActual(13);
                QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
            },
            [&] { form->DisplayCommunicationPropertyPanelExecute(); });
        QCOMPARE(p.actual(framing + "ini_soft_address"), std::string("0"));
        QCOMPARE(p.actual(framing + "rx.prefix2"), std::string("13"));
        // Two editors were changed but one write got through. The refused address neither adds a
        // redraw nor stops the prefix after it from being written.
        QCOMPARE(redraws, 1);
        QCOMPARE(shownRow(form->communicationMonitor.rx),
                 (QStringList{"<STX><CR>", "<0>", "<Data>", "<ETX>"}));
    }

    void aMissingMemberLeavesItsEditorOut()
    {
        // Declared before the package so that it is destroyed after it; the layout file in the
        // folder then outlives the manager that was given its path.
        TempFolder folder;
        Standard p(layoutWithout(folder, {"\"prefix2\""}));
        TGraphicConfigTarnel8Form *form = p.form();
        QVERIFY(!form->FindConfigParameter(framing + "rx.prefix2"));
        p.set(framing + "rx.prefix3", "200"); // out of range beside the gap, and no text
        QCOMPARE(panelColour(form), 2);
        QCOMPARE(shownRow(form->communicationMonitor.rx), (QStringList{"<STX>", "<Data>", "<ETX>"}));
        whileDialogShows(
            [&](Dialog &d) {
                QCOMPARE(shownRow(d.monitor.rx), (QStringList{"<STX>", "<Data>", "<ETX>"}));
                QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
            },
            [&] { form->DisplayCommunicationPropertyPanelExecute(); });
        // OK leaves an untouched value as it is, even one out of range: 200 is neither clamped nor
        // reset, and the missing second prefix does not get in the way.
        QCOMPARE(p.actual(framing + "rx.prefix3"), std::string("200"));
    }
};

// Makes the main function with a QApplication, which the widgets need. As the class with Q_OBJECT
// lives in this source file, its generated moc code has to be included after it.
QTEST_MAIN(Tarnel8CommunicationTest)
#include "Tarnel8CommunicationTest.moc"
