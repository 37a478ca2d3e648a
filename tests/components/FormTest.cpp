// A form built in code the way the device packages build theirs, bound
// through the installed link to a configuration manager that loaded its
// values from the simulated Tarnel 8. KEL_SCREENSHOT_DIR set: the form's
// picture is written there as components_form.png.
#include "CfgBlockConfigData.h"
#include "CfgProtocolChannel.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "ComponentFixture.h"
#include "ComponentProbe.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "NotificationItem.h"
#include "NotificationQuilby.h"
#include "PtkInterface.h"
#include "SimulatedTarnel8.h"
#include "TVUND_CfgBit.h"
#include "TVUND_CfgNumeric.h"
#include "VUNDCfgManagerSetup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

#include <chrono>
#include <vector>

namespace {

std::vector<std::string> changed;

void collect(NotificationMsgBase *message)
{
    if (message->isKind(NotificationMsgBase::KindParameterChanged))
        changed.push_back(message->getMessageText());
}

} // namespace

class FormTest : public QObject {
    Q_OBJECT
private slots:
    void aFormShowsTheDevicesValuesAndWritesBack()
    {
        ComponentFixture::fixStyle();
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        CfgBlockConfigData::setWaitOverride(std::chrono::milliseconds(150));
        SimulatedTarnel8 tarnel;
        tarnel.mapComPort(5);
        std::vector<std::uint8_t> memory(SimulatedTarnel8::memorySize, 0);
        memory[0x13] = 17;                     // device address
        memory[0x24] = 0x01, memory[0x25] = 0xF4; // acknowledge time-out 500
        memory[0x26] = 0x07, memory[0x27] = 0xD0; // delay after NAK 2000: beyond 1000
        memory[0x32] = 0x00, memory[0x33] = 0x64; // debounce 100
        memory[0x30] = 0x01;                   // sensor inverted
        memory[0x40] = 0x01;
        tarnel.setMemory(memory);

        NotificationQuilby notifications;
        notifications.registerItem(NotificationItem("FormTest", &collect));
        LangReader reader(std::string(KEL_FIXTURE_DIR) + "/lang/components_english.txt", 0);
        CfgQuilbyDevice device(129, "Halle 2", "Tarnel8-V100", 1, 1);
        device.setChannelText("{ 5, e100, 0, 1, 8, 1, 1 }");
        {
            const std::string layout = std::string(KEL_STAGE_DATA) + "/cfg_data/tarnel8/tarnel8v0100.cfg";
            CfgQuilbyConfigManager manager(layout, nullptr, 0);
            manager.initialize(layout, &device, &CfgQuilbyDevice::onProtocolError);
            manager.loadFromDevice();
            // The standard of the device address equals its value.
            manager.writeValue(*manager.getStandard(), SkarnCfgConfigLayout::BYTE, 0x13, 0, "17", 0xFF, false);
            devicetool::createVUNDCfgManager();
            QVERIFY(TVUND_CfgBase::GetVUNDComponentConfigManagerPtr());

            QWidget form;
            form.setWindowTitle(QStringLiteral("Tarnel 8"));
            form.resize(560, 300);
            struct Numeric {
                const char *key;
                TRadixModeNumeric radix;
            };
            const Numeric numerics[] = {
                {"communication.serial_0.acknowledge.timeout_ack", rmcDec},
                {"communication.serial_0.acknowledge.delay_after_nak", rmcHex},
                {"communication.serial_0.ini_soft_address", rmcOct},
                {"sensor.sensor0.debounce_time", rmcBin},
            };
            std::vector<TVUND_CfgNumeric *> edits;
            int top = 10;
            for (const Numeric &n : numerics) {
                auto *numeric = new TVUND_CfgNumeric(&form);
                numeric->beginLoading();
                numeric->move(10, top);
                numeric->SetCmpLabelSize(200);
                numeric->SetCmpComponentSize(240);
                numeric->SetCmpRadixVisible(true);
                numeric->SetCmpRadix(n.radix);
                numeric->SetCmpCfgManName(n.key);
                numeric->Loaded();
                edits.push_back(numeric);
                top += numeric->height() + 6;
            }
            std::vector<TVUND_CfgBit *> bits;
            for (const char *key : {"sensor.sensor0.inversion", "switch.switch0.inversion",
                                    "switch.switch0.activation.meas_val_err_true"}) {
                auto *bit = new TVUND_CfgBit(&form);
                bit->beginLoading();
                bit->move(10, top);
                bit->SetCmpLabelSize(300);
                bit->SetCmpCfgManName(key);
                bit->Loaded();
                bits.push_back(bit);
                top += bit->height() + 4;
            }
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));

            auto text = [](TVUND_CfgNumeric *n) { return child<QLineEdit>(n, "edit_")->text(); };
            QCOMPARE(text(edits[0]), QStringLiteral("500"));
            QCOMPARE(text(edits[1]), QStringLiteral("07D0"));
            QCOMPARE(text(edits[2]), QStringLiteral("021"));
            QCOMPARE(text(edits[3]), QStringLiteral("0000000001100100"));
            QCOMPARE(edits[0]->CmpLabelCaption(), std::string("Acknowledge time-out (ms)"));
            QCOMPARE(edits[0]->validState(), 2);
            QCOMPARE(edits[1]->validState(), 1);
            QCOMPARE(edits[2]->validState(), 0);
            QVERIFY(child<QCheckBox>(bits[0], "check_box_")->isChecked());
            QVERIFY(!child<QCheckBox>(bits[1], "check_box_")->isChecked());
            QVERIFY(child<QCheckBox>(bits[2], "check_box_")->isChecked());

            if (qEnvironmentVariableIsSet("KEL_SCREENSHOT_DIR"))
                form.grab().save(qEnvironmentVariable("KEL_SCREENSHOT_DIR") + "/components_form.png");

            // A typed value beyond the limit is clamped under rcCoerce and
            // written back, seen in the manager and its notification.
            QLineEdit *timeout = child<QLineEdit>(edits[0], "edit_");
            timeout->selectAll();
            QTest::keyClicks(timeout, QStringLiteral("99999"));
            QTest::keyClick(timeout, Qt::Key_Return);
            std::string value;
            manager.getParameter("communication.serial_0.acknowledge.timeout_ack", value, 0);
            QCOMPARE(value, std::string("9999"));
            QCOMPARE(changed, std::vector<std::string>{"COMMUNICATION.SERIAL_0.ACKNOWLEDGE.TIMEOUT_ACK"});
            QTest::mouseClick(child<QCheckBox>(bits[1], "check_box_"), Qt::LeftButton);
            manager.getParameter("switch.switch0.inversion", value, 0);
            QCOMPARE(value, std::string("1"));
            QCOMPARE(changed.size(), size_t(2));

            PanelView panel = openPropertyPanel(edits[0]);
            QCOMPARE(panel.title, QStringLiteral("Acknowledge time-out (ms)"));
            QCOMPARE(panel.memo, QStringLiteral("How long the device waits for an acknowledge"));
            QCOMPARE(panel.labels["label_max_"], QStringLiteral("9999"));

            for (TVUND_CfgNumeric *n : edits)
                delete n;
            for (TVUND_CfgBit *b : bits)
                delete b;
            devicetool::deleteVUNDCfgManager();
        }
        CfgProtocolChannel::teardown();
        CfgBlockConfigData::setWaitOverride(std::chrono::milliseconds(0));
        notifications.unregisterItem(NotificationItem("FormTest", &collect));
    }
};

QTEST_MAIN(FormTest)
#include "FormTest.moc"
