// Forms built in code the way the device packages build theirs, bound
// through the installed link to a configuration manager that loaded its
// values from the simulated Tarnel 8. KEL_SCREENSHOT_DIR set: the forms'
// pictures are written there (components_form.png, components_lists.png).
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
#include "TVUND_CfgChar.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgRadioGroup.h"
#include "TVUND_CfgString.h"
#include "TVUND_CfgNumeric.h"
#include "VUNDCfgManagerSetup.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Kept at file scope because the notification takes a plain function, which cannot carry state.
// The texts pile up across tests, so the second test clears the vector before it counts.
std::vector<std::string> changed;

// Lets only parameter changes through; other kinds of message would spoil the counts. The text of
// such a message is the parameter's key in capitals, as the first test's comparison shows.
void collect(NotificationMsgBase *message)
{
    if (message->isKind(NotificationMsgBase::KindParameterChanged))
        changed.push_back(message->getMessageText());
}

} // namespace

// Runs whole forms against a simulated device: its memory is filled, the configuration manager
// loads it, and createVUNDCfgManager makes that manager reachable for components, which then bind
// by parameter key. Input travels the other way, from key, mouse or list into the manager, and the
// change notification ends up in changed. Both tests keep one order: memory before loading,
// manager before components, and at the end components, link, manager and channel, in that
// sequence.
class FormTest : public QObject {
    Q_OBJECT
private slots:
    // Covers number and bit components. The memory is chosen so that the edits show the three
    // states: a value differing from its standard, one beyond its limit and one equal to its
    // standard.
    void aFormShowsTheDevicesValuesAndWritesBack()
    {
        ComponentFixture::fixStyle();
        // The settle time and the wait override below are static settings, so they must be in
        // place before the manager talks to the device.
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        CfgBlockConfigData::setWaitOverride(std::chrono::milliseconds(150));
        SimulatedTarnel8 tarnel;
        // The simulated device answers on COM port 5, the number that also opens the channel text
        // given to the device below.
        tarnel.mapComPort(5);
        // Zero-filled, so a parameter whose bytes are not set below loads as 0.
        std::vector<std::uint8_t> memory(SimulatedTarnel8::memorySize, 0);
        memory[0x13] = 17;                     // device address
        // Two-byte values lie high byte first: 0x01 and 0xF4 make 0x01F4 = 500. The next lines
        // follow the same order, 0x07D0 for 2000 and 0x0064 for 100.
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
            // Lives in the inner block so that it is destroyed before
            // CfgProtocolChannel::teardown() and before the simulated device, both of which its
            // communication rests on.
            CfgQuilbyConfigManager manager(layout, nullptr, 0);
            manager.initialize(layout, &device, &CfgQuilbyDevice::onProtocolError);
            manager.loadFromDevice();
            // The standard of the device address equals its value.
            manager.writeValue(*manager.getStandard(), SkarnCfgConfigLayout::BYTE, 0x13, 0, "17", 0xFF, false);
            // Installs the class-wide link through which components find the manager. It has to
            // come after loading and before the first SetCmpCfgManName, which looks the parameter
            // up.
            devicetool::createVUNDCfgManager();
            QVERIFY(TVUND_CfgBase::GetVUNDComponentConfigManagerPtr());

            QWidget form;
            form.setWindowTitle(QStringLiteral("Tarnel 8"));
            form.resize(560, 300);
            struct Numeric {
                const char *key;
                TRadixModeNumeric radix;
            };
            // One field for each radix, so a single form shows decimal, hexadecimal, octal and
            // binary side by side.
            const Numeric numerics[] = {
                {"communication.serial_0.acknowledge.timeout_ack", rmcDec},
                {"communication.serial_0.acknowledge.delay_after_nak", rmcHex},
                {"communication.serial_0.ini_soft_address", rmcOct},
                {"sensor.sensor0.debounce_time", rmcBin},
            };
            std::vector<TVUND_CfgNumeric *> edits;
            int top = 10;
            for (const Numeric &n : numerics) {
                // The form is the parent and would delete the component, but the test deletes it
                // itself further down, while the link to the manager still exists.
                auto *numeric = new TVUND_CfgNumeric(&form);
                // The properties are set between beginLoading and Loaded, and the values are
                // checked only after Loaded. The radix is given before the key.
                numeric->beginLoading();
                numeric->move(10, top);
                numeric->SetCmpLabelSize(200);
                numeric->SetCmpComponentSize(240);
                numeric->SetCmpRadixVisible(true);
                numeric->SetCmpRadix(n.radix);
                numeric->SetCmpCfgManName(n.key);
                numeric->Loaded();
                edits.push_back(numeric);
                // Uses the component's real height plus a gap of 6, so rows do not overlap
                // whatever height the style gives them.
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
            // Waits until the window system really shows the form; picture, key strokes and clicks
            // below need it on screen. A time-out fails the test here and not at some later check.
            QVERIFY(QTest::qWaitForWindowExposed(&form));

            auto text = [](TVUND_CfgNumeric *n) { return child<QLineEdit>(n, "edit_")->text(); };
            QCOMPARE(text(edits[0]), QStringLiteral("500"));
            // The 2000 shows as 07D0. The others are 17 as 021 in octal and 100 as sixteen binary
            // digits ending in 01100100.
            QCOMPARE(text(edits[1]), QStringLiteral("07D0"));
            QCOMPARE(text(edits[2]), QStringLiteral("021"));
            QCOMPARE(text(edits[3]), QStringLiteral("0000000001100100"));
            QCOMPARE(edits[0]->CmpLabelCaption(), std::string("Acknowledge time-out (ms)"));
            // State 2 is a value that differs from its standard, 1 one beyond the limits (2000
            // against 1000), 0 one equal to the standard (17, written above). A value loaded from
            // the device is flagged, not changed: the field still shows the full 2000.
            QCOMPARE(edits[0]->validState(), 2);
            QCOMPARE(edits[1]->validState(), 1);
            QCOMPARE(edits[2]->validState(), 0);
            QVERIFY(child<QCheckBox>(bits[0], "check_box_")->isChecked());
            QVERIFY(!child<QCheckBox>(bits[1], "check_box_")->isChecked());
            QVERIFY(child<QCheckBox>(bits[2], "check_box_")->isChecked());

            // The picture is taken before any input, so it shows the values as loaded. Without the
            // environment variable nothing is written to disk.
            if (qEnvironmentVariableIsSet("KEL_SCREENSHOT_DIR"))
                form.grab().save(qEnvironmentVariable("KEL_SCREENSHOT_DIR") + "/components_form.png");

            // A typed value beyond the limit is clamped under rcCoerce and
            // written back, seen in the manager and its notification.
            QLineEdit *timeout = child<QLineEdit>(edits[0], "edit_");
            // Selecting the old text makes the typed digits replace the 500 instead of being added
            // to it.
            timeout->selectAll();
            QTest::keyClicks(timeout, QStringLiteral("99999"));
            // Return ends the entry. The 99999 is then cut to the upper limit 9999, and that
            // number is what reaches the manager.
            QTest::keyClick(timeout, Qt::Key_Return);
            std::string value;
            manager.getParameter("communication.serial_0.acknowledge.timeout_ack", value, 0);
            QCOMPARE(value, std::string("9999"));
            // Exactly one entry: neither loading the device nor binding the components has
            // reported a change, and the five typed digits count as one.
            QCOMPARE(changed, std::vector<std::string>{"COMMUNICATION.SERIAL_0.ACKNOWLEDGE.TIMEOUT_ACK"});
            QTest::mouseClick(child<QCheckBox>(bits[1], "check_box_"), Qt::LeftButton);
            manager.getParameter("switch.switch0.inversion", value, 0);
            QCOMPARE(value, std::string("1"));
            // The click on the check box adds the second notification, so a single click causes a
            // single write.
            QCOMPARE(changed.size(), size_t(2));

            // A page of 300 components over the layout's numbers and bits, as a
            // form re-reads them when it shows the page.
            {
                const char *numbers[] = {"communication.serial_0.acknowledge.timeout_ack",
                                         "communication.serial_0.acknowledge.delay_after_nak",
                                         "sensor.sensor0.debounce_time", "switch.switch0.pulse_duration",
                                         "service_counter"};
                const char *flags[] = {"sensor.sensor0.inversion", "switch.switch0.inversion",
                                       "switch.switch0.activation.meas_val_err_true"};
                // Never shown; the components are only re-read. It owns them and takes them along
                // at the end of this block, while the link is still installed.
                QWidget page;
                std::vector<TVUND_CfgBase *> components;
                for (int i = 0; i < 300; ++i) {
                    // Odd numbers make 150 numeric components, even ones 150 bits. Stepping by two
                    // still reaches every key, as i % 5 runs 1, 3, 0, 2, 4 and i % 3 runs 0, 2, 1.
                    if (i % 2) {
                        auto *numeric = new TVUND_CfgNumeric(&page);
                        numeric->SetCmpCfgManName(numbers[i % 5]);
                        components.push_back(numeric);
                    } else {
                        auto *bit = new TVUND_CfgBit(&page);
                        bit->SetCmpCfgManName(flags[i % 3]);
                        components.push_back(bit);
                    }
                }
                QElapsedTimer clock;
                // Building and first binding are left out of the time; only the re-read counts.
                clock.start();
                for (TVUND_CfgBase *component : components)
                    QVERIFY(component->reInitFromCongigManager());
                const qint64 ms = clock.elapsed();
                qInfo("re-reading 300 numeric and bit components of the Tarnel 8 layout: %lld ms", ms);
                // The goal (well under 100 ms) is a release build\'s; under the sanitizers on a
                // loaded machine the bound only catches a gross slowdown, so the test never flakes.
                QVERIFY(ms < 1000);
            }

            // Title, description and limit come from the parameter's definition and the language
            // file, not from anything the test set on the component.
            PanelView panel = openPropertyPanel(edits[0]);
            QCOMPARE(panel.title, QStringLiteral("Acknowledge time-out (ms)"));
            QCOMPARE(panel.memo, QStringLiteral("How long the device waits for an acknowledge"));
            QCOMPARE(panel.labels["label_max_"], QStringLiteral("9999"));

            // Components go first, as they reach the manager through the link removed next.
            // Deleting a child also takes it out of the form's list, so the form does not delete
            // it a second time.
            for (TVUND_CfgNumeric *n : edits)
                delete n;
            for (TVUND_CfgBit *b : bits)
                delete b;
            // The link leads to the local manager and must be gone before that manager leaves its
            // scope.
            devicetool::deleteVUNDCfgManager();
        }
        CfgProtocolChannel::teardown();
        // The override is static and would outlast this test, so it is set back to 0.
        CfgBlockConfigData::setWaitOverride(std::chrono::milliseconds(0));
        // A newly built item is passed, so the registered one is found by its name and function
        // and not by being the same object. It must match the registration above.
        notifications.unregisterItem(NotificationItem("FormTest", &collect));
    }
    // Same course as the first test, but with lists, texts and a radio group, and with a text
    // parameter added to the layout by hand.
    void aPropertyDialogOfListsAndTexts()
    {
        ComponentFixture::fixStyle();
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        CfgBlockConfigData::setWaitOverride(std::chrono::milliseconds(150));
        SimulatedTarnel8 tarnel;
        tarnel.mapComPort(5);
        std::vector<std::uint8_t> memory(SimulatedTarnel8::memorySize, 0);
        memory[0x10] = 5;    // baud rate 57600
        memory[0x11] = 1;    // data mode 8N1
        memory[0x12] = 4;    // protocol without acknowledge
        memory[0x17] = 0x02; // rx prefix STX
        memory[0x1A] = 0x0D; // rx postfix CR
        memory[0x1B] = 0x0A; // LF
        const std::string name = "T8\x01";
        // The three bytes go to 0x70, the address given to reader_name below; the rest of the
        // field stays zero. The last byte, 0x01, is not printable and shows how each text mode
        // deals with it.
        std::copy(name.begin(), name.end(), memory.begin() + 0x70);
        tarnel.setMemory(memory);

        NotificationQuilby notifications;
        notifications.registerItem(NotificationItem("FormTest", &collect));
        // Drops the entries of the previous test, so the count at the end concerns only this form.
        changed.clear();
        LangReader reader(std::string(KEL_FIXTURE_DIR) + "/lang/components_english.txt", 0);
        CfgQuilbyDevice device(129, "Halle 2", "Tarnel8-V100", 1, 1);
        device.setChannelText("{ 5, e100, 0, 1, 8, 1, 1 }");
        {
            const std::string layout = std::string(KEL_STAGE_DATA) + "/cfg_data/tarnel8/tarnel8v0100.cfg";
            CfgQuilbyConfigManager manager(layout, nullptr, 0);
            manager.initialize(layout, &device, &CfgQuilbyDevice::onProtocolError);
            // The reader's name: a text the form edits in both modes.
            manager.getLayout().addParameter(std::make_unique<SkarnCfgConfigLayout::Parameter>(
                "reader_name", SkarnCfgConfigLayout::STRING, 0x70, 8, 0, SkarnCfgConfigLayout::ParameterList{},
                nullptr, true, false, false, 0, 0, 1));
            {
                KelSingleInstance<PtkInterface>::User itf;
                itf->open();
            }
            manager.loadFromDevice();
            devicetool::createVUNDCfgManager();

            QWidget form;
            form.setWindowTitle(QStringLiteral("Reader properties"));
            form.resize(620, 330);
            // Takes the base class, so characters, combos and texts all go through the same steps.
            // The key comes after the sizes, and Loaded closes the sequence.
            auto place = [&](TVUND_CfgBase *component, int x, int y, const char *key) {
                component->beginLoading();
                component->move(x, y);
                component->SetCmpLabelSize(150);
                component->SetCmpComponentSize(150);
                component->SetCmpRadixVisible(true);
                component->SetCmpCfgManName(key);
                component->Loaded();
            };
            auto *prefix = new TVUND_CfgChar(&form);
            place(prefix, 10, 10, "communication.serial_0.framing.rx.prefix1");
            auto *postfix = new TVUND_CfgChar(&form);
            place(postfix, 10, 45, "communication.serial_0.framing.rx.postfix1");
            auto *baud = new TVUND_CfgCombo(&form);
            place(baud, 10, 80, "communication.serial_0.baudrate");
            auto *protocol = new TVUND_CfgCombo(&form);
            place(protocol, 10, 115, "communication.serial_0.protocol");
            auto *text = new TVUND_CfgString(&form);
            place(text, 10, 150, "reader_name");
            auto *hex = new TVUND_CfgString(&form);
            // Two fields are bound to one parameter, one as text and one as bytes, so the same
            // stored name can be checked in both forms.
            place(hex, 10, 185, "reader_name");
            // Set after Loaded, and the field still changes at once: T8 and the byte 0x01 read 54
            // 38 01 with a blank after each pair.
            hex->SetCmpRadix(rmsAsciiHex);
            auto *mode = new TVUND_CfgRadioGroup(&form);
            // The radio group is set up apart from place() because it is wider, has two columns
            // and stands at the right of the other components.
            mode->SetCmpComponentSize(250);
            mode->SetCmpRadioGroupColumn(2);
            mode->move(350, 10);
            mode->SetCmpCfgManName("communication.serial_0.datamode");
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));

