// The frame monitors, property marks and properties dialogs of the Hubbo
// 21's two ports, on the staged layout and on a fixture whose device port
// carries address members: the device port's monitor without an address
// and with the host port's block-check texts, the marks per port and
// protocol, the dialog per Tag (address rows, cleared records, the OK
// rule), and what OK and Cancel write.
#include "LabelDrawing.h"
#include "ModuleFixture.h"
#include "ModuleForms.h"
#include "ModuleSerialPage.h"
#include "ModuleTexts.h"
#include "NotificationMsgBase.h"
#include "TGraphicConfigHubbo21CommunicationPropertiesForm.h"
#include "TGraphicConfigHubbo21Form.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Form = TGraphicConfigHubbo21Form;
using Dialog = TGraphicConfigHubbo21CommunicationPropertiesForm;
using Layout = SkarnCfgConfigLayout;
using namespace modulecfg;

const std::string serial0 = "communication.serial_0.";
const std::string serial1 = "communication.serial_1.";

const auto openForm = &openModuleForm<Form>;

// Runs the step while the dialog it opens is shown; act gets the dialog.
void whileDialogShows(const std::function<void(Dialog &)> &act, const std::function<void()> &open)
{
    whileShown(GraphicConfigHubbo21CommunicationPropertiesForm, act, open);
}

// 0 none, 1 invalid, 2 differs.
int markOf(const Form &form, const ModuleSerialPage::MarkedGroup &group)
{
    if (group.image->isHidden())
        return 0;
    return group.panel->palette().color(QPalette::Window) == form.errorColour() ? 1 : 2;
}

// Both ports with PROTOCOL, FRAMING and ACKNOWLEDGE; the device port's
// FRAMING also has INI_SOFT_ADDRESS and ADDRESSFORMAT (limits 1 to 3),
// which no step of the device port may use.
Layout addressedDevicePort()
{
    const auto port = [](const char *name, std::uint32_t base) {
        Layout::ParameterList framing;
        framing.push_back(layoutParameter("BCC_MODE", Layout::BYTE, base + 4, 0, 3, 0));
        framing.push_back(layoutParameter("INI_SOFT_ADDRESS", Layout::BYTE, base + 5, 0, 99, 0));
        framing.push_back(layoutParameter("ADDRESSFORMAT", Layout::BYTE, base + 6, 1, 3, 0));
        framing.push_back(layoutParameter("PREFIX1", Layout::BYTE, base + 7, 0, 127, 0));
        Layout::ParameterList ack;
        ack.push_back(layoutParameter("TIMEOUT_ACK", Layout::WORD, base + 14, 10, 9999, 0));
        ack.push_back(layoutParameter("DELAY_AFTER_NAK", Layout::WORD, base + 16, 0, 1000, 0));
        Layout::ParameterList members;
        members.push_back(layoutParameter("PROTOCOL", Layout::BYTE, base + 3, 0, 5, 0));
        members.push_back(layoutParameter("FRAMING", Layout::STRUCTURE, 0, 0, 0, 4, std::move(framing)));
        members.push_back(layoutParameter("ACKNOWLEDGE", Layout::STRUCTURE, 0, 0, 0, 2, std::move(ack)));
        return layoutParameter(name, Layout::STRUCTURE, 0, 0, 0, 3, std::move(members));
    };
    Layout::ParameterList communication;
    communication.push_back(port("SERIAL_0", 0x1BE));
    communication.push_back(port("SERIAL_1", 0x1D6));
    Layout layout;
    layout.addParameter(
        layoutParameter("COMMUNICATION", Layout::STRUCTURE, 0, 0, 0, 2, std::move(communication)));
    return layout;
}

} // namespace

class Hubbo21FramingTest : public QObject {
    Q_OBJECT
private slots:
    void theDevicePortsMonitor_data()
    {
        QTest::addColumn<QStringList>("values"); // key=value under SERIAL_1/FRAMING
        QTest::addColumn<QStringList>("texts");  // prefix, block check, postfix
        const QStringList none = {"bcc_mode=0", "prefix1=0",  "prefix2=0", "prefix3=0",
                                  "postfix1=0", "postfix2=0", "postfix3=0"};
        QTest::newRow("data alone") << none << QStringList{"", "", ""};
        QTest::newRow("bcc 2") << (none + QStringList{"bcc_mode=2"}) << QStringList{"", "<Mode 2>", ""};
        QTest::newRow("all") << (none + QStringList{"prefix2=2", "bcc_mode=3", "postfix1=13", "postfix3=10"})
                             << QStringList{"<STX>", "<Mode 3>", "<CR><LF>"};
    }