            auto list = [](QWidget *c) { return child<QComboBox>(c, "combo_box_"); };
            QCOMPARE(list(prefix)->currentText(), QStringLiteral("STX"));
            QCOMPARE(list(postfix)->currentText(), QStringLiteral("CR"));
            QCOMPARE(list(baud)->currentText(), QStringLiteral("57600 baud"));
            QCOMPARE(prefix->CmpLabelCaption(), std::string("Prefix 1"));
            QCOMPARE(child<QLineEdit>(text, "edit_")->text(), QStringLiteral("T8\x01"));
            QCOMPARE(child<QLineEdit>(hex, "edit_")->text(), QStringLiteral("54 38 01 "));
            // The standards are all zero: every value differs.
            QCOMPARE(baud->validState(), 2);

            // The radix panel's menu shows the postfix in hexadecimal.
            menuItem(postfix, "radix_popup_menu_", "data_format_hex")->trigger();
            QCOMPARE(list(postfix)->currentText(), QStringLiteral("0D"));
            // Each choice is written back as decimal text.
            list(prefix)->setCurrentIndex(0x1B);
            emit list(prefix)->activated(0x1B);
            std::string value;
            manager.getParameter("communication.serial_0.framing.rx.prefix1", value, 0);
            QCOMPARE(value, std::string("27"));
            list(baud)->setCurrentIndex(6);
            emit list(baud)->activated(6);
            manager.getParameter("communication.serial_0.baudrate", value, 0);
            QCOMPARE(value, std::string("6"));
            // The third button stands for the value 2. The click goes to (5, 5), near the corner
            // with the round mark, because a radio button reacts only within its click area, which
            // need not reach the middle of a wide widget.
            QTest::mouseClick(child<QGroupBox>(mode, "radio_group_")->findChildren<QRadioButton *>()[2],
                              Qt::LeftButton, {}, QPoint(5, 5));
            manager.getParameter("communication.serial_0.datamode", value, 0);
            QCOMPARE(value, std::string("2"));
            // A value beyond the limits shows as out of range.
            postfix->SetCmpRangeChecking(rcNotify);
            postfix->SetCmpValueActual(200);
            QCOMPARE(postfix->validState(), 1);
            // The text typed in ASCII-Hex: one more byte after the name.
            QLineEdit *bytes = child<QLineEdit>(hex, "edit_");
            bytes->setFocus();
            // Puts the cursor behind the last pair, so the two digits form a new byte and leave
            // the existing ones alone. 41 is the letter A.
            bytes->end(false);
            QTest::keyClicks(bytes, QStringLiteral("41"));
            // Read without a Return key before it: this field writes while the user types, unlike
            // the number field in the first test, where Return ended the entry.
            manager.getParameter("reader_name", value, 0);
            // Only the first four bytes are compared, so bytes after the name do not matter. The
            // literal is split because \x01A would be read as one single escape.
            QCOMPARE(value.substr(0, 4), std::string("T8\x01" "A"));
            // Prefix, baud rate, data mode and name give at least four changes. The bound is left
            // open because the postfix and each typed digit may report as well.
            QVERIFY(changed.size() >= 4);

            if (qEnvironmentVariableIsSet("KEL_SCREENSHOT_DIR"))
                form.grab().save(qEnvironmentVariable("KEL_SCREENSHOT_DIR") + "/components_lists.png");
            // The casts give the braced list one common type, which it needs since the components
            // are of different classes. They are deleted before the link, as in the first test.
            for (QWidget *w : {static_cast<QWidget *>(prefix), static_cast<QWidget *>(postfix),
                               static_cast<QWidget *>(baud), static_cast<QWidget *>(protocol),
                               static_cast<QWidget *>(text), static_cast<QWidget *>(hex),
                               static_cast<QWidget *>(mode)})
                delete w;
            devicetool::deleteVUNDCfgManager();
        }
        // Runs after the manager is gone with its block but while the simulated device still
        // exists, so the channel is closed with its other end present.
        CfgProtocolChannel::teardown();
        CfgBlockConfigData::setWaitOverride(std::chrono::milliseconds(0));
        notifications.unregisterItem(NotificationItem("FormTest", &collect));
    }
};

// Provides main() and the application object and runs both tests in the order they are declared.
QTEST_MAIN(FormTest)
#include "FormTest.moc"