    void theDevicePortsMonitor()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, texts);
        ModuleFixture f(2560);
        storeEach(f, serial1 + "framing.", values);
        storeEach(f, serial0 + "framing.", values);
        auto form = openForm(f);
        const std::array<QLabel *, 5> &labels = form->page(1).monitor;
        QVERIFY(!labels[1]);
        const QStringList expected = {texts[0], QString(), QStringLiteral("<Data>"), texts[1], texts[2]};
        verifyMonitor(labels, expected);
        // The same block check reads the same on the host port.
        QCOMPARE(form->page(0).monitor[3]->text(), labels[3]->text());
    }

    // Both ports' monitors show every character code in every position as
    // the characters of its text, "<B>" and "<SUB>" too, and a code above
    // 127 as its three hex digits.
    void everyCharacterShowsInBothMonitors()
    {
        ModuleFixture f(2560);
        auto form = openForm(f);
        const char *const positions[] = {"prefix1", "prefix2", "prefix3", "postfix1", "postfix2", "postfix3"};
        const auto undrawn = [&form] {
            QStringList texts;
            for (int page : {0, 1})
                for (QLabel *label : form->page(page).monitor)
                    if (label && !label->isHidden() && !drawsItsCharacters(label))
                        texts << label->text();
            return texts;
        };
        const auto show = [&](const std::string &value) {
            for (const std::string &port : {serial0, serial1})
                for (const char *position : positions)
                    f.store(port + "framing." + position, value);
            form->DisplayCommunicationMonitorExecute();
            form->DisplayDeviceCommunicationMonitorExecute();
        };
        for (int code = 1; code < 128; ++code) {
            show(std::to_string(code));
            QVERIFY2(!form->page(1).monitor[0]->isHidden(), qPrintable(QString::number(code)));
            QCOMPARE(form->page(1).monitor[0]->text(), form->page(0).monitor[4]->text());
            QCOMPARE(undrawn(), QStringList());
        }
        show("200");
        QCOMPARE(form->page(1).monitor[4]->text(), QStringLiteral("<0C8><0C8><0C8>"));
        QCOMPARE(form->page(0).monitor[0]->text(), QStringLiteral("<0C8><0C8><0C8>"));
    }

    // The device port's mark is its own: its tab, its panel.
    void thePropertyMarkPerPortAndProtocol_data()
    {
        QTest::addColumn<QString>("protocolValue");
        QTest::addColumn<QString>("key"); // under SERIAL_1
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("mark");
        QTest::newRow("4 standard") << "4"
                                    << ""
                                    << "" << 0;
        QTest::newRow("4 prefix differs") << "4"
                                          << "framing.prefix2"
                                          << "2" << 2;
        QTest::newRow("4 bcc invalid") << "4"
                                       << "framing.bcc_mode"
                                       << "9" << 1;
        QTest::newRow("4 ack invalid") << "4"
                                       << "acknowledge.timeout_ack"
                                       << "5" << 0;
        QTest::newRow("5 ack invalid") << "5"
                                       << "acknowledge.timeout_ack"
                                       << "5" << 1;
        QTest::newRow("5 nak differs") << "5"
                                       << "acknowledge.delay_after_nak"
                                       << "7" << 2;
        QTest::newRow("0 bcc invalid") << "0"
                                       << "framing.bcc_mode"
                                       << "9" << 0;
    }

    void thePropertyMarkPerPortAndProtocol()
    {
        QFETCH(QString, protocolValue);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, mark);
        ModuleFixture f(2560);
        f.store(serial1 + "protocol", protocolValue.toStdString());
        f.store(serial1 + "protocol", protocolValue.toStdString(), 2);
        if (!key.isEmpty())
            f.store(serial1 + key.toStdString(), value.toStdString());
        auto form = openForm(f);
        QCOMPARE(markOf(*form, form->page(1).propertyGroup), mark);
        QCOMPARE(markOf(*form, form->page(0).propertyGroup), 0);
        QCOMPARE(form->GraphicConfigPageControl->tabBar()->tabIcon(1).isNull(), mark != 1);
        QVERIFY(form->GraphicConfigPageControl->tabBar()->tabIcon(0).isNull());
    }

    // Address members under SERIAL_1 are the device port's no business: not
    // judged, not shown, not handed over, never written.
    void theDevicePortLeavesAddressMembersAlone()
    {
        ModuleFixture f(addressedDevicePort(), true, 2560);
        for (const std::string &port : {serial0, serial1}) {
            f.store(port + "protocol", "4");
            f.store(port + "protocol", "4", 2);
            f.store(port + "framing.addressformat", "7"); // beyond 3
            f.store(port + "framing.ini_soft_address", "12");
            f.store(port + "acknowledge.timeout_ack", "500");
            f.store(port + "acknowledge.timeout_ack", "500", 2);
        }
        CollectedChanges changes(f);
        auto form = openForm(f);
        QCOMPARE(markOf(*form, form->page(0).propertyGroup), 1);
        QCOMPARE(markOf(*form, form->page(1).propertyGroup), 0);
        whileDialogShows(
            [](Dialog &d) {
                QCOMPARE(d.Tag, 1);
                QCOMPARE(d.records[AddressFormat], ValueRecord{});
                QCOMPARE(d.records[IniSoftAddress], ValueRecord{});
                QVERIFY(d.SerialDeviceAddressMode->isHidden() || !d.SerialDeviceAddressMode->isVisible());
                QVERIFY(!d.SerialDeviceAddressModeLabel->isVisible());
                QCOMPARE(d.SerialDeviceAddressMode->currentIndex(), -1);
                QVERIFY(d.CommunicationMonitorAddressLabel->isHidden());
                // OK hangs on the other values alone.
                d.records[Prefix1].actual = 2;
                d.DisplayValuesExecute();
                QVERIFY(d.ButtonOK->isEnabled());
                d.ButtonOK->click();
            },
            [&] { form->DisplayDeviceCommunicationPropertyPanelExecute(); });
        QCOMPARE(f.value(serial1 + "framing.addressformat"), "7");
        QCOMPARE(f.value(serial1 + "framing.ini_soft_address"), "12");
        QCOMPARE(f.value(serial1 + "framing.prefix1"), "2");
        for (const std::string &k : changedKeys)
            QVERIFY2(k.find("ADDRESS") == std::string::npos, k.c_str());
    }

    // OK writes every value the port has, in the records' order, the last
    // with the redraw: nine for the device port, eleven for the host port.
    void okWritesThePortsValues_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("written");
        QTest::newRow("serial_0") << 0 << 11;
        QTest::newRow("serial_1") << 1 << 9;
    }

    void okWritesThePortsValues()
    {
        QFETCH(int, port);
        QFETCH(int, written);
        ModuleFixture f(2560);
        const std::string prefix = port == 0 ? serial0 : serial1;
        f.store(prefix + "protocol", "5");
        CollectedChanges changes(f);
        auto form = openForm(f);
        changedKeys.clear();
        whileDialogShows(
            [&](Dialog &d) {
                QCOMPARE(d.Tag, port);
                QCOMPARE(d.SerialDeviceAddressMode->count(), 3);
                QCOMPARE(!d.SerialDeviceAddressLabel->isHidden(), port == 0);
                // A new value within the limits for each record shown.
                const std::array<std::int32_t, RecordCount> values = {2, 3, 7, 1, 2, 3, 4, 5, 6, 700, 20};
                for (std::size_t i = 0; i < values.size(); ++i)
                    if (d.records[i].max > 0)
                        d.records[i].actual = values[i];
                d.DisplayValuesExecute();
                d.ButtonOK->click();
            },
            [&] {
                if (port == 0)
                    form->page(0).property->click();
                else
                    form->DisplayDeviceCommunicationPropertyPanelExecute();
            });
        QCOMPARE(int(changedKeys.size()), written);
        QCOMPARE(changedKeys.back(), Layout::getParameterKey(f.manager->getLayout().findParameter(
                                         prefix + "acknowledge.delay_after_nak")));
        QCOMPARE(f.value(prefix + "acknowledge.timeout_ack"), "700");
        QCOMPARE(f.value(prefix + "framing.postfix3"), "6");
        // The redraw after the last write shows the new frame.
        QCOMPARE(form->page(port).monitor[0]->text(), QStringLiteral("<SOH><STX><ETX>"));
    }

    void cancelWritesNothing()
    {
        ModuleFixture f(2560);
        f.store(serial1 + "protocol", "4");
        CollectedChanges changes(f);
        auto form = openForm(f);
        changedKeys.clear();
        whileDialogShows(
            [](Dialog &d) {
                d.records[BccMode].actual = 2;
                d.DisplayValuesExecute();
                d.ButtonCancel->click();
            },
            [&] { form->page(1).property->click(); });
        QVERIFY(changedKeys.empty());
        QCOMPARE(f.value(serial1 + "framing.bcc_mode"), "0");
    }

    // A Tag of neither port shows the address rows as designed and keeps
    // the address records as handed in.
    void aTagOfNeitherPortKeepsRowsAndRecords()
    {
        ModuleFixture f(2560);
        Dialog dialog;
        dialog.Tag = 2;
        dialog.protocolValue = 4;
        dialog.records[AddressFormat] = {2, 1, 1, 3};
        dialog.records[IniSoftAddress] = {7, 0, 0, 99};
        QTimer::singleShot(0, [&] {
            QVERIFY(dialog.SerialDeviceAddressMode->isVisible());
            QCOMPARE(dialog.SerialDeviceAddressMode->currentIndex(), 1);
            QCOMPARE(dialog.CommunicationMonitorAddressLabel->text(), QStringLiteral("<7>"));
            dialog.reject();
        });
        dialog.exec();
        QCOMPARE(dialog.records[IniSoftAddress].actual, 7);
    }

    void everyLanguageGivesTexts_data() { addLanguageFileRows(); }

    // No key stands where a text belongs, on either page or in either
    // port's dialog.
    void everyLanguageGivesTexts()
    {
        QFETCH(QString, file);
        ModuleFixture f(2561, false);
        LangReader reader(languageFilePath(file), 0);
        f.store(serial0 + "protocol", "5");
        f.store(serial1 + "protocol", "5");
        auto form = openForm(f);
        verifyNoKeyLikeTexts(form.get());
        for (int port : {0, 1})
            whileDialogShows(
                [&](Dialog &d) {
                    verifyNoKeyLikeTexts(&d);
                    d.reject();
                },
                [&] { form->page(port).property->click(); });
    }
};

QTEST_MAIN(Hubbo21FramingTest)
#include "Hubbo21FramingTest.moc"
